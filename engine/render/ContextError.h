#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// No GL context could be made (no display, no EGL, a driver without GL 3.3).
/// The message says what failed and what to try.
class ContextError : public std::runtime_error {
 public:
  explicit ContextError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
