/*
 * Collects per-frame timings in three parallel vectors and sorts a copy of one for each percentile
 * printed, so recording stays cheap and the cost falls on Print.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cstdio>

namespace vesk {

void FrameStats::Add(double simulationMs, double drawingMs, double frameMs) {
  sim_.push_back(simulationMs);
  draw_.push_back(drawingMs);
  frame_.push_back(frameMs);
}

double FrameStats::Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Adding 0.5 before the cast rounds to the nearest index: ten values at p = 90 give 8.1, so
  // index 8, the ninth smallest.
  size_t i = static_cast<size_t>(
      std::clamp(p / 100.0 * static_cast<double>(v.size() - 1), 0.0, static_cast<double>(v.size() - 1)) +
      0.5);
  return v[std::min(i, v.size() - 1)];
}

void FrameStats::Print() const {
  std::printf("  frame      median %6.2f ms  p90 %6.2f  p99 %6.2f  max %6.2f\n", Percentile(frame_, 50),
              Percentile(frame_, 90), Percentile(frame_, 99), Percentile(frame_, 100));
  std::printf("  simulation median %6.2f ms  p99 %6.2f\n", Percentile(sim_, 50), Percentile(sim_, 99));
  std::printf("  drawing    median %6.2f ms  p99 %6.2f\n", Percentile(draw_, 50), Percentile(draw_, 99));
}

}  // namespace vesk
