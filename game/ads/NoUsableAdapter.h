#pragma once

#include <string>

#include "engine/core/Log.h"

/// A waterfall with no adapter (no units, or only unknown networks) stays
/// idle; each request says so once.
inline void LogNoUsableAdapter(const std::string& placement) {
  engine::Log::Warning("ads: placement \"" + placement +
                       "\" has no ad unit of a known network; nothing is requested (fix the ad table)");
}
