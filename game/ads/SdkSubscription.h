#pragma once

#include <functional>
#include <vector>

namespace platform::adsdk {
struct FullscreenAdEvents;
}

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

  /// What every full-screen adapter hears, with its log lines: a load's
  /// result goes to `fill`; a failed display or the ad's close ends the
  /// adapter's turn (`turnOver`). The last three also unsubscribe everything.
  void ListenToFullscreenAd(platform::adsdk::FullscreenAdEvents& events, std::function<void(bool)> fill,
                            std::function<void()> turnOver);

 private:
  std::vector<std::function<void()>> removers_;
};
