#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

struct HttpLimits {
  /// The whole request must be done within this: resolving, connecting, TLS, sending, the status
  /// line, the headers and the body.
  std::chrono::milliseconds timeout{5000};
  /// A body larger than this fails the request.
  size_t maxBody = 64 * 1024;
  /// False: only the status matters; the body is not read.
  bool keepBody = true;
  /// Caps on the response's head, whatever the server sends: the longest status, header or
  /// chunk-size line, the number of header lines, and the bytes of all of them.
  size_t maxLine = 8 * 1024;
  size_t maxHeaders = 100;
  size_t maxHeadBytes = 32 * 1024;
};

struct HttpResponse {
  /// 0 when no response arrived (see `error`).
  int status = 0;
  std::string body;
  /// Why the request failed, for a log line; empty for a response of any status.
  std::string error;
  /// The session was stopped (the service is closing): not worth a log line.
  bool stopped = false;
};

/// "http://host:port/path?query#fragment" split into the origin the client connects to and the
/// target it asks for. The fragment is the client's own and is never sent.
struct HttpUrl {
  std::string origin;  // scheme://host[:port]
  std::string target;  // /path?query, "/" when empty
  std::string host;    // as written; an IPv6 address without its brackets
  int port = 0;        // the one given, else 80 or 443
  bool Tls() const { return origin.starts_with("https://"); }
  /// The host as a Host header writes it: an IPv6 address in brackets.
  std::string HostForHeader() const;
  /// Safe to log: scheme, host and port only, since a path or a query may carry a token.
  std::string ForLog() const;
  /// nullopt unless the scheme is http or https, a host is given and a port is 1–65535. A user
  /// name or password in the URL is refused: it would travel in the clear in logs and settings;
  /// a server wants a token instead.
  static std::optional<HttpUrl> Parse(const std::string& url);
  /// What Parse accepts, for a message about a URL it refused.
  static constexpr const char* kAccepted =
      "an http:// or https:// URL with a host, a valid port if any, and no user name or password";
};

/// Blocking HTTP(S)/1.1 requests for a service worker thread, one connection each. Stop() from
/// any thread aborts the request in flight at whatever step it is (a host name still resolving
/// included) and makes every later one fail at once, so a worker can be joined promptly.
/// Redirects are not followed; HTTPS verifies the server's certificate and host name against the
/// system's CAs. A build without an HTTP client (SLABWAY_HTTP off) fails every request at once.
class HttpSession {
 public:
  /// False in a build without an HTTP client.
  static bool Available();

  HttpSession();
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  HttpResponse Get(const HttpUrl& url, const HttpLimits& limits);
  HttpResponse Post(const HttpUrl& url, const std::string& body, const std::string& contentType,
                    const HttpLimits& limits);
  void Stop();

 private:
  template <class Send>
  HttpResponse Run(const HttpUrl& url, const HttpLimits& limits, Send send);

  std::mutex mutex_;
  bool stopped_ = false;
  // Readable once Stop() was called: every wait of a request watches it (the build without a client
  // has no waits).
  [[maybe_unused]] int stopFd_ = -1;
};

}  // namespace platform
