/*
 * Drives the local ad network through made-up game time and compares the events it reports with
 * expected lists. A fixture brings the network up with a recorder already subscribed; a test then
 * loads, shows and closes ads, advancing the clock and running the dispatcher's pending work
 * before it reads the recorded lines. The remaining tests cover a malformed key, the order in
 * which key sources are tried, and how settings are parsed, with defaults standing in for bad
 * values.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "platform/adsdk/SdkKey.h"
#include "tests/support/TempDir.h"

using platform::adsdk::LocalAdNetwork;
using platform::adsdk::LocalNetworkSettings;

namespace {

/// The network's events as one line each, in the order the main thread gets them.
class Recorder {
 public:
  // The handlers capture this, so a recorder has to stay at one address and must be attached
  // before the events it should see.
  explicit Recorder(LocalAdNetwork& network) {
    network.SdkInitialized.Add([this](const auto&) { lines.push_back("ready"); });
    auto& r = network.Rewarded;
    r.Loaded.Add([this](const std::string& id) { lines.push_back("loaded " + id); });
    // The code is kept in the line, so a test can expect "no fill u 204" exactly.
    r.LoadFailed.Add(
        [this](const std::string& id, int code) { lines.push_back("no fill " + id + " " + std::to_string(code)); });
    r.Displayed.Add([this](const std::string& id) { lines.push_back("displayed " + id); });
    r.DisplayFailed.Add([this](const std::string& id, int) { lines.push_back("display failed " + id); });
    r.Hidden.Add([this](const std::string& id) { lines.push_back("hidden " + id); });
    r.RewardReceived.Add([this](const std::string& id, const auto&) { lines.push_back("reward " + id); });
  }
  std::vector<std::string> lines;
};

// A network that has finished starting up, so its recorded lines begin with "ready".
struct Started {
  explicit Started(LocalNetworkSettings settings, std::uint64_t seed = 7) : network(std::move(settings), seed) {
    // The key goes in before InitializeSdk, and it must be well formed or the network stays down.
    network.SetSdkKey(platform::adsdk::ConfiguredSdkKey());
    network.InitializeSdk();
    Run(1.0f);
  }
  // Game seconds in steps of 0.1, delivering the events as the frame loop does.
  void Run(float seconds) {
    // The small slack absorbs float rounding: a sum of 0.1 steps that lands just under the target
    // would otherwise run one step too many.
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) {
      network.Advance(0.1f);
      engine::MainThreadDispatcher::RunPending();
    }
  }
  // Declared before the recorder because members are built in this order, and the recorder
  // subscribes to a network that must already exist.
  LocalAdNetwork network;
  Recorder events{network};
};

}  // namespace

TEST(LocalAdNetwork, ByDefaultALoadFillsAfterAboutASecondAndAWatchedVideoPays) {
  Started s(LocalNetworkSettings{});
  EXPECT_TRUE(s.network.Initialized());
  s.network.LoadRewardedAd("u");
  // The default load time is 1 second: not ready at 0.8, ready at 0.8 + 0.3 = 1.1.
  s.Run(0.8f);
  EXPECT_FALSE(s.network.IsRewardedAdReady("u"));
  s.Run(0.3f);
  EXPECT_TRUE(s.network.IsRewardedAdReady("u"));
  EXPECT_FALSE(s.network.IsInterstitialReady("u"));  // a rewarded unit is not an interstitial

  s.network.ShowRewardedAd("u");
  ASSERT_TRUE(s.network.Showing());
  // Brackets the close button between 2.9 and 3.1 seconds of play; two more seconds make 5.1, by
  // when the reward is earned.
  s.Run(2.9f);
  EXPECT_FALSE(s.network.CloseButtonShown());
  s.Run(0.2f);
  EXPECT_TRUE(s.network.CloseButtonShown());
  s.Run(2.0f);
  EXPECT_FLOAT_EQ(s.network.SecondsToReward(), 0.0f);
  // The game under the ad hears of the reward once the player is back.
  EXPECT_EQ(s.events.lines, (std::vector<std::string>{"ready", "loaded u", "displayed u"}));
  s.network.CloseAd();
  // CloseAd is followed by a dispatch without advancing the clock, so both closing events are due
  // at once, the reward ahead of the hidden one.
  engine::MainThreadDispatcher::RunPending();
  EXPECT_EQ(s.events.lines, (std::vector<std::string>{"ready", "loaded u", "displayed u", "reward u", "hidden u"}));
  EXPECT_FALSE(s.network.Showing());
  EXPECT_FALSE(s.network.IsRewardedAdReady("u"));
}

TEST(LocalAdNetwork, ClosingARewardedVideoEarlyPaysNothing) {
  Started s(LocalNetworkSettings{});
  s.network.LoadRewardedAd("u");
  s.Run(1.1f);
  s.network.ShowRewardedAd("u");
  // At 3.5 seconds the close button is already up (it shows by 3.1) but the reward is not yet
  // earned. The 5 seconds after closing show that it does not arrive late either.
  s.Run(3.5f);
  s.network.CloseAd();
  s.Run(5.0f);
  EXPECT_EQ(s.events.lines, (std::vector<std::string>{"ready", "loaded u", "displayed u", "hidden u"}));
}

TEST(LocalAdNetwork, SettingsDecideFillDisplayAndReward) {
  struct Case {
    const char* name;
    LocalNetworkSettings settings;
    std::vector<std::string> events;
  };
  LocalNetworkSettings noFill, failing, stingy, doubling;
  noFill.fill_rate = 0.0f;
  failing.display_failure_rate = 1.0f;
  stingy.reward_on_completion = false;
  doubling.duplicate_rewards = true;
  const std::vector<Case> cases = {
      {"no fill", noFill, {"ready", "no fill u 204", "display failed u"}},
      {"display failures", failing, {"ready", "loaded u", "display failed u"}},
      {"no reward", stingy, {"ready", "loaded u", "displayed u", "hidden u"}},
      {"duplicate rewards", doubling, {"ready", "loaded u", "displayed u", "reward u", "reward u", "hidden u"}},
  };
  // One script serves all cases. Without a fill the show call reports a failed display, and
  // closing when nothing is on screen adds no event.
  for (const Case& c : cases) {
    Started s(c.settings);
    s.network.LoadRewardedAd("u");
    s.Run(1.1f);
    s.network.ShowRewardedAd("u");
    s.Run(6.0f);
    s.network.CloseAd();
    s.Run(0.1f);
    EXPECT_EQ(s.events.lines, c.events) << c.name;
  }
}

TEST(LocalAdNetwork, ASeedRepeatsItsFills) {
  LocalNetworkSettings half;
  half.fill_rate = 0.5f;
  auto fills = [&](std::uint64_t seed) {
    Started s(half, seed);
    std::string pattern;
    for (int i = 0; i < 24; ++i) {
      s.network.LoadRewardedAd("u");
      s.Run(1.1f);
      pattern += s.network.IsRewardedAdReady("u") ? '1' : '0';
      // A filled ad is used up at once, so the next round's readiness reflects its own load and
      // not a leftover.
      if (s.network.IsRewardedAdReady("u")) {
        s.network.ShowRewardedAd("u");
        s.network.CloseAd();
      }
    }
    return pattern;
  };
  const std::string first = fills(3);
  EXPECT_EQ(fills(3), first);
  // Both outcomes must occur, or a network that ignored the seed and gave one constant answer
  // would also pass.
  EXPECT_NE(first.find('0'), std::string::npos);
  EXPECT_NE(first.find('1'), std::string::npos);
}

TEST(LocalAdNetwork, AMalformedKeyKeepsTheSdkDownAndIsNeverLogged) {
  const std::string key(85, 'k');
  engine::LogCapture log;
  LocalAdNetwork network(LocalNetworkSettings{}, 1);
  Recorder events(network);
  network.SetSdkKey(key);
  network.InitializeSdk();
  // Three seconds, well beyond the one second in which a network with a good key starts.
  for (int i = 0; i < 30; ++i) network.Advance(0.1f);
  engine::MainThreadDispatcher::RunPending();
  EXPECT_FALSE(network.Initialized());
  EXPECT_TRUE(events.lines.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the SDK key must be 86 letters, digits, '-' or '_' (got 85"));
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(key), std::string::npos);
}

TEST(SdkKey, TheEnvironmentComesFirstThenTheDataFolderThenTheDevelopmentKey) {
  testing_support::TempDir dir;
  ::unsetenv(platform::adsdk::kSdkKeyVariable);
  // With the variable cleared and the folder still empty, the development key is what remains.
  const std::string development = platform::adsdk::ReadSdkKey(dir.Path());
  EXPECT_TRUE(platform::adsdk::IsWellFormedSdkKey(development));
  const std::string fromFile(86, 'f'), fromEnvironment(86, 'e');
  // The padding and newline around the 86 characters must be trimmed, or the key would not match.
  dir.Write(platform::adsdk::kSdkKeyFileName, "  " + fromFile + "\n");
  EXPECT_EQ(platform::adsdk::ReadSdkKey(dir.Path()), fromFile);
  ::setenv(platform::adsdk::kSdkKeyVariable, fromEnvironment.c_str(), 1);
  // The file is still in place here, so this shows the variable winning over it.
  EXPECT_EQ(platform::adsdk::ReadSdkKey(dir.Path()), fromEnvironment);
  ::unsetenv(platform::adsdk::kSdkKeyVariable);

  // Right length with wrong characters, then one character too many, then 43 + 43 = 86 of the
  // permitted signs.
  EXPECT_FALSE(platform::adsdk::IsWellFormedSdkKey(std::string(86, ' ')));
  EXPECT_FALSE(platform::adsdk::IsWellFormedSdkKey(std::string(87, 'a')));
  EXPECT_TRUE(platform::adsdk::IsWellFormedSdkKey(std::string(43, '-') + std::string(43, '_')));
}

TEST(LocalNetworkSettings, TheFileOverridesTheDefaultsAndABadValueKeepsItsDefault) {
  engine::LogCapture log;
  const auto s = LocalNetworkSettings::Parse(
      R"({"fill_rate": 0.25, "load_seconds": -1, "display_failure_rate": 2, "duplicate_rewards": "yes",
          "reward_on_completion": false, "seed": 42})",
      "ad_network.json");
  // Valid entries are taken even though others in the same object are rejected: -1 falls back to
  // 1.0, 2 to 0.0 and "yes" to false.
  EXPECT_FLOAT_EQ(s.fill_rate, 0.25f);
  EXPECT_FLOAT_EQ(s.load_seconds, 1.0f);
  EXPECT_FLOAT_EQ(s.display_failure_rate, 0.0f);
  EXPECT_FALSE(s.duplicate_rewards);
  EXPECT_FALSE(s.reward_on_completion);
  EXPECT_EQ(s.seed, 42u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ad_network.json: \"load_seconds\" must be a number"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"display_failure_rate\" must be a number"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"duplicate_rewards\" must be true or false"));

  // Cleared so that the empty log below proves a missing file is not reported, unlike an
  // unreadable one.
  log.Clear();
  testing_support::TempDir dir;
  EXPECT_FLOAT_EQ(LocalNetworkSettings::Load(dir.Path() / "ad_network.json").fill_rate, 1.0f);  // no file: defaults
  EXPECT_TRUE(log.Lines().empty());
  dir.Write("ad_network.json", "{ not json");
  EXPECT_FLOAT_EQ(LocalNetworkSettings::Load(dir.Path() / "ad_network.json").fill_rate, 1.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is not a JSON object; the local ad network uses its defaults"));
}
