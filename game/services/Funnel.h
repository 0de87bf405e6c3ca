#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The few events a studio reads its funnel from, through the analytics service's durable queue:
///
///   run_start   level, bricks, coins (the balance as the run starts)
///   run_end     ending ("tile", "cast" or "fell"), tile (0 for none), bricks (at the finish), seconds
///   ad_shown    placement
///   ad_reward   placement
///   upgrade     which ("gold_income" or "initial_brick"), price, paid ("coins" or "ad")
///
/// Every event also carries "t", the game's seconds since launch, so that time-based figures (ads
/// a minute) need no clock of the device. Events logged before the analytics service is up wait
/// (at most kPending of them) and go out in order once it is; the session sends what still waits
/// when it ends. Main thread.
class Funnel {
 public:
  static constexpr size_t kPending = 512;

  static void RunStart(int level, int bricks, int coins);
  static void RunEnd(std::string_view ending, int tile, int bricksAtFinish, double seconds);
  static void AdShown(std::string_view placement);
  static void AdReward(std::string_view placement);
  static void Upgrade(std::string_view which, int price, bool paidWithCoins);

  /// Sends the waiting events when the service is up; forgets them in any case (a session's end).
  static void Flush();

 private:
  using Parameters = std::vector<std::pair<std::string, std::string>>;
  static void Log(std::string_view name, Parameters parameters);
};
