/*
 * Splits a URL by hand into the origin, host, port and target a request needs, and formats host
 * and port back for headers and logs. Parse checks from left to right and gives nullopt at the
 * first part it cannot accept, so a returned HttpUrl has a non-empty host, a port in range and a
 * target that starts with "/". The formatters rely on an IPv6 host being stored without its
 * brackets.
 */
#include "platform/common/Http.h"

namespace platform {

std::optional<HttpUrl> HttpUrl::Parse(const std::string& url) {
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return std::nullopt;
  const std::string scheme = url.substr(0, schemeEnd);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  const size_t hostStart = schemeEnd + 3;
  const size_t pathStart = url.find_first_of("/?#", hostStart);
  std::string authority =
      url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
  if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
  HttpUrl parsed;
  parsed.origin = scheme + "://" + authority;
  // "[v6]:port" or "host:port"; the port is digits only.
  std::string port;
  if (authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos || close == 1) return std::nullopt;
    parsed.host = authority.substr(1, close - 1);
    const std::string after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') return std::nullopt;
    if (!after.empty()) port = after.substr(1);
    if (after == ":") return std::nullopt;
  } else {
    // The first colon splits, so an IPv6 address without brackets is refused: "fe80::1" gives host
    // "fe80" and port ":1", which is not digits.
    const size_t colon = authority.find(':');
    parsed.host = authority.substr(0, colon);
    if (colon != std::string::npos) {
      port = authority.substr(colon + 1);
      if (port.empty()) return std::nullopt;
    }
  }
  if (parsed.host.empty()) return std::nullopt;
  parsed.port = scheme == "https" ? 443 : 80;
  if (!port.empty()) {
    // The length cap keeps std::stoi from overflowing and throwing; 99999 passes here and fails
    // the range check below.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    parsed.port = std::stoi(port);
    if (parsed.port < 1 || parsed.port > 65535) return std::nullopt;
  }
  std::string rest = pathStart == std::string::npos ? std::string() : url.substr(pathStart);
  rest = rest.substr(0, rest.find('#'));
  // "?a=1#x" has lost "#x" by now and becomes "/?a=1".
  parsed.target = rest.empty() || rest.front() == '?' ? "/" + rest : rest;
  return parsed;
}

std::string HttpUrl::HostForHeader() const {
  if (host.find(':') == std::string::npos) return host;
  std::string bracketed = "[";
  bracketed += host;
  bracketed += ']';
  return bracketed;
}

std::string HttpUrl::ForLog() const {
  std::string text = origin.substr(0, origin.find("://") + 3);
  text += HostForHeader();
  text += ':';
  text += std::to_string(port);
  return text;
}

}  // namespace platform
