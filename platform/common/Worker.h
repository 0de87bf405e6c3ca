#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

/// One background thread that runs posted jobs in order. Stop() drops what has not started and
/// joins; after it, Post() runs the job on the caller instead, so a task awaited elsewhere still completes.
/// A build without service threads (SLABWAY_HTTP off) runs every job on the caller from the start.
class Worker {
 public:
  Worker();
  ~Worker() { Stop(); }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void Post(std::function<void()> job);
  /// Not from one of its own jobs.
  void Stop();

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform
