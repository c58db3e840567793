// What the run summary costs a `vesk run` frame on the shipped Playground: its sections read the
// play tally and their typed components after each frame (no scene scan), so a frame's sample
// stays well under a microsecond. The world's own frame is not in the figure.
#include <benchmark/benchmark.h>

#include "app/run_summary.h"
#include "game/shipped_playground.h"

namespace vesk::bench {
namespace {

void BM_RunSummarySample(benchmark::State& state) {
  ShippedPlayground playground(120);
  RunSummary summary(playground.world);
  for (int i = 0; i < 60; ++i) {
    playground.world.Tick(kDt);
    summary.Sample();
  }
  for (auto _ : state) {
    summary.Sample();
    benchmark::ClobberMemory();
  }
  state.SetLabel("per frame");
}
BENCHMARK(BM_RunSummarySample)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace vesk::bench

BENCHMARK_MAIN();
