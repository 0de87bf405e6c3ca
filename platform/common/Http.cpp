/*
 * Splits a service URL into the origin to connect to and the target to request, refusing what the
 * services cannot use.
 */
#include "platform/common/Http.h"

namespace platform {

std::optional<HttpUrl> HttpUrl::Parse(const std::string& url) {
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return std::nullopt;
  const std::string scheme = url.substr(0, schemeEnd);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  const size_t hostStart = schemeEnd + 3;
  // Either character ends the authority, since a query may follow the host directly.
  const size_t pathStart = url.find_first_of("/?", hostStart);
  std::string authority =
      url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
  if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
  HttpUrl parsed;
  parsed.origin = scheme + "://" + authority;
  const std::string rest = pathStart == std::string::npos ? std::string() : url.substr(pathStart);
  // The target must begin with a slash: a rest of "?x=1" becomes "/?x=1", and an empty one becomes
  // "/".
  parsed.target = rest.empty() || rest.front() == '?' ? "/" + rest : rest;
  return parsed;
}

std::string HttpUrl::ForLog() const { return origin + target.substr(0, target.find('?')); }

HttpSession::HttpSession() = default;
HttpSession::~HttpSession() = default;

}  // namespace platform
