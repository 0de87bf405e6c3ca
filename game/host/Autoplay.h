#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class Settings;
class Transform;
}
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
  /// One line per finished run.
  std::vector<std::string> report;
  bool Done() const { return static_cast<int>(report.size()) >= runsWanted; }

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
  /// Watches the finish run and the jump; true once the run has ended.
  bool WatchFinish();
  /// The end screen: after a look at the result, the reward as it is, or on every second run
  /// three times it after a video when one is ready; the run's line once it is paid.
  void Collect();
  /// How the finish went, as the car shows it at the run's end, into ending_.
  void NoteFinishEnding();
  void LetGo();
  /// The run's line: how it ended and, from the end screen, what it paid.
  void EndRun(const std::string& how, const std::string& payout);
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
  int continues_ = 0;
  int bricksAtStart_ = 0;
  int gatesAtStart_ = 0;
  int gatesLeft_ = 0;
  /// The count as the car left the track.
  int bricksAtFinish_ = 0;
  bool finishing_ = false;
  bool jumped_ = false;
  bool sank_ = false;
  bool ended_ = false;
  float endWait_ = 0.0f;
  /// The end screen's button has been tapped.
  bool tapped_ = false;
  /// The reward the end screen offered, and the balance before it was paid.
  int reward_ = 0;
  int coinsAtEnd_ = 0;
  char ending_[48] = {};
  std::string progress_;
  /// The store and its write count when progress_ was read: unchanged, nothing to read again.
  const engine::Settings* progressStore_ = nullptr;
  unsigned long long progressWrites_ = 0;
  /// The tile reached when the jump began (0: none).
  int tileAtJump_ = 0;
};
