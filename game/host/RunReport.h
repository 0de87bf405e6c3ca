#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

/// Watches the runs as they are played, by whoever plays them (the bot, a player,
/// a replay), and writes one line per finished run on stdout: how it ended, the
/// gates taken, the bricks at the finish, the level, what the end screen paid and
/// the balance. The lines are the game's fingerprint: the same inputs give the
/// same lines.
class RunReport {
 public:
  /// One line per finished run, in order.
  const std::vector<std::string>& Lines() const { return lines_; }
  /// Looks at the game once; call it every frame at the same point of the frame.
  void Watch();

 private:
  void Begin();
  /// Watches the finish run and the jump; true once the run has ended.
  bool WatchFinish();
  /// How the finish went, as the car shows it at the run's end, into ending_.
  void NoteFinishEnding();
  /// The end screen: its reward and the balance until it closes; then the run's line.
  void WatchEndScreen();
  void EndRun(const char* how, const std::string& payout);

  std::vector<std::string> lines_;
  bool driving_ = false;
  /// The continue screen is up: the car ran out of bricks on the track.
  bool stalled_ = false;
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
  /// The end screen has been seen open, with this reward over this balance.
  bool endShown_ = false;
  int reward_ = 0;
  int coinsAtEnd_ = 0;
  /// The tile reached when the jump began (0: none).
  int tileAtJump_ = 0;
  char ending_[48] = {};
};

/// A RunReport in the scene, for play without the bot (a window, a replay).
class RunReporter : public engine::Component {
 public:
  RunReport report;
  void Update() override { report.Watch(); }
};
