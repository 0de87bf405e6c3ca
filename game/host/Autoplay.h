#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/host/RunReport.h"

namespace engine {
class Settings;
class Transform;
}  // namespace engine
class ItemScript;

/// A bot that plays through the pointer only, as a player would: it taps the
/// play button on the main screen, steers the car through the better gate of
/// every pair, watches the finish, collects on the end screen and writes one
/// line per run saying how it ended and what it was paid. On the main screen it
/// first buys every upgrade its coins pay for, the cheaper first; when the
/// coins do not buy the initial-brick upgrade and a rewarded ad is ready, it
/// takes the upgrade for an ad once per visit; out of bricks, it takes the
/// continue for an ad when one is ready, else gives the run up. It watches
/// rewarded ads to their end and closes every ad with the ad's close button.
/// Its RunReport writes the runs' lines.
/// Whenever the stored progress differs from what it last wrote, it writes a
/// "progress:" line with every value: what a restart must find
/// (scripts/kill9.sh reads them). Headless play and tests use it.
class Autoplay : public engine::Component {
 public:
  /// Runs to play; afterwards the bot lets go and the game stands.
  int runsWanted = 1;
  /// The share of pairs (0 to 1) where the bot takes the worse gate, as a player who misses.
  float missShare = 0.0f;
  /// False: the bot never chooses an ad (continue, upgrade, the reward three times over).
  bool watchesAds = true;
  /// The bot's own generator for its misses (never the game's, which would change the game).
  void SeedMisses(std::uint64_t seed) { misses_.seed(seed ^ 0x9e3779b97f4a7c15ull); }
  /// How the bot steers on the track: through the better gate of every pair (missing
  /// `missShare` of them), never (the car drives straight down the middle), or from one side
  /// of the middle to the other every frame.
  enum class Steering { BetterGate, Never, ZigZag };
  Steering steering = Steering::BetterGate;
  /// Watches the runs and writes their lines (it looks before the bot does, every frame).
  RunReport report;
  /// Every run wanted has been played and its line written.
  bool Done() const { return static_cast<int>(report.Lines().size()) >= runsWanted; }

  void Update() override;

 private:
  /// The "progress:" line, when the stored progress changed since the last one.
  void ReportProgress();
  /// Taps the cheaper upgrade the coins pay for; false when they pay for neither.
  bool BuyUpgrade(engine::Transform& menu);
  /// True while an ad or the ad debugger covers the screen (the bot deals with it).
  bool HandleAds();
  void TapPlay();
  /// A quick tap: press and release queued for the next input steps.
  void Tap(glm::vec2 where);
  void Steer();
  /// True once the finish run and the jump are over (the run's end hides the counter).
  bool FinishOver() const;
  /// The end screen: after a look at the result, the reward as it is, or on every second run
  /// three times it after a video when one is ready.
  void Collect();
  void LetGo();
  /// The run is over for the bot: it lets go and waits for the main screen.
  void EndRun();
  /// The gate of the next armed pair ahead that leaves the car more bricks.
  const ItemScript* BetterGateAhead() const;

  std::mt19937_64 misses_;
  /// The pair the bot last chose for (its z), and whether it misses it.
  float missPairZ_ = -1.0e9f;
  bool missingPair_ = false;
  bool driving_ = false;
  bool held_ = false;
  float pointerX_ = 0.0f;
  float menuWait_ = 0.0f;
  int settle_ = 0;
  int adTapWait_ = 0;
  bool upgradeTried_ = false;
  /// The continue screen's ad was asked for in this stall.
  bool continueTried_ = false;
  /// Runs the bot has finished (their lines may come a frame or two later).
  int runsEnded_ = 0;
  bool finishing_ = false;
  bool ended_ = false;
  float endWait_ = 0.0f;
  /// The end screen's button has been tapped.
  bool tapped_ = false;
  /// ZigZag: the side of the middle the pointer goes to next.
  float zig_ = 1.0f;
  std::string progress_;
  /// The store and its write count when progress_ was read: unchanged, nothing to read again.
  const engine::Settings* progressStore_ = nullptr;
  unsigned long long progressWrites_ = 0;
};
