/*
 * Drives the ad waterfalls without a scene or real time, through the controller and the recording
 * SDK. A waterfall walks its units in rank order, passes networks that have no fill, and stops at
 * the first one that takes the load. The tests then raise the SDK's events by hand and call
 * Deliver, because listeners run only when the main thread's queue is worked off. Results are read
 * from the recorder's call list, the log and the waterfall's own fields. Configure has to come
 * first, since it fills the table and sets up the controller.
 */
#include <thread>

#include "engine/core/Scene.h"
#include "tests/game/ads/AdsFixture.h"

using engine::LogLevel;

namespace {

// The id joins the source and its position, so a recorded call names the unit it was for:
// {"admob", "max", "csj"} gives admob-0, max-1 and csj-2. The ranks rise along the list, so the
// units are tried as written.
std::string Units(std::initializer_list<const char*> sources) {
  std::string json = "[";
  int order = 0;
  for (const char* source : sources) {
    json += std::string(order ? "," : "") + "{\"ad_source\":\"" + source + "\",\"ad_id\":\"" + source + "-" +
            std::to_string(order) + "\",\"ad_order\":" + std::to_string(order) + "}";
    ++order;
  }
  return json + "]";
}

// The "max" unit stands second on purpose: each load has to pass "admob" before it reaches max-1,
// the unit whose events the helpers raise.
class Rewarded : public AdsFixture {
 protected:
  void SetUp() override { Configure(Row("reward", "rewarded", Units({"admob", "max", "csj"}))); }
  // The SDK's loaded event for the "max" unit, delivered.
  void Loaded() {
    sdk.Rewarded.Loaded.Raise("max-1");
    Deliver();
  }
  // Raises without delivering, unlike Loaded and Closed, so that a test can queue several rewards
  // before any listener runs.
  void Rewarding() { sdk.Rewarded.RewardReceived.Raise("max-1", platform::adsdk::Reward{"coins", 1}); }
  void Closed() {
    sdk.Rewarded.Hidden.Raise("max-1");
    Deliver();
  }
  int grants = 0;
  std::function<void()> grant = [this] { ++grants; };
};

}  // namespace

TEST_F(Rewarded, ALoadWalksPastTheNoFillNetworksInOneCall) {
  Ads().LoadAds("reward");
  EXPECT_EQ(sdk.calls, std::vector<std::string>{"LoadRewardedAd max-1"});
  // Index 0 had no fill and the walk went on to index 1 within the same call. The ad counts as
  // loaded only once the SDK's event has been delivered.
  EXPECT_EQ(Reward().FindIndex, 1);
  EXPECT_EQ(Reward().CurrendLoadRewardObjcte, Reward().AllRewardAds[1].get());
  EXPECT_FALSE(AdsCenter::Instance()->IsLoaded());
}

TEST_F(Rewarded, ShownClosedAndLoadingAgainFromTheFirstAdapter) {
  Ads().LoadAds("reward");
  log.Clear();
  Ads().LoadAds("reward");
  Ads().Play("reward");
  // One line from the second LoadAds and one from Play; the first load was cleared from the log.
  // Neither starts another request, as the call count below confirms.
  EXPECT_EQ(log.Count(LogLevel::Info, "正在加载激励广告"), 2);
  Loaded();
  EXPECT_TRUE(Reward().IsLoaded());
  // The index returns to 0 as soon as an ad has loaded, so the next load starts again from the
  // first adapter.
  EXPECT_EQ(Reward().FindIndex, 0);
  Ads().LoadAds("reward");
  EXPECT_EQ(log.Count(LogLevel::Info, "有加载好的激励广告"), 1);
  EXPECT_EQ(Calls("LoadRewardedAd max-1"), 1);

  // The recorder's set of ready units is filled by the test; raising the loaded event is a
  // separate step.
  sdk.ready.insert("max-1");
  AdsCenter::Instance()->PlayReward(grant);
  EXPECT_EQ(Calls("ShowRewardedAd max-1"), 1);
  Rewarding();
  Deliver();
  EXPECT_EQ(grants, 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "领取广告奖励：reward"), 1);
  Closed();
  EXPECT_FALSE(Reward().IsLoaded());
  // Closing the ad started the next load by itself. It walked past index 0 again and made the
  // second request for max-1.
  EXPECT_EQ(Reward().CurrendLoadRewardObjcte, Reward().AllRewardAds[1].get());
  EXPECT_EQ(Calls("LoadRewardedAd max-1"), 2);
}

TEST_F(Rewarded, OnlyTheLatestCallbackRunsAndNothingRunsWithoutALoadedAd) {
  int a = 0, b = 0;
  // This callback must not wait for a later ad: when one is shown with the second callback, a
  // stays at 0.
  AdsCenter::Instance()->PlayReward([&] { ++a; });
  EXPECT_TRUE(sdk.calls.empty());  // not loaded: no show and no load either
  Ads().LoadAds("reward");
  Loaded();
  sdk.ready.insert("max-1");
  AdsCenter::Instance()->PlayReward([&] { ++b; });
  Rewarding();
  Deliver();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST_F(Rewarded, EachShownAdPaysOnceWhateverTheSdkRepeats) {
  Ads().LoadAds("reward");
  Loaded();
  Loaded();  // a repeated loaded event keeps the ad and loads nothing more
  EXPECT_TRUE(Reward().IsLoaded());
  EXPECT_EQ(Calls("LoadRewardedAd max-1"), 1);

  Rewarding();  // a reward before anything was shown pays nothing
  Deliver();
  sdk.ready.insert("max-1");
  AdsCenter::Instance()->PlayReward(grant);
  Rewarding();
  // Both rewards are in the queue before the first is handled, and the shown ad still pays once.
  Rewarding();
  Deliver();
  EXPECT_EQ(grants, 1);
  Closed();

  // The next ad pays again, once; the adapter listens once however often it loaded.
  Loaded();
  EXPECT_EQ(sdk.Rewarded.RewardReceived.HandlerCount(), 1);
  // The unit is still in the ready set from the first round, so it need not be added again.
  AdsCenter::Instance()->PlayReward(grant);
  Rewarding();
  Deliver();
  EXPECT_EQ(grants, 2);
}

TEST_F(Rewarded, AFailedDisplayPaysNothingAndLoadsAgain) {
  Ads().LoadAds("reward");
  Loaded();
  sdk.ready.insert("max-1");
  AdsCenter::Instance()->PlayReward(grant);
  sdk.Rewarded.DisplayFailed.Raise("max-1", -23);
  // The failure is handled like a close as far as loading goes: a second request follows without a
  // new call from the test.
  Deliver();
  EXPECT_EQ(log.Count(LogLevel::Info, "播放失败"), 1);
  // A reward that arrives after the failed display finds no shown ad to pay for.
  Rewarding();
  Deliver();
  EXPECT_EQ(grants, 0);
  EXPECT_EQ(Calls("LoadRewardedAd max-1"), 2);
  // Loading the second time did not add another listener; a duplicate would handle each event
  // twice.
  EXPECT_EQ(sdk.Rewarded.Loaded.HandlerCount(), 1);
}

TEST_F(Rewarded, EventsRaisedOnAnotherThreadRunOnTheMainThread) {
  Ads().LoadAds("reward");
  std::thread::id ranOn;
  // Added directly to the event, so it shows that the event itself moves its listeners to the main
  // thread, whoever registered them.
  sdk.Rewarded.Loaded.Add([&](const std::string&) { ranOn = std::this_thread::get_id(); });
  std::thread network([this] { sdk.Rewarded.Loaded.Raise("max-1"); });
  // Joined before the check, so the raise has certainly finished and only the delivery is
  // outstanding.
  network.join();
  EXPECT_FALSE(Reward().IsLoaded());  // nothing ran on the network's thread
  Deliver();
  EXPECT_TRUE(Reward().IsLoaded());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(AdsFixture, EveryKindEndsIdleWhenNoNetworkFills) {
  // No "max" unit in any list, so each waterfall runs through its three units to the end without
  // one SDK call.
  Configure(Row("reward", "rewarded", Units({"admob", "csj", "audiencenetwork"})) +
            Row("interstitial", "interstitial", Units({"admob", "csj", "audiencenetwork"})) +
            Row("banner", "banner", Units({"admob", "csj", "audiencenetwork"})));
  struct Case {
    const char* name;
    const char* line;
  };
  for (const Case& c : std::vector<Case>{{"reward", "当前激励全部广告均无填充"},
                                         {"interstitial", "当前全部广告均无填充"},
                                         {"banner", "当前全部广告均无填充"}}) {
    log.Clear();
    Ads().StraightPlay(c.name);
    EXPECT_EQ(log.Count(LogLevel::Info, c.line), 1) << c.name;
  }
  // The log is cleared on every pass, so these three lines belong to the banner alone, one for
  // each of its units.
  EXPECT_EQ(log.Count(LogLevel::Info, "是否找到BannerFalse"), 3);
  EXPECT_EQ(Reward().CurrendLoadRewardObjcte, nullptr);
  EXPECT_EQ(Ads().interstitialAdsCenter_Ins[0]->CurrendLoadInterstitialdObjcte, nullptr);
  EXPECT_EQ(Ads().BannerAdsCenter_Ins[0]->CurrendLoadBannerObjcte, nullptr);
  EXPECT_TRUE(sdk.calls.empty());
}

TEST_F(AdsFixture, UnknownNetworksAreLeftOutAndAPlacementWithoutAnyStaysIdle) {
  // Network names are matched with their case: "Max" is unknown although "max" is not. The
  // interstitial has no units at all, and both end up with nothing to request.
  Configure(Row("reward", "rewarded", Units({"Max"})) + Row("interstitial", "interstitial", "[]"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "未知激励广告平台：Max"), 1);
  EXPECT_TRUE(Reward().AllRewardAds.empty());
  log.Clear();
  Ads().LoadAds("reward");
  Ads().StraightPlay("interstitial");  // past the probability gate, which would draw a number
  EXPECT_EQ(
      log.Count(LogLevel::Warning,
                "ads: placement \"reward\" has no ad unit of a known network; nothing is requested (fix the ad table)"),
      1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "placement \"interstitial\" has no ad unit"));
  EXPECT_EQ(Reward().CurrendLoadRewardObjcte, nullptr);
}

TEST_F(AdsFixture, AnInterstitialPlayRequestSaysWhatItFinds) {
  Configure(Row("interstitial", "interstitial", Units({"csj", "max"})));
  auto& waterfall = *Ads().interstitialAdsCenter_Ins[0];
  // Nothing is loaded yet, so this request logs the miss and starts a load, which passes "csj" and
  // reaches max-1.
  waterfall.Play();
  EXPECT_EQ(log.Count(LogLevel::Info, "广告没有"), 1);
  EXPECT_EQ(sdk.calls, std::vector<std::string>{"LoadInterstitial max-1"});
  waterfall.Play();
  waterfall.RequestFunc();  // a load request logs nothing
  EXPECT_EQ(log.Count(LogLevel::Info, "正在加载插屏广告"), 1);
  sdk.Interstitial.Loaded.Raise("max-1");
  Deliver();
  sdk.ready.insert("max-1");
  waterfall.Play();
  EXPECT_EQ(log.Count(LogLevel::Info, "广告有"), 1);
  EXPECT_EQ(Calls("ShowInterstitial max-1"), 1);
  sdk.Interstitial.Hidden.Raise("max-1");
  Deliver();
  waterfall.Play();  // right after the close the next one is loading
  EXPECT_EQ(log.Count(LogLevel::Info, "正在加载插屏广告"), 2);
  // One load from the first Play and one from the close; the Play after the close found that load
  // running and added none.
  EXPECT_EQ(Calls("LoadInterstitial max-1"), 2);
}

TEST_F(AdsFixture, TheSdkBannerGoesUpOnceAndHidesThePlaceholder) {
  Configure(Row("banner", "banner", Units({"max", "admob"})));
  engine::Scene scene;
  engine::SceneObject& placeholder = scene.CreateObject("BannerImage");
  // Set before the banner is played, as the waterfall hides this object when the SDK's banner goes
  // up.
  Ads().BannerImage = &placeholder;
  Ads().Play("banner");
  EXPECT_EQ(sdk.calls, (std::vector<std::string>{
                           "CreateBanner max-0 bottom-centre", "SetBannerExtraParameter max-0 adaptive_banner=true",
                           "SetBannerBackgroundColor max-0 0.000000,0.000000,0.000000,1.000000", "ShowBanner max-0"}));
  EXPECT_FALSE(placeholder.ActiveSelf());
  log.Clear();
  Ads().Play("banner");
  EXPECT_EQ(log.Lines(), (std::vector<engine::LogLine>{{LogLevel::Info, "PlayAds:banner"}}));
  // Still the four calls of the first time: a second Play neither creates nor shows the banner
  // again.
  EXPECT_EQ(sdk.calls.size(), 4u);

  // Once a fill is reported the waterfall latches: later reports only log.
  auto& waterfall = *Ads().BannerAdsCenter_Ins[0];
  waterfall.FillFunc(true);
  // Without the latch a missing fill would move on to the "admob" unit at index 1. Here it leaves
  // one log line, and the index stays 0.
  waterfall.FillFunc(false);
  EXPECT_TRUE(waterfall.IsLoaded);
  EXPECT_EQ(waterfall.FindIndex, 0);
  EXPECT_EQ(waterfall.LoadCompleteBannerObjcte, waterfall.AllBannerAds[0].get());
  EXPECT_EQ(log.Count(LogLevel::Info, "是否找到BannerFalse"), 1);
}
