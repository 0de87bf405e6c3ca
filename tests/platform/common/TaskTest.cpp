#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/MainThreadDispatcher.h"
#include "platform/common/Task.h"

using platform::Task;
using platform::TaskSource;

namespace {

// A service's background thread that gets to its jobs only when told: the caller's line has
// long ended by then, as it has when a real worker is busy.
struct SlowRunner {
  std::vector<std::function<void()>> jobs;
  platform::BackgroundRunner Runner() {
    return [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
  }
  void RunAll() {
    auto now = std::move(jobs);
    jobs.clear();
    for (auto& job : now) job();
  }
};

}  // namespace

// A step attached to a task that completed before anyone asked for it, with no copy of the
// task left once the line ends, still runs, once.
TEST(Task, AStepAttachedToACompletedTaskRunsWhenNoCopyOfTheTaskIsLeft) {
  auto alive = std::make_shared<int>(0);
  SlowRunner background;
  int ran = 0;
  {
    TaskSource<int> source(alive, background.Runner());
    source.SetResult(7);
    source.GetTask().ContinueWith([&](const Task<int>& task) { ran += task.Wait() == 7; });
  }
  background.RunAll();
  EXPECT_EQ(ran, 1);

  engine::MainThreadDispatcher::DiscardPending();
  {
    TaskSource<int> source(alive, background.Runner());
    source.SetResult(8);
    source.GetTask().ContinueOnMainThread([&](const Task<int>& task) { ran += task.Wait() == 8; });
  }
  engine::MainThreadDispatcher::RunPending();
  EXPECT_EQ(ran, 2);
}

// Steps attached before completion run when the service completes the task, however many
// copies of it are left; a task its service drops unfinished frees its steps.
TEST(Task, StepsWaitForCompletionAndAnAbandonedTaskFreesThem) {
  auto alive = std::make_shared<int>(0);
  int ran = 0;
  {
    TaskSource<> source(alive);
    source.GetTask().ContinueWith([&](const Task<>&) { ++ran; });
    source.GetTask().ContinueWith([&](const Task<>&) { ++ran; });
    EXPECT_EQ(ran, 0);
    source.SetResult();
    source.SetResult();  // completes once
  }
  EXPECT_EQ(ran, 2);

  auto token = std::make_shared<int>(0);
  {
    TaskSource<> source(alive);
    source.GetTask().ContinueWith([token](const Task<>&) {});
    source.GetTask().ContinueOnMainThread([token](const Task<>&) {});
    EXPECT_EQ(token.use_count(), 3);
  }
  EXPECT_EQ(token.use_count(), 1);
}
