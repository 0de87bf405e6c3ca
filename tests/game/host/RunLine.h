#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

// The bot's line for a run, as the binary prints it: "run 1: landed on tile 8, gates taken 12 of
// 12 pairs, bricks 2 -> 313 at the finish, level 2, collected 400, coins 400". A number the line
// does not have reads -1.
struct RunLine {
  bool found = false;
  bool atFinish = false;  // the run ended past the finish line
  int gatesTaken = -1, pairs = -1, level = -1, collected = -1, coins = -1;

  // The first run's line in `output`.
  static RunLine First(const std::string& output) {
    RunLine run;
    const auto start = output.starts_with("run ") ? 0 : output.find("\nrun ");
    if (start == std::string::npos) return run;
    const std::string line = output.substr(start, output.find('\n', start + 1) - start);
    run.found = true;
    run.atFinish = line.find(" at the finish, ") != std::string::npos;
    const auto gates = line.find("gates taken ");
    run.gatesTaken = NumberAfter(line, "gates taken ");
    run.pairs = gates == std::string::npos ? -1 : NumberAfter(line, " of ", gates);
    run.level = NumberAfter(line, ", level ");
    run.collected = NumberAfter(line, ", collected ");
    run.coins = NumberAfter(line, ", coins ");
    return run;
  }

 private:
  static int NumberAfter(const std::string& line, std::string_view label, std::string::size_type from = 0) {
    const auto at = line.find(label, from);
    if (at == std::string::npos) return -1;
    const char* digits = line.c_str() + at + label.size();
    return *digits >= '0' && *digits <= '9' ? std::atoi(digits) : 0;
  }
};
