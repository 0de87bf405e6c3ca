#pragma once

#include <functional>
#include <vector>

/// The handlers one adapter has on the SDK's events. Subscribing again while
/// subscribed changes nothing, so an adapter is never called twice for one
/// event; Clear removes every handler it added (of events that still exist).
class SdkSubscription {
 public:
  SdkSubscription() = default;
  SdkSubscription(const SdkSubscription&) = delete;
  SdkSubscription& operator=(const SdkSubscription&) = delete;
  ~SdkSubscription() { Clear(); }

  bool Active() const { return !removers_.empty(); }
  /// `event.Add(handler)`, remembered for Clear.
  template <class Event, class Handler>
  void Add(Event& event, Handler handler) {
    const auto token = event.Add(std::move(handler));
    removers_.push_back([lifetime = event.Lifetime(), token] {
      if (auto alive = lifetime.lock()) (*alive)->Remove(token);
    });
  }
  void Clear() {
    for (auto& remove : removers_) remove();
    removers_.clear();
  }

 private:
  std::vector<std::function<void()>> removers_;
};
