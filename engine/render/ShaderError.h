#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// A shader that did not compile or link; the message carries the driver's log.
class ShaderError : public std::runtime_error {
 public:
  explicit ShaderError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
