#include "platform/common/Http.h"

#ifndef __EMSCRIPTEN__
#include <httplib.h>
#endif

namespace platform {

std::optional<HttpUrl> HttpUrl::Parse(const std::string& url) {
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return std::nullopt;
  const std::string scheme = url.substr(0, schemeEnd);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  const size_t hostStart = schemeEnd + 3;
  const size_t pathStart = url.find_first_of("/?", hostStart);
  std::string authority =
      url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
  if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
  HttpUrl parsed;
  parsed.origin = scheme + "://" + authority;
  const std::string rest = pathStart == std::string::npos ? std::string() : url.substr(pathStart);
  parsed.target = rest.empty() || rest.front() == '?' ? "/" + rest : rest;
  return parsed;
}

std::string HttpUrl::ForLog() const { return origin + target.substr(0, target.find('?')); }

HttpSession::HttpSession() = default;
HttpSession::~HttpSession() = default;

#ifdef __EMSCRIPTEN__

// The browser build has no threads to block in and sends nothing: every request fails at once,
// and the services go on offline.
void HttpSession::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
}

HttpResponse HttpSession::Get(const HttpUrl&, const HttpLimits&) {
  return {0, {}, "the browser build makes no requests of its own"};
}

HttpResponse HttpSession::Post(const HttpUrl&, const std::string&, const std::string&, const HttpLimits&) {
  return {0, {}, "the browser build makes no requests of its own"};
}

#else

void HttpSession::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  if (active_) active_->stop();
}

template <class Send>
HttpResponse HttpSession::Run(const HttpUrl& url, const HttpLimits& limits, Send send) {
  httplib::Client client(url.origin);
  if (!client.is_valid()) return {0, {}, "cannot make a client for " + url.origin};
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limits.timeout);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(limits.timeout - seconds);
  client.set_connection_timeout(seconds.count(), micros.count());
  client.set_read_timeout(seconds.count(), micros.count());
  client.set_write_timeout(seconds.count(), micros.count());
  client.set_follow_location(false);
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return {0, {}, "stopped", true};
    active_ = &client;
  }

  HttpResponse out;
  const auto deadline = std::chrono::steady_clock::now() + limits.timeout;
  bool tooBig = false;
  bool late = false;
  httplib::Request request;
  request.path = url.target;
  request.response_handler = [&](const httplib::Response& response) {
    const std::string length = response.get_header_value("Content-Length");
    if (limits.keepBody && !length.empty() && std::strtoull(length.c_str(), nullptr, 10) > limits.maxBody)
      tooBig = true;
    return !tooBig;
  };
  request.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
    if (std::chrono::steady_clock::now() > deadline) late = true;
    if (!limits.keepBody) return !late;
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
    if (stopped_) return {0, {}, "stopped", true};
  }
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

#endif

}  // namespace platform
