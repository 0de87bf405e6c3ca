#include "platform/common/Worker.h"

#ifndef SLABWAY_SERVICE_THREADS
#define SLABWAY_SERVICE_THREADS 1
#endif

namespace platform {

// Without service threads (the web build) a worker is a stopped one from the start: every job runs
// on the caller, so a task is complete when the call that made it returns.
Worker::Worker() {
  if (SLABWAY_SERVICE_THREADS)
    thread_ = std::thread([this] { Loop(); });
  else
    stopping_ = true;
}

void Worker::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      jobs_.push_back(std::move(job));
      wake_.notify_one();
      return;
    }
  }
  job();
}

void Worker::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void Worker::Loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace platform
