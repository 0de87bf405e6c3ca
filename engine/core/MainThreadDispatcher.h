#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// Any thread may post; the frame loop runs the posts in order on the main thread.
class MainThreadDispatcher {
 public:
  static void Post(std::function<void()> fn);
  /// Runs everything posted so far; posts made while running wait for the next call.
  static void RunPending();
  static size_t PendingCount();
};

}  // namespace engine
