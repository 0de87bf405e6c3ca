#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "platform/adsdk/LocalNetworkSettings.h"
#include "platform/adsdk/MediationSdk.h"

namespace platform::adsdk {

/// An ad network that runs on the device: it fills, fails and pays as its
/// settings say, on game time (the game calls Advance every frame), and
/// keeps the state the game draws: the ad on screen, the banners, the
/// debugger and the last events.
///
/// A full-screen ad has the phone's screen to itself, and the game under it
/// gets what the ad did once the player is back: a watched video's reward
/// comes when its ad is closed, just before Hidden. (The game keeps running
/// under the overlay; a reward paid while the ad still covers it would set a
/// continued car driving where nobody can steer it.)
class LocalAdNetwork : public MediationSdk {
 public:
  enum class Format { Rewarded, Interstitial };
  enum class UnitState { Idle, Loading, Ready, Showing };

  struct Unit {
    Format format = Format::Rewarded;
    UnitState state = UnitState::Idle;
    float dueAt = 0.0f;  // Loading: when the result comes
  };
  /// The full-screen ad on screen.
  struct ShownAd {
    std::string adUnitId;
    Format format = Format::Rewarded;
    float seconds = 0.0f;  // on screen so far
    bool watched = false;  // a rewarded video ran to its end
  };
  struct Banner {
    BannerPosition position = BannerPosition::BottomCenter;
    Color background;
    std::map<std::string, std::string> extras;
    bool shown = false;
  };

  static constexpr int kNoFill = 204;
  static constexpr int kNotReady = -24;
  static constexpr int kDisplayFailed = -23;
  static constexpr int kNotInitialized = -5;
  static constexpr std::size_t kEventsKept = 16;

  /// `seed` drives fills and failures unless the settings carry their own.
  LocalAdNetwork(LocalNetworkSettings settings, std::uint64_t seed);

  void SetSdkKey(const std::string& key) override { key_ = key; }
  void InitializeSdk() override;
  void LoadRewardedAd(const std::string& adUnitId) override { Load(adUnitId, Format::Rewarded); }
  bool IsRewardedAdReady(const std::string& adUnitId) override { return IsReady(adUnitId, Format::Rewarded); }
  void ShowRewardedAd(const std::string& adUnitId) override { Show(adUnitId, Format::Rewarded); }
  void LoadInterstitial(const std::string& adUnitId) override { Load(adUnitId, Format::Interstitial); }
  bool IsInterstitialReady(const std::string& adUnitId) override { return IsReady(adUnitId, Format::Interstitial); }
  void ShowInterstitial(const std::string& adUnitId) override { Show(adUnitId, Format::Interstitial); }
  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
  void ShowBanner(const std::string& adUnitId) override;
  void ShowMediationDebugger() override { debuggerShown_ = true; }
  LocalAdNetwork* GameDrawnNetwork() override { return this; }

  /// Moves the network's clock on by `dt` game seconds: start-up, load
  /// results and the reward at the end of a rewarded video fall due here.
  void Advance(float dt);

  bool Initialized() const { return initialized_; }
  const std::optional<ShownAd>& Showing() const { return showing_; }
  bool CloseButtonShown() const { return showing_ && showing_->seconds >= settings_.close_after_seconds; }
  /// Seconds of the rewarded video still to watch (0 once watched or for an interstitial).
  float SecondsToReward() const;
  /// The overlay's close button: the ad goes away. A rewarded video watched
  /// to its end raises RewardReceived, then Hidden follows; one closed
  /// earlier pays nothing.
  void CloseAd();

  const std::map<std::string, Unit>& Units() const { return units_; }
  const std::map<std::string, Banner>& Banners() const { return banners_; }
  const std::deque<std::string>& LastEvents() const { return events_; }
  bool DebuggerShown() const { return debuggerShown_; }
  void HideDebugger() { debuggerShown_ = false; }
  const LocalNetworkSettings& Settings() const { return settings_; }

  static const char* FormatName(Format format);
  static const char* StateName(UnitState state);

 private:
  void Load(const std::string& adUnitId, Format format);
  bool IsReady(const std::string& adUnitId, Format format) const;
  void Show(const std::string& adUnitId, Format format);
  FullscreenAdEvents& EventsOf(Format format);
  bool Draw(float chance);
  void Note(const std::string& what, const std::string& adUnitId);

  LocalNetworkSettings settings_;
  std::mt19937_64 random_;
  std::string key_;
  float now_ = 0.0f;
  bool starting_ = false;
  bool initialized_ = false;
  float readyAt_ = 0.0f;
  std::map<std::string, Unit> units_;
  std::map<std::string, Banner> banners_;
  std::optional<ShownAd> showing_;
  std::deque<std::string> events_;
  bool debuggerShown_ = false;
};

}  // namespace platform::adsdk
