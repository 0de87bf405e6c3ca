#pragma once

#include <string>
#include <vector>

#include "engine/core/Log.h"

// Captured lines as "error: text", so a failed comparison prints readable text.
inline std::vector<std::string> Texts(const engine::LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& line : log.Lines()) {
    const char* level = line.level == engine::LogLevel::Error     ? "error: "
                        : line.level == engine::LogLevel::Warning ? "warning: "
                                                                  : "info: ";
    out.push_back(level + line.text);
  }
  return out;
}
