#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// The bytes of `file` when it is a regular file of at most `largest` bytes; nullopt otherwise,
/// with `why` set to "not found", "not a regular file", "larger than … MiB" (or "… KiB") or the
/// system's reason. A FIFO or a device is refused without blocking on it, and nothing larger
/// than `largest` is read, so a hostile file costs neither a hang nor memory.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t largest, std::string& why);

}  // namespace engine
