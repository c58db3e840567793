#pragma once
// The timings of a windowed session's frames (simulation, drawing, whole frame), kept to give
// the benchmark's medians and percentiles at the end.
#include <vector>

namespace vesk {

class FrameStats {
 public:
  void Add(double simulationMs, double drawingMs, double frameMs);
  /// The last frame's whole time (0 before the first).
  double lastFrameMs() const { return frame_.empty() ? 0 : frame_.back(); }
  double lastDrawingMs() const { return draw_.empty() ? 0 : draw_.back(); }
  /// Prints the benchmark's figure lines (frame, simulation, drawing).
  void Print() const;

  /// The value below which `p` percent of `values` lie (nearest rank; 0 for none).
  static double Percentile(std::vector<double> values, double p);

 private:
  std::vector<double> sim_, draw_, frame_;
};

}  // namespace vesk
