#pragma once

// Order statistics for the figures the benchmarks print.

#include <algorithm>
#include <vector>

namespace bench_support {

/// The nearest-rank percentile `p` (0..1) of `v`; 0 for none.
inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

inline double Median(const std::vector<double>& v) { return Percentile(v, 0.5); }

}  // namespace bench_support
