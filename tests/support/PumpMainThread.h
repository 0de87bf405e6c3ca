#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/MainThreadDispatcher.h"

namespace testing_support {

/// Runs the main-thread posts, as frames would, until `done` or `limit` has passed. The result of `done`.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    engine::MainThreadDispatcher::RunPending();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace testing_support
