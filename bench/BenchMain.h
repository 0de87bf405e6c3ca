#pragma once

// What every benchmark program's main does before it prints its figures next to
// their targets: Google Benchmark's own runs.

#include <benchmark/benchmark.h>

namespace bench_support {

/// Runs the benchmarks the command line selects; false, having said why, for an
/// argument Google Benchmark does not know.
inline bool RunBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}

}  // namespace bench_support
