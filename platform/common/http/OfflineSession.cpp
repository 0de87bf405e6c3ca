// The HTTP client of a build without one (the single-threaded web build): every request fails at once,
// so the services work offline.
#include "platform/common/Http.h"

namespace platform {

bool HttpSession::Available() { return false; }

HttpSession::HttpSession() = default;
HttpSession::~HttpSession() = default;

template <class Send>
HttpResponse HttpSession::Run(const HttpUrl&, const HttpLimits&, Send) {
  std::lock_guard lock(mutex_);
  if (stopped_) return {0, {}, "stopped", true};
  return {0, {}, "this build has no HTTP client"};
}

HttpResponse HttpSession::Get(const HttpUrl& url, const HttpLimits& limits) { return Run(url, limits, nullptr); }

HttpResponse HttpSession::Post(const HttpUrl& url, const std::string&, const std::string&, const HttpLimits& limits) {
  return Run(url, limits, nullptr);
}

void HttpSession::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
}

}  // namespace platform
