// Cold start of the game binary as a player starts it: exec → exit of a run of
// one frame, headless (no window, no sound) and drawn offscreen (one frame
// rendered and written as a PNG). Exit comes after the first frame, so each
// figure bounds exec → first frame from above. Every case keeps one data
// folder, made by an unmeasured first launch, as a returning player has.
// SLABWAY_BASELINE=<another slabway binary> launches that one too, turn about
// with this build's, for a before/after ratio from one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/GameLaunch.h"
#include "bench/Stats.h"

using bench_support::Percentile;

namespace {

constexpr int kLaunches = 15;
constexpr double kHeadlessTarget = 12.0;  // ms

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<double> milliseconds;
  std::vector<double> baseline;  // the same launches of SLABWAY_BASELINE
};

const char* Baseline() { return std::getenv("SLABWAY_BASELINE"); }

const std::filesystem::path& Scratch() { return bench_support::Scratch("slabway-startup"); }

// Runs the binary to its exit; the wall time in ms, or a negative number when it failed.
double Launch(const char* binary, const std::vector<std::string>& arguments) {
  return bench_support::LaunchGame(binary, arguments).milliseconds;
}

Case& Headless() {
  static Case c{"headless, muted",
                {"--headless", "--mute", "--seconds", "0.0167", "--data-dir", (Scratch() / "headless").string()},
                {},
                {}};
  return c;
}

Case& Offscreen() {
  static Case c{"offscreen GL, muted",
                {"--screenshot", (Scratch() / "frame.png").string(), "--at", "0.0167", "--mute", "--data-dir",
                 (Scratch() / "offscreen").string()},
                {},
                {}};
  return c;
}

void RunCase(benchmark::State& state, Case& c) {
  c.milliseconds.clear();
  c.baseline.clear();
  Launch(SLABWAY_BINARY, c.arguments);  // the first launch makes the data folder
  for (auto _ : state) {
    const double ms = Launch(SLABWAY_BINARY, c.arguments);
    if (ms < 0) {
      state.SkipWithError("the game did not exit cleanly");
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    c.milliseconds.push_back(ms);
    if (Baseline())
      if (const double before = Launch(Baseline(), c.arguments); before >= 0) c.baseline.push_back(before);
  }
}

void BM_StartHeadless(benchmark::State& state) { RunCase(state, Headless()); }
void BM_StartOffscreen(benchmark::State& state) { RunCase(state, Offscreen()); }
BENCHMARK(BM_StartHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLaunches);
BENCHMARK(BM_StartOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLaunches);

void PrintSummary() {
  std::printf("\nexec -> exit of a one-frame run, %d launches each:\n", kLaunches);
  std::printf("%-24s %10s %10s %10s %12s %8s\n", "", "median ms", "min ms", "max ms", "baseline ms", "ratio");
  for (const Case* c : {&Headless(), &Offscreen()}) {
    if (c->milliseconds.empty()) continue;
    const double median = Percentile(c->milliseconds, 0.5);
    std::printf("%-24s %10.1f %10.1f %10.1f", c->name, median,
                *std::min_element(c->milliseconds.begin(), c->milliseconds.end()),
                *std::max_element(c->milliseconds.begin(), c->milliseconds.end()));
    if (!c->baseline.empty())
      std::printf(" %12.1f %8.2f", Percentile(c->baseline, 0.5), median / Percentile(c->baseline, 0.5));
    std::printf("\n");
  }
  if (!Headless().milliseconds.empty()) {
    const double median = Percentile(Headless().milliseconds, 0.5);
    std::printf("target: headless exec -> first frame <= %.0f ms: median %.1f ms %s\n", kHeadlessTarget, median,
                median <= kHeadlessTarget ? "met" : "MISSED");
  }
  if (!Offscreen().milliseconds.empty())
    std::printf(
        "offscreen exec -> exit, its one frame drawn and written as a PNG (reported, no target): "
        "median %.1f ms\n",
        Percentile(Offscreen().milliseconds, 0.5));
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench_support::RunBenchmarks(argc, argv)) return 1;
  PrintSummary();
  std::error_code ec;
  std::filesystem::remove_all(Scratch(), ec);
  return 0;
}
