#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/adsdk/MediationSdk.h"

namespace platform::adsdk {

/// An SDK for tests: it records every call ("LoadRewardedAd u1") and does
/// nothing else. The test decides what is ready and raises the events
/// itself (from any thread), including duplicates.
class RecordingAdSdk : public MediationSdk {
 public:
  std::vector<std::string> calls;
  /// Ad-unit ids the Is…Ready queries answer true for.
  std::set<std::string> ready;
  std::string key;

  void SetSdkKey(const std::string& k) override { key = k, calls.push_back("SetSdkKey"); }
  void InitializeSdk() override { calls.push_back("InitializeSdk"); }
  void LoadRewardedAd(const std::string& id) override { calls.push_back("LoadRewardedAd " + id); }
  bool IsRewardedAdReady(const std::string& id) override { return ready.count(id) > 0; }
  void ShowRewardedAd(const std::string& id) override { calls.push_back("ShowRewardedAd " + id); }
  void LoadInterstitial(const std::string& id) override { calls.push_back("LoadInterstitial " + id); }
  bool IsInterstitialReady(const std::string& id) override { return ready.count(id) > 0; }
  void ShowInterstitial(const std::string& id) override { calls.push_back("ShowInterstitial " + id); }
  void CreateBanner(const std::string& id, BannerPosition position) override {
    calls.push_back("CreateBanner " + id +
                    (position == BannerPosition::BottomCenter ? " bottom-centre" : " top-centre"));
  }
  void SetBannerExtraParameter(const std::string& id, const std::string& k, const std::string& v) override {
    calls.push_back("SetBannerExtraParameter " + id + " " + k + "=" + v);
  }
  void SetBannerBackgroundColor(const std::string& id, Color c) override {
    calls.push_back("SetBannerBackgroundColor " + id + " " + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                    std::to_string(c.b) + "," + std::to_string(c.a));
  }
  void ShowBanner(const std::string& id) override { calls.push_back("ShowBanner " + id); }
  void ShowMediationDebugger() override { calls.push_back("ShowMediationDebugger"); }
};

}  // namespace platform::adsdk
