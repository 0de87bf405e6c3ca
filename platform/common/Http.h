#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace httplib {
class Client;
}

namespace platform {

struct HttpLimits {
  /// Bounds connecting, each read and write, and the whole body.
  std::chrono::milliseconds timeout{5000};
  /// A body larger than this fails the request.
  size_t maxBody = 64 * 1024;
  /// False: the body is read and thrown away (only the status matters), whatever its size.
  bool keepBody = true;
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

/// "http://host:port/path?query" split into the origin the client connects to and the target it asks for.
struct HttpUrl {
  std::string origin;  // scheme://host[:port]
  std::string target;  // /path?query, "/" when empty
  /// Safe to log: no query (it may carry a token) and no user info.
  std::string ForLog() const;
  /// nullopt unless the scheme is http or https and a host is given. A user name or password in the
  /// URL is refused: it would travel in the clear in logs and settings; a server wants a token instead.
  static std::optional<HttpUrl> Parse(const std::string& url);
  /// What Parse accepts, for a message about a URL it refused.
  static constexpr const char* kAccepted = "an http:// or https:// URL with a host and no user name or password";
};

/// Blocking HTTP(S) requests for a service worker thread. Stop() from any thread aborts the
/// request in flight and makes every later one fail at once, so a worker can be joined promptly.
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
  httplib::Client* active_ = nullptr;
};

}  // namespace platform
