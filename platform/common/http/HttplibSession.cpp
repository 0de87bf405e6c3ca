// The HTTP(S) client of the native builds: cpp-httplib, with OpenSSL for https:// (the release
// package built without it reaches http:// servers only).
#include "platform/common/Http.h"

#include <httplib.h>

// Only a build that says it reaches http:// alone may leave TLS out.
#if !defined(CPPHTTPLIB_OPENSSL_SUPPORT) && !defined(SLABWAY_HTTP_ONLY)
#error "cpp-httplib without OpenSSL cannot reach an https:// server"
#endif

namespace platform {

bool HttpSession::Available() { return true; }

// Meant for another thread than the one blocked in Run. The mutex keeps the client alive during
// the call, since Run clears active_ under the same lock before its client is destroyed. The stop
// is final: later requests return "stopped".
void HttpSession::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  if (active_) active_->stop();
}

// Get and Post differ only in `send`, which fills in the request's method, body and headers. A
// completed exchange returns its status with an empty error, even for a 404 or 500; the other
// exits set an error and leave the status 0.
template <class Send>
HttpResponse HttpSession::Run(const HttpUrl& url, const HttpLimits& limits, Send send) {
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
  if (url.origin.starts_with("https://")) return {0, {}, "this build has no TLS: https:// servers cannot be reached"};
#endif
  httplib::Client client(url.origin);
  if (!client.is_valid()) return {0, {}, "cannot make a client for " + url.origin};
  // httplib takes whole seconds plus microseconds: a timeout of 2500 ms becomes 2 and 500000.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limits.timeout);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(limits.timeout - seconds);
  client.set_connection_timeout(seconds.count(), micros.count());
  client.set_read_timeout(seconds.count(), micros.count());
  client.set_write_timeout(seconds.count(), micros.count());
  // A redirect comes back to the caller as its 3xx status.
  client.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  client.enable_server_certificate_verification(true);  // against the system's CAs, and the host name
#endif
  {
    // Checking and registering under one lock leaves no gap: either Stop finds this client, or
    // this request sees stopped_.
    std::lock_guard lock(mutex_);
    if (stopped_) return {0, {}, "stopped", true};
    active_ = &client;
  }

  HttpResponse out;
  // The read timeout starts anew with each read, so a server that trickles bytes could go on for
  // long; this deadline spans the transfer and is checked as each piece of the body arrives.
  const auto deadline = std::chrono::steady_clock::now() + limits.timeout;
  bool tooBig = false;
  bool late = false;
  httplib::Request request;
  request.path = url.target;
  // Refuses a declared oversize before the body is downloaded. Without a Content-Length the
  // receiver below does the counting.
  request.response_handler = [&](const httplib::Response& response) {
    const std::string length = response.get_header_value("Content-Length");
    if (limits.keepBody && !length.empty() && std::strtoull(length.c_str(), nullptr, 10) > limits.maxBody)
      tooBig = true;
    return !tooBig;
  };
  request.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
    if (std::chrono::steady_clock::now() > deadline) late = true;
    if (!limits.keepBody) return !late;
    // With maxBody 65536 and 65000 bytes held, a piece of 536 still fits and one of 537 ends the
    // transfer.
    if (out.body.size() + size > limits.maxBody) tooBig = true;
    if (tooBig || late) return false;
    out.body.append(data, size);
    return true;
  };
  send(request);
  const httplib::Result result = client.send(request);

  {
    std::lock_guard lock(mutex_);
    active_ = nullptr;
    // Asked first, because an aborted request would otherwise look like a connection error.
    if (stopped_) return {0, {}, "stopped", true};
  }
  // These flags go before `result`, which knows a refusal by the callbacks only as a cancelled
  // request.
  if (tooBig) return {0, {}, "the response is larger than " + std::to_string(limits.maxBody) + " bytes"};
  if (late) return {0, {}, "no complete response within " + std::to_string(limits.timeout.count()) + " ms"};
  if (!result) return {0, {}, httplib::to_string(result.error())};
  out.status = result->status;
  return out;
}

HttpResponse HttpSession::Get(const HttpUrl& url, const HttpLimits& limits) {
  return Run(url, limits, [](httplib::Request& request) { request.method = "GET"; });
}

HttpResponse HttpSession::Post(const HttpUrl& url, const std::string& body, const std::string& contentType,
                               const HttpLimits& limits) {
  return Run(url, limits, [&](httplib::Request& request) {
    request.method = "POST";
    request.body = body;
    request.set_header("Content-Type", contentType);
  });
}

}  // namespace platform
