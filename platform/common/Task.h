#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/MainThreadDispatcher.h"

namespace platform {

/// Runs a job on some background thread; the service that made a task decides which.
using BackgroundRunner = std::function<void(std::function<void()>)>;

template <class T = void>
class TaskSource;

/// The result of an asynchronous service operation, completed once by the service's worker.
/// Copies share one state. Continuations run once, after completion, however late they are attached.
template <class T = void>
class Task {
 public:
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  Task() = default;

  bool IsCompleted() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
  }
  /// Blocks the calling thread until the task completes. Never call it on the main thread.
  const Value& Wait() const {
    std::unique_lock lock(state_->mutex);
    state_->completed.wait(lock, [&] { return state_->done; });
    return state_->value;
  }

  /// `step(task)` on the main thread, from the frame loop, once this task has completed.
  /// The returned task completes after `step` has run. A step whose service was closed in the
  /// meantime never runs (its objects may be gone).
  Task<void> ContinueOnMainThread(std::function<void(const Task&)> step) const;

  /// `step(task)` on a background thread: the one that completes the task, or, when it is
  /// already complete, one from the service's runner. `step` may block.
  void ContinueWith(std::function<void(const Task&)> step) const {
    std::unique_lock lock(state_->mutex);
    if (!state_->done) {
      // The step kept in the state holds the state weakly: a task its service never completes
      // (closed first) is freed with its steps instead of keeping itself alive.
      state_->then.push_back([weak = std::weak_ptr<State>(state_), step = std::move(step)] {
        if (auto state = weak.lock()) step(Task(std::move(state)));
      });
      return;
    }
    BackgroundRunner runner = state_->runner;
    lock.unlock();
    // Complete already: the step holds the task itself, since the caller's copy may be the last
    // and be gone before the runner's thread gets to it.
    auto run = [self = *this, step = std::move(step)] { step(self); };
    if (runner)
      runner(std::move(run));
    else
      run();
  }

 private:
  friend class TaskSource<T>;
  template <class>
  friend class Task;

  struct State {
    std::mutex mutex;
    std::condition_variable completed;
    bool done = false;
    Value value{};
    std::vector<std::function<void()>> then;
    std::weak_ptr<const void> owner;
    bool owned = false;  // made by a service with a liveness token
    BackgroundRunner runner;
  };
  explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;
};

/// The service's side of a Task: it completes the task, once.
template <class T>
class TaskSource {
 public:
  using Value = typename Task<T>::Value;

  /// A task whose main-thread steps always run.
  TaskSource() { task_.state_ = std::make_shared<typename Task<T>::State>(); }
  /// `owner` is the service's liveness token: once it has expired, main-thread steps are dropped.
  /// `runner` serves ContinueWith on an already completed task.
  explicit TaskSource(std::weak_ptr<const void> owner, BackgroundRunner runner = {}) : TaskSource() {
    task_.state_->owned = true;
    task_.state_->owner = std::move(owner);
    task_.state_->runner = std::move(runner);
  }

  Task<T> GetTask() const { return task_; }

  void SetResult(Value value = {}) const {
    std::vector<std::function<void()>> then;
    {
      std::lock_guard lock(task_.state_->mutex);
      if (task_.state_->done) return;
      task_.state_->value = std::move(value);
      task_.state_->done = true;
      then.swap(task_.state_->then);
    }
    task_.state_->completed.notify_all();
    for (auto& step : then) step();
  }

 private:
  template <class>
  friend class Task;
  Task<T> task_;
};

/// A task that is complete already, owned by `owner`.
template <class T = void>
Task<T> CompletedTask(typename Task<T>::Value value, std::weak_ptr<const void> owner) {
  TaskSource<T> source(std::move(owner));
  source.SetResult(std::move(value));
  return source.GetTask();
}

template <class T>
Task<void> Task<T>::ContinueOnMainThread(std::function<void(const Task&)> step) const {
  TaskSource<void> next(state_->owner, state_->runner);
  next.task_.state_->owned = state_->owned;
  // Held weakly in the state's steps, as in ContinueWith.
  auto post = [weak = std::weak_ptr<State>(state_), next, step = std::move(step)] {
    auto state = weak.lock();
    if (!state) return;
    const Task self(std::move(state));
    engine::MainThreadDispatcher::Post([self, next, step] {
      if (self.state_->owned && self.state_->owner.expired()) return;
      step(self);
      next.SetResult();
    });
  };
  std::unique_lock lock(state_->mutex);
  if (!state_->done) {
    state_->then.push_back(std::move(post));
    return next.GetTask();
  }
  lock.unlock();
  post();
  return next.GetTask();
}

}  // namespace platform
