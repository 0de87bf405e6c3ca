#pragma once

#include <string>

#include "platform/adsdk/AdEvent.h"

namespace platform::adsdk {

class LocalAdNetwork;

/// What the SDK hands its ready handlers; the game reads nothing of it.
struct SdkConfiguration {
  std::string countryCode;
};

struct Reward {
  std::string label;
  int amount = 0;
};

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

enum class BannerPosition { BottomCenter, TopCenter };

/// The events every full-screen format raises, for every ad unit of that format.
struct FullscreenAdEvents {
  AdEvent<std::string> Loaded;              // ad-unit id
  AdEvent<std::string, int> LoadFailed;     // ad-unit id, error code
  AdEvent<std::string> Displayed;           // ad-unit id: the ad now covers the game
  AdEvent<std::string, int> DisplayFailed;  // ad-unit id, error code
  AdEvent<std::string> Hidden;              // ad-unit id: the shown ad was closed
};

struct RewardedAdEvents : FullscreenAdEvents {
  AdEvent<std::string, Reward> RewardReceived;  // ad-unit id, reward
};

/// The ad-mediation SDK the game's network adapters talk to. Every call and
/// every handler runs on the main thread; events are raised asynchronously
/// (never inside the call that causes them).
class MediationSdk {
 public:
  virtual ~MediationSdk() = default;

  AdEvent<SdkConfiguration> SdkInitialized;
  RewardedAdEvents Rewarded;
  FullscreenAdEvents Interstitial;

  /// The account key. The SDK keeps it to itself: it is never logged or shown.
  virtual void SetSdkKey(const std::string& key) = 0;
  /// Starts the SDK; SdkInitialized follows once it is ready.
  virtual void InitializeSdk() = 0;

  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;

  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                       const std::string& value) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;

  virtual void ShowMediationDebugger() = 0;

  /// The network when it is one whose ads the game draws with its own UI (the
  /// local network); null for an SDK that draws its own.
  virtual LocalAdNetwork* GameDrawnNetwork() { return nullptr; }

  /// The SDK installed with SetCurrent (the session installs one; tests may set their
  /// own); throws std::logic_error when none is. Not owned; null uninstalls it.
  static MediationSdk& Current();
  static void SetCurrent(MediationSdk* sdk);
  static bool HasCurrent();
};

}  // namespace platform::adsdk
