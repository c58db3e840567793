// Reading the data files the Playground needs at start-up: the scene, every
// template it names (and those they name), the animation clips and
// controllers, the project settings and the input bindings. Parsing alone
// (the texts already in memory) and reading from the disk, as MB/s and
// microseconds per file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/value.h"

namespace {

using namespace vesk;

const std::string kAssets = VESK_SOURCE_DIR "/assets/";

// Every string ending in ".json" in `v` names another data file.
void CollectReferences(const Value& v, std::vector<std::string>& out) {
  if (v.isString()) {
    const std::string& s = v.asString();
    if (s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0) out.push_back(s);
  } else if (v.isArray()) {
    for (const Value& e : v.asArray()) CollectReferences(e, out);
  } else if (v.isObject()) {
    for (const auto& m : v.asObject()) CollectReferences(m.second, out);
  }
}

struct StartUpFiles {
  std::vector<std::string> paths;
  std::vector<std::string> texts;
  size_t bytes = 0;
  std::string error;
};

// The start-up set: the scene and what it names, followed file by file, then
// the clips of animation/ and the two settings files.
const StartUpFiles& Files() {
  static const StartUpFiles files = [] {
    StartUpFiles f;
    std::set<std::string> seen;
    std::vector<std::string> pending = {"project.json", "input.json", "scenes/Playground.json"};
    for (const auto& e : std::filesystem::directory_iterator(kAssets + "animation"))
      if (e.path().extension() == ".json") pending.push_back("animation/" + e.path().filename().string());
    while (!pending.empty()) {
      const std::string name = pending.back();
      pending.pop_back();
      if (!seen.insert(name).second) continue;
      std::string text, error;
      Value v;
      if (!ReadFileText(kAssets + name, text, error) || !ParseJson(text, v, error)) {
        f.error = name + ": " + error;
        return f;
      }
      CollectReferences(v, pending);
      f.paths.push_back(kAssets + name);
      f.bytes += text.size();
      f.texts.push_back(std::move(text));
    }
    return f;
  }();
  return files;
}

bool Ready(benchmark::State& state, const StartUpFiles& f) {
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return false;
  }
  if (f.paths.size() < 40) {
    state.SkipWithError("the Playground names fewer data files than it ships with");
    return false;
  }
  return true;
}

void Report(benchmark::State& state, const StartUpFiles& f) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes));
  state.counters["files"] = static_cast<double>(f.paths.size());
  state.counters["per_file"] =
      benchmark::Counter(static_cast<double>(f.paths.size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(std::to_string(f.paths.size()) + " files, " + std::to_string(f.bytes / 1024) + " KB");
}

// Parsing the texts into Values.
void BM_ParseStartUpFiles(benchmark::State& state) {
  const StartUpFiles& f = Files();
  if (!Ready(state, f)) return;
  for (auto _ : state) {
    for (const std::string& text : f.texts) {
      Value v;
      std::string error;
      if (!ParseJson(text, v, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      benchmark::DoNotOptimize(v);
    }
  }
  Report(state, f);
}
BENCHMARK(BM_ParseStartUpFiles)->Unit(benchmark::kMicrosecond);

// Reading each file from the disk (the page cache, after the first run) and parsing it.
void BM_ReadStartUpFiles(benchmark::State& state) {
  const StartUpFiles& f = Files();
  if (!Ready(state, f)) return;
  for (auto _ : state) {
    for (const std::string& path : f.paths) {
      Value v;
      std::string error;
      if (!ReadJsonFile(path, v, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      benchmark::DoNotOptimize(v);
    }
  }
  Report(state, f);
}
BENCHMARK(BM_ReadStartUpFiles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
