/*
 * Collects functions in a mutex-guarded queue and runs them in batches, in the order they were
 * posted.
 */
#include "engine/core/MainThreadDispatcher.h"

namespace engine {
namespace {
std::mutex gMutex;
std::vector<std::function<void()>> gQueue;
std::vector<std::function<void()>> gRunning;
}  // namespace

void MainThreadDispatcher::Post(std::function<void()> fn) {
  std::lock_guard lock(gMutex);
  gQueue.push_back(std::move(fn));
}

void MainThreadDispatcher::RunPending() {
  {
    std::lock_guard lock(gMutex);
    if (gQueue.empty()) return;
    // The swap lets the batch run unlocked, so a function may call Post without deadlock. gRunning
    // has no lock of its own: call this from one thread only.
    gRunning.swap(gQueue);
  }
  for (auto& fn : gRunning) fn();
  gRunning.clear();
}

size_t MainThreadDispatcher::PendingCount() {
  std::lock_guard lock(gMutex);
  return gQueue.size();
}

void MainThreadDispatcher::DiscardPending() {
  std::lock_guard lock(gMutex);
  gQueue.clear();
}

}  // namespace engine
