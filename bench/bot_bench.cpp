// The bot as fast as the game lets it play: `slabway --headless --autoplay
// --runs 10` from exec to exit, as game seconds per wall second, headless as
// it runs by default (what only shows left out) and with --full-simulation.
// Each launch starts on a fresh data folder with the same seed, so every one
// plays the same ten runs; the two modes take turns, so a busy moment on the
// machine hits both. The run lines of the two modes are compared too.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/GameLaunch.h"
#include "bench/Stats.h"

using bench_support::Median;

namespace {

constexpr int kLaunches = 5;
constexpr int kRuns = 10;
constexpr double kTarget = 1000.0;  // × real time, headless and with the stack simulated

struct Mode {
  const char* name;
  bool full;
  std::vector<double> factors;  // game seconds per wall second
  std::vector<double> frameMicros;
  std::string lines;  // the run lines of the last launch
};

Mode gModes[2] = {{"headless (default)", false, {}, {}, {}}, {"--full-simulation", true, {}, {}, {}}};

std::string RunLines(const std::string& output) {
  std::string lines;
  size_t at = 0;
  while ((at = output.find("run ", at)) != std::string::npos) {
    if (at > 0 && output[at - 1] != '\n') {
      ++at;
      continue;
    }
    const size_t end = output.find('\n', at);
    lines += output.substr(at, end - at) + "\n";
    at = end;
  }
  return lines;
}

// One launch; false when the game failed or printed no frame count.
bool Play(Mode& mode) {
  const std::filesystem::path& scratch = bench_support::Scratch("slabway-bot");
  const std::filesystem::path data = scratch / (mode.full ? "full" : "quick");
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  std::vector<std::string> arguments = {"--headless", "--autoplay", "--runs",     std::to_string(kRuns), "--mute",
                                        "--seed",     "7",          "--data-dir", data.string()};
  if (mode.full) arguments.push_back("--full-simulation");
  const bench_support::Launched run = bench_support::LaunchGame(SLABWAY_BINARY, arguments, scratch / "out.txt");
  unsigned long long frames = 0;
  double gameSeconds = 0;
  const size_t at = run.output.find("slabway: ran ");
  if (run.milliseconds < 0 || at == std::string::npos ||
      std::sscanf(run.output.c_str() + at, "slabway: ran %llu frames (%lf s", &frames, &gameSeconds) != 2 ||
      frames == 0)
    return false;
  mode.factors.push_back(gameSeconds / (run.milliseconds / 1000.0));
  mode.frameMicros.push_back(run.milliseconds * 1000.0 / static_cast<double>(frames));
  mode.lines = RunLines(run.output);
  return true;
}

void BM_BotTenRuns(benchmark::State& state) {
  for (Mode& m : gModes) {
    m.factors.clear();
    m.frameMicros.clear();
  }
  for (auto _ : state) {
    for (Mode& m : gModes) {
      if (!Play(m)) {
        state.SkipWithError("the game did not play its runs");
        return;
      }
    }
  }
}
BENCHMARK(BM_BotTenRuns)->Iterations(kLaunches)->Unit(benchmark::kMillisecond);

void PrintSummary() {
  if (gModes[0].factors.empty()) return;
  std::printf("\nslabway --headless --autoplay --runs %d, exec -> exit, %d launches per mode, taking turns:\n", kRuns,
              kLaunches);
  std::printf("%-22s %14s %12s %14s\n", "", "median x real", "min x real", "us per frame");
  for (const Mode& m : gModes)
    std::printf("%-22s %14.0f %12.0f %14.1f\n", m.name, Median(m.factors),
                *std::min_element(m.factors.begin(), m.factors.end()), Median(m.frameMicros));
  std::printf("headless / full simulation: %.2f\n", Median(gModes[0].factors) / Median(gModes[1].factors));
  std::printf("run lines of the two modes: %s\n", gModes[0].lines == gModes[1].lines ? "the same" : "DIFFERENT");
  for (const Mode& m : gModes) {
    const double median = Median(m.factors);
    std::printf("target: %s autoplay >= %.0fx real time: median %.0fx %s\n", m.name, kTarget, median,
                median >= kTarget ? "met" : "MISSED");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench_support::RunBenchmarks(argc, argv)) return 1;
  PrintSummary();
  std::error_code ec;
  std::filesystem::remove_all(bench_support::Scratch("slabway-bot"), ec);
  return 0;
}
