// Frame times of the booted game while its online services wait on a slow server, next to the same
// frames with no server configured. The server holds every answer for a second: the config fetch and
// the event uploads (the first of which it fails, so the uploader retries) are in flight for dozens of
// frames, and their answers are applied during the measurement. Frames are paced at 60 per second of
// wall time, as a device runs them, through the boot screen and its hand-over to the main screen.
// The services work on their own threads, so the two columns should match; a frame that waited on
// the network would show in the longest frame.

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

#include "bench/BenchMain.h"
#include "bench/Stats.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "tests/support/game/GameWorld.h"

using bench_support::Percentile;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMeasuredFrames = 240;  // 4 s: past the boot screen's hand-over at 3.3 s
constexpr auto kFramePace = std::chrono::microseconds(16667);
constexpr auto kServerDelay = std::chrono::seconds(1);

// Answers /config and /events after kServerDelay (or when stopped); fails the first upload.
struct SlowServer {
  httplib::Server http;
  std::atomic<bool> stopping{false};
  std::atomic<int> configRequests{0};
  std::atomic<int> uploads{0};
  int port = 0;
  std::thread thread;

  void Wait() const {
    const auto end = Clock::now() + kServerDelay;
    while (!stopping && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  SlowServer() {
    http.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
      ++configRequests;
      Wait();
      res.set_content(R"({"advertisement": "[]"})", "application/json");
    });
    http.Post("/events", [this](const httplib::Request&, httplib::Response& res) {
      Wait();
      if (++uploads == 1) res.status = 503;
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

struct Measured {
  std::vector<double> ms;       // every frame
  int framesWhileFetching = 0;  // before the fetch's answer was handled
};

Measured FrameTimes(bool slowServer) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("slabway-services-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  std::unique_ptr<SlowServer> server;
  if (slowServer) {
    server = std::make_unique<SlowServer>();
    const std::string origin = "http://127.0.0.1:" + std::to_string(server->port);
    std::ofstream(data / "services.json") << R"({"remote_config_url": ")" << origin << R"(/config", )"
                                          << R"("analytics_url": ")" << origin << R"(/events", )"
                                          << R"("timeout_seconds": 5, "retry_seconds": 0.2})";
  }
  Measured out;
  engine::Log::SetEchoToStderr(false);
  {
    engine::LogCapture log;
    testing_support::GameWorld world(engine::Settings::Open(data));
    world.Boot();  // the start-up frame
    const auto start = Clock::now();
    for (int i = 0; i < kMeasuredFrames; ++i) {
      std::this_thread::sleep_until(start + i * kFramePace);
      const auto begin = Clock::now();
      world.Frame();
      out.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
      if (log.Count(engine::LogLevel::Info, "获取到数据") == 0) ++out.framesWhileFetching;
    }
    if (server) {
      if (server->configRequests != 1 ||
          log.Count(engine::LogLevel::Info, "收到数据 advertisement: {\"remoteConfigDatas\":[]}") != 1)
        throw std::runtime_error("the served value was not applied while the frames were measured");
      if (server->uploads < 2) throw std::runtime_error("the uploads were not retried while the frames were measured");
    }
  }
  engine::Log::SetEchoToStderr(true);
  std::filesystem::remove_all(data);
  return out;
}

Measured gOffline, gSlow;

void Measure(benchmark::State& state, bool slow, Measured& out) {
  out = FrameTimes(slow);
  size_t i = 0;
  for (auto _ : state) state.SetIterationTime(out.ms[i++ % out.ms.size()] / 1000.0);
}

void BM_FrameNoServer(benchmark::State& state) { Measure(state, false, gOffline); }
void BM_FrameWithASlowServer(benchmark::State& state) { Measure(state, true, gSlow); }
BENCHMARK(BM_FrameNoServer)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);
BENCHMARK(BM_FrameWithASlowServer)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

}  // namespace

int main(int argc, char** argv) {
  if (!bench_support::RunBenchmarks(argc, argv)) return 1;
  if (gOffline.ms.empty() || gSlow.ms.empty()) return 0;
  const auto& a = gOffline.ms;
  const auto& b = gSlow.ms;
  std::printf("\n%d frames paced at 60/s; the server holds each answer %lld ms\n", kMeasuredFrames,
              static_cast<long long>(std::chrono::milliseconds(kServerDelay).count()));
  std::printf("%-34s %12s %12s\n", "", "no server", "slow server");
  std::printf("%-34s %12.3f %12.3f\n", "median frame (ms)", Percentile(a, 0.5), Percentile(b, 0.5));
  std::printf("%-34s %12.3f %12.3f\n", "95th percentile (ms)", Percentile(a, 0.95), Percentile(b, 0.95));
  std::printf("%-34s %12.3f %12.3f\n", "longest frame (ms)", Percentile(a, 1.0), Percentile(b, 1.0));
  std::printf("%-34s %12s %12d\n", "frames run while the fetch waited", "-", gSlow.framesWhileFetching);
  std::printf("ratio of medians (slow / none): %.2f\n", Percentile(b, 0.5) / Percentile(a, 0.5));
  return 0;
}
