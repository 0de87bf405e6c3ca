/*
 * Ties four events of a full-screen ad to two callbacks. A successful load keeps the handlers for
 * the show that follows; the other three outcomes drop them before reporting.
 */
#include "game/ads/SdkSubscription.h"

#include "engine/core/Log.h"
#include "platform/adsdk/MediationSdk.h"

void SdkSubscription::ListenToFullscreenAd(platform::adsdk::FullscreenAdEvents& events, std::function<void(bool)> fill,
                                           std::function<void()> turnOver) {
  Add(events.Loaded, [fill](const std::string&) {
    engine::Log::Info("加载完成");
    fill(true);
  });
  Add(events.LoadFailed, [this, fill](const std::string&, int) {
    engine::Log::Info("加载失败");
    // Cleared before the callback: a new request made inside it then finds no active subscription
    // and adds its own handlers.
    Clear();
    fill(false);
  });
  Add(events.DisplayFailed, [this, turnOver](const std::string&, int) {
    engine::Log::Info("播放失败");
    Clear();
    turnOver();
  });
  Add(events.Hidden, [this, turnOver](const std::string&) {
    engine::Log::Info("关闭广告");
    Clear();
    turnOver();
  });
}
