#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "game/core/Single.h"

/// The game's balance in one record: the numbers a studio tunes, live, without a new build.
/// Each starts at the game's own value, is read from "Data/Tuning.json", then from a tuning file
/// given on the command line (the balance lab's), then from the remote value "tuning" once one
/// arrives. Every number is range-checked where it is read: a value of the wrong kind or out of
/// its range is one error line naming where it came from, and the value in force stays.
/// Readers ask for a value when they use it, so a remote change counts from its next use.
struct TuningValues {
  // Upgrades: the first price of both, the growth per purchase and the step it is rounded down to.
  int upgradeFirstPrice = 200;
  float upgradePriceGrowth = 1.15f;
  int upgradePriceRounding = 10;
  /// The gold-income upgrade adds this to the reward's bonus fraction.
  float bonusStep = 0.05f;
  /// A run pays this many coins per point of the tile reached (tile n is worth n points).
  int coinsPerTilePoint = 50;
  /// The end screen's rewarded ad multiplies the reward by this.
  int adRewardMultiple = 3;
  /// A run starts with this many bricks per starting-stack level.
  int startingBricksPerLevel = 1;
  // The level generator: the number of gate pairs (both ends possible), the plan's ceiling, and
  // the lower end of the band the last pair brings the plan into (its upper end is the ceiling).
  int gatePairsMin = 12;
  int gatePairsMax = 13;
  int planCeiling = 300;
  int planLastBandLow = 250;
  /// Rewarded ads a continue after a stall costs.
  int continueAds = 1;
  /// The built-in interstitial probabilities (the remote "advertisement" table replaces them).
  float interstitialProbabilityAndroid = 0.7f;
  float interstitialProbabilityIos = 0.7f;
  // Ad pacing, every knob off at 0: seconds between two interstitials, the runs a new player
  // plays before the first one, and seconds after a rewarded ad during which none plays.
  float interstitialMinGapSeconds = 0.0f;
  int interstitialFreeRuns = 0;
  float interstitialAfterRewardSeconds = 0.0f;
};

class Tuning : public SolvForever::Single<Tuning> {
 public:
  static constexpr std::string_view kAsset = "Data/Tuning.json";
  static constexpr std::string_view kRemoteKey = "tuning";

  /// The values in force.
  static const TuningValues& Get() { return Instance()->values_; }

  /// Back to the game's own values, then the assets' file and, when given, `overrideFile`.
  /// False (with its error line) when the override file cannot be read or is not a record:
  /// a lab that asked for a tuning must not play the defaults unnoticed.
  bool Load(const std::filesystem::path& overrideFile = {});
  /// Applies a record (JSON text) over the values in force; `source` names it in error lines.
  /// False when the text is not a JSON object (nothing applied).
  bool Apply(std::string_view json, std::string_view source);
  /// The remote record, over the local values (not over an earlier remote record: a key the
  /// studio took out of it goes back to its local value).
  void ApplyRemote(std::string_view json);

 protected:
  Tuning() { Load(); }
  friend class SolvForever::Single<Tuning>;

 private:
  TuningValues values_;
  /// The values before any remote record.
  TuningValues local_;
};
