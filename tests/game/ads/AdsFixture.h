#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "game/ads/AdsCenter.h"
#include "game/ads/AdsController.h"
#include "game/host/BrinGameManager.h"
#include "platform/adsdk/RecordingAdSdk.h"

/// The ads controller over a placement table of the test's own and the
/// recording SDK, with no scene: the test raises the SDK's events and runs
/// the main thread's posts with Deliver().
class AdsFixture : public ::testing::Test {
 protected:
  AdsFixture() {
    Reset();
    platform::adsdk::MediationSdk::SetCurrent(&sdk);
  }
  ~AdsFixture() override {
    Reset();
    platform::adsdk::MediationSdk::SetCurrent(nullptr);
  }

  /// `rows`: the table's lines after the header, each ended by a line feed.
  void Configure(const std::string& rows) {
    ASSERT_TRUE(AdsData::Import("Name\tAdsType\tDscribe\tAdsIDJsons\n" + rows, "test table",
                                BrinGameManager::Instance()->AdsData->AndroidAppLovinMax));
    AdsController::Instance()->Init();
  }
  static std::string Row(const std::string& name, const std::string& kind, const std::string& units) {
    return name + "\t" + kind + "\t-\t" + units + "\n";
  }
  static void Deliver() { engine::MainThreadDispatcher::RunPending(); }
  static AdsController& Ads() { return *AdsController::Instance(); }
  RewardAdsCenter& Reward() { return *Ads().RewardAdsCenter_Ins.at(0); }
  int Calls(const std::string& call) const {
    return static_cast<int>(std::count(sdk.calls.begin(), sdk.calls.end(), call));
  }

  platform::adsdk::RecordingAdSdk sdk;
  engine::LogCapture log;

 private:
  static void Reset() {
    Deliver();  // nothing of an earlier test is left in the queue
    AdsCenter::DestroyInstance();
    AdsController::DestroyInstance();
    BrinGameManager::DestroyInstance();
  }
};
