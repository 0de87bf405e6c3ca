// The HTTP(S) client of the native builds: HTTP/1.1 over a socket of our own, with OpenSSL for
// https:// (the release package built without it reaches http:// servers only). Every wait is a
// poll on the socket and the session's stop descriptor with what is left of the request's one
// deadline, and every line of the response's head is capped, so neither a slow nor an endless
// server holds a worker or its memory.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/common/Http.h"

#ifdef SLABWAY_HTTP_TLS
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#endif

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Why a request failed; `stopped` when the session was stopped under it.
struct Failure {
  std::string why;
  bool stopped = false;
};

struct Deadline {
  Clock::time_point at;
  std::chrono::milliseconds total;
  int RemainingMs() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
  }
  Failure Late() const { return {"no complete response within " + std::to_string(total.count()) + " ms"}; }
};

// Waits until `fd` is ready for `events`. Empty when it is; else why not.
std::optional<Failure> Wait(int fd, short events, int stopFd, const Deadline& deadline) {
  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    const int left = deadline.RemainingMs();
    if (left == 0) return deadline.Late();
    const int n = poll(fds, 2, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failure{std::string("poll: ") + std::strerror(errno)};
    if (fds[1].revents) return Failure{"stopped", true};
    if (n > 0) return std::nullopt;
  }
}

// getaddrinfo cannot be interrupted, so it runs on a thread of its own that the request may
// leave behind (the thread owns what it touches).
struct Lookup {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  int rc = 0;
  addrinfo* result = nullptr;
  ~Lookup() {
    if (result) freeaddrinfo(result);
  }
};

std::shared_ptr<Lookup> Resolve(const std::string& host, int port, int stopFd, const Deadline& deadline,
                                std::optional<Failure>& failure) {
  auto lookup = std::make_shared<Lookup>();
  // An address as written needs no lookup, nor a thread.
  addrinfo numeric{};
  numeric.ai_family = AF_UNSPEC;
  numeric.ai_socktype = SOCK_STREAM;
  numeric.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &numeric, &lookup->result) == 0) return lookup;
  lookup->result = nullptr;
  std::thread([lookup, host, service = std::to_string(port)] {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &result);
    std::lock_guard lock(lookup->mutex);
    lookup->rc = rc;
    lookup->result = result;
    lookup->finished = true;
    lookup->done.notify_all();
  }).detach();
  std::unique_lock lock(lookup->mutex);
  // The stop descriptor is a file, not a condition: look at it every few milliseconds.
  while (!lookup->finished) {
    pollfd stop{stopFd, POLLIN, 0};
    if (poll(&stop, 1, 0) > 0) {
      failure = Failure{"stopped", true};
      return nullptr;
    }
    if (deadline.RemainingMs() == 0) {
      failure = deadline.Late();
      return nullptr;
    }
    lookup->done.wait_for(lock, std::chrono::milliseconds(10));
  }
  if (lookup->rc != 0) {
    failure = Failure{"cannot resolve the host (" + std::string(gai_strerror(lookup->rc)) + ")"};
    return nullptr;
  }
  return lookup;
}

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

std::unique_ptr<Socket> Connect(const HttpUrl& url, int stopFd, const Deadline& deadline,
                                std::optional<Failure>& failure) {
  const std::shared_ptr<Lookup> lookup = Resolve(url.host, url.port, stopFd, deadline, failure);
  if (!lookup) return nullptr;
  std::string lastError = "no address";
  for (addrinfo* a = lookup->result; a; a = a->ai_next) {
    auto socket =
        std::make_unique<Socket>(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
    if (socket->Fd() < 0) {
      lastError = std::strerror(errno);
      continue;
    }
    if (connect(socket->Fd(), a->ai_addr, a->ai_addrlen) != 0) {
      if (errno != EINPROGRESS) {
        lastError = std::strerror(errno);
        continue;
      }
      if ((failure = Wait(socket->Fd(), POLLOUT, stopFd, deadline))) return nullptr;
      int error = 0;
      socklen_t size = sizeof error;
      getsockopt(socket->Fd(), SOL_SOCKET, SO_ERROR, &error, &size);
      if (error != 0) {
        lastError = std::strerror(error);
        continue;
      }
    }
    const int one = 1;
    setsockopt(socket->Fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return socket;
  }
  failure = Failure{"cannot connect (" + lastError + ")"};
  return nullptr;
}

// Plain bytes or TLS records over the connected socket, each call within the deadline.
class Channel {
 public:
  Channel(const Socket& socket, int stopFd, const Deadline& deadline)
      : fd_(socket.Fd()), stopFd_(stopFd), deadline_(deadline) {}
  ~Channel() {
#ifdef SLABWAY_HTTP_TLS
    if (ssl_) SSL_free(ssl_);
    if (ctx_) SSL_CTX_free(ctx_);
#endif
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  std::optional<Failure> StartTls(const std::string& host);
  std::optional<Failure> Send(const std::string& bytes);
  /// Up to `size` bytes; 0 once the server closed the connection.
  std::optional<Failure> Receive(char* into, size_t size, size_t& got);

 private:
  int fd_;
  int stopFd_;
  const Deadline& deadline_;
#ifdef SLABWAY_HTTP_TLS
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  // Waits for what OpenSSL asked for; empty when the call may be made again.
  std::optional<Failure> WaitTls(int rc, const char* step);
#endif
};

#ifdef SLABWAY_HTTP_TLS
std::string TlsError(const char* step) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  char text[256] = "";
  if (code) ERR_error_string_n(code, text, sizeof text);
  return std::string("TLS ") + step + " failed" + (code ? std::string(" (") + text + ")" : std::string());
}

std::optional<Failure> Channel::WaitTls(int rc, const char* step) {
  const int error = SSL_get_error(ssl_, rc);
  if (error == SSL_ERROR_WANT_READ) return Wait(fd_, POLLIN, stopFd_, deadline_);
  if (error == SSL_ERROR_WANT_WRITE) return Wait(fd_, POLLOUT, stopFd_, deadline_);
  if (std::string_view(step) == "handshake") {
    const long verify = SSL_get_verify_result(ssl_);
    if (verify != X509_V_OK)
      return Failure{std::string("the server's certificate is not accepted (") + X509_verify_cert_error_string(verify) +
                     ")"};
  }
  return Failure{TlsError(step)};
}

std::optional<Failure> Channel::StartTls(const std::string& host) {
  ctx_ = SSL_CTX_new(TLS_client_method());
  if (!ctx_) return Failure{TlsError("set-up")};
  SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
  // Many servers close without a TLS goodbye; a body cut short still shows (its length, or JSON
  // that does not parse).
  SSL_CTX_set_options(ctx_, SSL_OP_IGNORE_UNEXPECTED_EOF);
  SSL_CTX_set_default_verify_paths(ctx_);  // the system's CAs (or SSL_CERT_FILE)
  SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
  ssl_ = SSL_new(ctx_);
  if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1) return Failure{TlsError("set-up")};
  // The certificate must be for this host: a name, or an address as written.
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl_);
  const bool address = X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
  if (!address) {
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) != 1 ||
        SSL_set_tlsext_host_name(ssl_, host.c_str()) != 1)
      return Failure{TlsError("set-up")};
  }
  for (;;) {
    const int rc = SSL_connect(ssl_);
    if (rc == 1) return std::nullopt;
    if (auto failure = WaitTls(rc, "handshake")) return failure;
  }
}
#else
std::optional<Failure> Channel::StartTls(const std::string&) {
  return Failure{"this build has no TLS: https:// servers cannot be reached"};
}
#endif

std::optional<Failure> Channel::Send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
#ifdef SLABWAY_HTTP_TLS
    if (ssl_) {
      size_t n = 0;
      const int rc = SSL_write_ex(ssl_, bytes.data() + sent, bytes.size() - sent, &n);
      if (rc == 1) {
        sent += n;
      } else if (auto failure = WaitTls(rc, "write")) {
        return failure;
      }
      continue;
    }
#endif
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n >= 0) {
      sent += static_cast<size_t>(n);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (auto failure = Wait(fd_, POLLOUT, stopFd_, deadline_)) return failure;
    } else if (errno != EINTR) {
      return Failure{std::string("cannot send the request (") + std::strerror(errno) + ")"};
    }
  }
  return std::nullopt;
}

std::optional<Failure> Channel::Receive(char* into, size_t size, size_t& got) {
  for (;;) {
    if (deadline_.RemainingMs() == 0) return deadline_.Late();
#ifdef SLABWAY_HTTP_TLS
    if (ssl_) {
      const int rc = SSL_read_ex(ssl_, into, size, &got);
      if (rc == 1) return std::nullopt;
      const int error = SSL_get_error(ssl_, rc);
      if (error == SSL_ERROR_ZERO_RETURN) {
        got = 0;
        return std::nullopt;
      }
      if (auto failure = WaitTls(rc, "read")) return failure;
      continue;
    }
#endif
    const ssize_t n = ::recv(fd_, into, size, 0);
    if (n >= 0) {
      got = static_cast<size_t>(n);
      return std::nullopt;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (auto failure = Wait(fd_, POLLIN, stopFd_, deadline_)) return failure;
    } else if (errno != EINTR) {
      return Failure{std::string("cannot read the response (") + std::strerror(errno) + ")"};
    }
  }
}

// The response as it arrives, in lines for the head and chunk sizes and in bytes for bodies.
class ResponseReader {
 public:
  ResponseReader(Channel& channel, const HttpLimits& limits) : channel_(channel), limits_(limits) {}

  /// One line without its CRLF (or LF). `what` names it in the failure; a line of the head
  /// counts against the head's bytes too.
  std::optional<Failure> Line(std::string& line, const char* what, bool ofHead) {
    line.clear();
    for (;;) {
      const size_t end = buffer_.find('\n', start_);
      const size_t available = (end == std::string::npos ? buffer_.size() : end) - start_;
      if (available > limits_.maxLine)
        return Failure{std::string("the server sent a ") + what + " longer than " + std::to_string(limits_.maxLine) +
                       " bytes"};
      if (end != std::string::npos) {
        line.assign(buffer_, start_, end - start_);
        start_ = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (ofHead) headBytes_ += line.size() + 2;
        if (headBytes_ > limits_.maxHeadBytes)
          return Failure{"the response's head is larger than " + std::to_string(limits_.maxHeadBytes) + " bytes"};
        return std::nullopt;
      }
      bool closed = false;
      if (auto failure = Fill(closed)) return failure;
      if (closed) return Failure{std::string("the connection closed in the middle of a ") + what};
    }
  }

  /// Hands up to `limit` bytes to `take`; `closed` when the server had closed before any.
  template <class Take>
  std::optional<Failure> Bytes(size_t limit, bool& closed, Take take) {
    closed = false;
    if (start_ == buffer_.size()) {
      if (auto failure = Fill(closed)) return failure;
      if (closed) return std::nullopt;
    }
    const size_t n = std::min(limit, buffer_.size() - start_);
    take(buffer_.data() + start_, n);
    start_ += n;
    return std::nullopt;
  }

 private:
  std::optional<Failure> Fill(bool& closed) {
    if (start_ > 0) {
      buffer_.erase(0, start_);
      start_ = 0;
    }
    char chunk[16 * 1024];
    size_t got = 0;
    if (auto failure = channel_.Receive(chunk, sizeof chunk, got)) return failure;
    closed = got == 0;
    buffer_.append(chunk, got);
    return std::nullopt;
  }

  Channel& channel_;
  const HttpLimits& limits_;
  std::string buffer_;
  size_t start_ = 0;
  size_t headBytes_ = 0;
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Digits in `base` only, no sign, no overflow.
std::optional<unsigned long long> Number(std::string_view text, int base) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  unsigned long long value = 0;
  for (char c : text) {
    const int digit = c >= '0' && c <= '9'                 ? c - '0'
                      : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                           : -1;
    if (digit < 0) return std::nullopt;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  return value;
}

struct Head {
  int status = 0;
  std::optional<unsigned long long> length;
  bool chunked = false;
};

std::optional<Failure> ReadHead(ResponseReader& reader, const HttpLimits& limits, Head& head) {
  std::string line;
  // Interim responses (100 Continue and the like) come before the one that counts.
  do {
    if (auto failure = reader.Line(line, "status line", true)) return failure;
    if (!line.starts_with("HTTP/1.") || line.size() < 12 || line[8] != ' ')
      return Failure{"the server's answer is not an HTTP/1.x response"};
    const auto status = Number(std::string_view(line).substr(9, 3), 10);
    if (!status || *status < 100 || *status > 599) return Failure{"the server sent an invalid status"};
    head.status = static_cast<int>(*status);
    size_t headers = 0;
    head.length.reset();
    head.chunked = false;
    for (;;) {
      if (auto failure = reader.Line(line, "header line", true)) return failure;
      if (line.empty()) break;
      if (++headers > limits.maxHeaders)
        return Failure{"the server sent more than " + std::to_string(limits.maxHeaders) + " header lines"};
      const size_t colon = line.find(':');
      if (colon == std::string::npos || colon == 0) return Failure{"the server sent a malformed header line"};
      const std::string_view name(line.data(), colon);
      const std::string_view value = Trim(std::string_view(line).substr(colon + 1));
      if (EqualsIgnoringCase(name, "Content-Length")) {
        const auto length = Number(value, 10);
        if (!length || (head.length && *head.length != *length))
          return Failure{"the server sent an invalid Content-Length"};
        head.length = length;
      } else if (EqualsIgnoringCase(name, "Transfer-Encoding")) {
        if (!EqualsIgnoringCase(value, "chunked")) return Failure{"the server sent an unsupported Transfer-Encoding"};
        head.chunked = true;
      }
    }
  } while (head.status < 200);
  return std::nullopt;
}

// Appends exactly `size` bytes, or all until the server closes when `size` is empty.
std::optional<Failure> ReadBytes(ResponseReader& reader, const HttpLimits& limits,
                                 std::optional<unsigned long long> size, std::string& body) {
  const Failure tooBig{"the response is larger than " + std::to_string(limits.maxBody) + " bytes"};
  if (size && *size > limits.maxBody - body.size()) return tooBig;
  unsigned long long left = size.value_or(~0ULL);
  while (left > 0) {
    // One byte over the cap shows that the body is too big.
    const size_t room = limits.maxBody - body.size() + 1;
    bool closed = false;
    size_t took = 0;
    if (auto failure = reader.Bytes(static_cast<size_t>(std::min<unsigned long long>(left, room)), closed,
                                    [&](const char* data, size_t n) {
                                      body.append(data, n);
                                      took = n;
                                    }))
      return failure;
    if (closed) {
      if (size) return Failure{"the connection closed in the middle of the body"};
      return std::nullopt;
    }
    if (body.size() > limits.maxBody) return tooBig;
    left -= took;
  }
  return std::nullopt;
}

std::optional<Failure> ReadBody(ResponseReader& reader, const HttpLimits& limits, const Head& head, std::string& body) {
  if (head.status == 204 || head.status == 304) return std::nullopt;
  if (!head.chunked) return ReadBytes(reader, limits, head.length, body);
  std::string line;
  for (;;) {
    if (auto failure = reader.Line(line, "chunk-size line", false)) return failure;
    const std::string_view digits = Trim(std::string_view(line).substr(0, line.find(';')));
    const auto size = Number(digits, 16);
    if (!size) return Failure{"the server sent an invalid chunk size"};
    if (*size == 0) break;
    if (auto failure = ReadBytes(reader, limits, size, body)) return failure;
    if (auto failure = reader.Line(line, "chunk end", false)) return failure;
    if (!line.empty()) return Failure{"the server sent a chunk longer than its size"};
  }
  // Trailers, capped as the head is.
  for (size_t n = 0;; ++n) {
    if (auto failure = reader.Line(line, "trailer line", true)) return failure;
    if (line.empty()) return std::nullopt;
    if (n >= limits.maxHeaders)
      return Failure{"the server sent more than " + std::to_string(limits.maxHeaders) + " trailer lines"};
  }
}

// A write to a socket the server closed raises SIGPIPE, which would end the game; OpenSSL
// writes with write(), which cannot be told not to. Blocked on this thread for the request,
// and one that came meanwhile is taken before the old mask returns.
class NoBrokenPipe {
 public:
  NoBrokenPipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old_);
  }
  ~NoBrokenPipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec none{0, 0};
    while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  NoBrokenPipe(const NoBrokenPipe&) = delete;
  NoBrokenPipe& operator=(const NoBrokenPipe&) = delete;

 private:
  sigset_t old_;
};

std::string RequestText(const HttpUrl& url, const char* method, const std::string* body,
                        const std::string& contentType) {
  std::string text = method;
  text += ' ';
  text += url.target;
  text += " HTTP/1.1\r\nHost: ";
  text += url.HostForHeader();
  if (url.port != (url.Tls() ? 443 : 80)) {
    text += ':';
    text += std::to_string(url.port);
  }
  text += "\r\nUser-Agent: Slabway\r\nAccept-Encoding: identity\r\nConnection: close\r\n";
  if (body) {
    text += "Content-Type: ";
    text += contentType;
    text += "\r\nContent-Length: ";
    text += std::to_string(body->size());
    text += "\r\n\r\n";
    text += *body;
  } else {
    text += "\r\n";
  }
  return text;
}

}  // namespace

bool HttpSession::Available() { return true; }

HttpSession::HttpSession() : stopFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

HttpSession::~HttpSession() {
  if (stopFd_ >= 0) close(stopFd_);
}

void HttpSession::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  const uint64_t one = 1;
  if (stopFd_ >= 0 && write(stopFd_, &one, sizeof one) < 0) {
    // The counter is non-zero already: the descriptor stays readable either way.
  }
}

template <class Send>
HttpResponse HttpSession::Run(const HttpUrl& url, const HttpLimits& limits, Send send) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return {0, {}, "stopped", true};
  }
  const NoBrokenPipe noBrokenPipe;
  const Deadline deadline{Clock::now() + limits.timeout, limits.timeout};
  HttpResponse out;
  const auto failed = [&](const Failure& failure) { return HttpResponse{0, {}, failure.why, failure.stopped}; };
  std::optional<Failure> failure;
  const std::unique_ptr<Socket> socket = Connect(url, stopFd_, deadline, failure);
  if (!socket) return failed(*failure);
  Channel channel(*socket, stopFd_, deadline);
  if (url.Tls() && (failure = channel.StartTls(url.host))) return failed(*failure);
  if ((failure = channel.Send(send()))) return failed(*failure);
  ResponseReader reader(channel, limits);
  Head head;
  if ((failure = ReadHead(reader, limits, head))) return failed(*failure);
  // Only the status matters: the connection closes without the body.
  if (limits.keepBody && (failure = ReadBody(reader, limits, head, out.body))) return failed(*failure);
  out.status = head.status;
  return out;
}

HttpResponse HttpSession::Get(const HttpUrl& url, const HttpLimits& limits) {
  return Run(url, limits, [&] { return RequestText(url, "GET", nullptr, {}); });
}

HttpResponse HttpSession::Post(const HttpUrl& url, const std::string& body, const std::string& contentType,
                               const HttpLimits& limits) {
  return Run(url, limits, [&] { return RequestText(url, "POST", &body, contentType); });
}

}  // namespace platform
