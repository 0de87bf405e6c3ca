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
  /// Drops everything posted and not yet run (a new game session must not run the last one's posts).
  static void DiscardPending();
};

}  // namespace engine
