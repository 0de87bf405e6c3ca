// Frame times of the booted game while its remote-config fetch is held up by a slow server,
// next to the same frames with no server configured. The fetch runs on the service's worker,
// so the two should match; a frame that waited on the network would show in the maximum.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings/Settings.h"
#include "tests/support/game/GameWorld.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMeasuredFrames = 300;
constexpr auto kServerDelay = std::chrono::seconds(10);

// Answers /config after kServerDelay (or when stopped).
struct SlowServer {
  httplib::Server http;
  std::atomic<bool> stopping{false};
  std::atomic<int> waiting{0};
  int port = 0;
  std::thread thread;
  SlowServer() {
    http.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
      ++waiting;
      const auto end = Clock::now() + kServerDelay;
      while (!stopping && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      res.set_content(R"({"advertisement": "[]"})", "application/json");
    });
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
  }
  ~SlowServer() {
    stopping = true;
    http.stop();
    thread.join();
  }
};

std::vector<double> FrameTimes(bool slowServer) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("slabway-services-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  std::unique_ptr<SlowServer> server;
  if (slowServer) {
    server = std::make_unique<SlowServer>();
    std::ofstream(data / "services.json")
        << R"({"remote_config_url": "http://127.0.0.1:)" << server->port << R"(/config", "timeout_seconds": 30})";
  }
  std::vector<double> ms;
  {
    testing_support::GameWorld world(engine::Settings::Open(data));
    world.Boot();  // the start-up frame
    if (server)
      while (server->waiting == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int i = 0; i < kMeasuredFrames; ++i) {
      const auto start = Clock::now();
      world.Frame();
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    if (server && server->waiting != 1) throw std::runtime_error("the fetch was not in flight");
  }
  std::filesystem::remove_all(data);
  return ms;
}

double Percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

std::vector<double> gOffline, gSlow;

void Measure(benchmark::State& state, bool slow, std::vector<double>& out) {
  out = FrameTimes(slow);
  size_t i = 0;
  for (auto _ : state) state.SetIterationTime(out[i++ % out.size()] / 1000.0);
}

void BM_FrameNoServer(benchmark::State& state) { Measure(state, false, gOffline); }
void BM_FrameWhileASlowFetchIsInFlight(benchmark::State& state) { Measure(state, true, gSlow); }
BENCHMARK(BM_FrameNoServer)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);
BENCHMARK(BM_FrameWhileASlowFetchIsInFlight)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gOffline.empty() || gSlow.empty()) return 0;
  std::printf("\n%-34s %12s %12s\n", "", "no server", "slow fetch");
  std::printf("%-34s %12.3f %12.3f\n", "median frame (ms)", Percentile(gOffline, 0.5), Percentile(gSlow, 0.5));
  std::printf("%-34s %12.3f %12.3f\n", "95th percentile (ms)", Percentile(gOffline, 0.95), Percentile(gSlow, 0.95));
  std::printf("%-34s %12.3f %12.3f\n", "longest frame (ms)", Percentile(gOffline, 1.0), Percentile(gSlow, 1.0));
  std::printf("ratio of medians (slow / none): %.2f\n", Percentile(gSlow, 0.5) / Percentile(gOffline, 0.5));
  return 0;
}
