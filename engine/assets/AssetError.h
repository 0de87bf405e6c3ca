#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// A broken or missing asset, raised while loading. The message names the
/// file, the place inside it and what was expected.
class AssetError : public std::runtime_error {
 public:
  explicit AssetError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
