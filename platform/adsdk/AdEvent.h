#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/MainThreadDispatcher.h"

namespace platform::adsdk {

/// An SDK-wide event. Handlers are added and removed on the main thread; any
/// thread may raise it, and the handlers always run on the main thread,
/// through the engine's dispatcher, in the order they were added. A raise
/// calls the handlers that were there when it ran, so a handler may remove
/// itself or add others while it runs.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(const Args&...)>;
  using Token = int;

  AdEvent() = default;
  AdEvent(const AdEvent&) = delete;
  AdEvent& operator=(const AdEvent&) = delete;

  /// The token removes this handler again.
  Token Add(Handler handler) {
    handlers_.emplace_back(++lastToken_, std::move(handler));
    return lastToken_;
  }
  void Remove(Token token) {
    std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
  }
  int HandlerCount() const { return static_cast<int>(handlers_.size()); }
  /// Expires when the event is destroyed (holders that may outlive the SDK check it).
  std::weak_ptr<AdEvent*> Lifetime() const { return self_; }

  /// Posts the call; a raise still queued when the event is destroyed is dropped.
  void Raise(Args... args) {
    std::weak_ptr<AdEvent*> self = self_;
    engine::MainThreadDispatcher::Post([self, args...] {
      if (auto alive = self.lock()) (*alive)->Invoke(args...);
    });
  }

 private:
  void Invoke(const Args&... args) {
    const auto snapshot = handlers_;
    for (const auto& entry : snapshot) entry.second(args...);
  }

  std::vector<std::pair<Token, Handler>> handlers_;
  Token lastToken_ = 0;
  std::shared_ptr<AdEvent*> self_ = std::make_shared<AdEvent*>(this);
};

}  // namespace platform::adsdk
