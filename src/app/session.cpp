/*
 * Takes one game session from start-up to its saved results. The calls build on one another:
 * SetUpEngine reads the bindings that Begin hands to the world, OpenOutputs opens the trace whose
 * presence makes Begin silence the console, and LoadScene needs the world and the scene name found
 * before it. After that, EndFrame reads the watches and writes one trace line for each frame, and
 * Finish closes the trace and saves the preferences.
 */
#include "app/session.h"

#include <cstdio>
#include <map>
#include <type_traits>
#include <utility>
#include <variant>

#include "app/commands.h"
#include "app/setup.h"
#include "platform/core/asset.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/io/prefs.h"
#include "platform/math/random.h"

namespace vesk {

// The sink's callback holds this, so the object must stay where it is, and the destructor has to
// remove the sink.
SessionLog::SessionLog(bool echoOff) : echoOff_(echoOff) {
  sink_ = Log::AddSink([this](const LogEntry& e) {
    lines_.push_back(e);
    if (e.level == LogLevel::Warning) ++warnings_;
    if (e.level == LogLevel::Error) ++errors_;
  });
  if (echoOff_) Log::SetEcho(false);
}

SessionLog::~SessionLog() {
  Log::RemoveSink(sink_);
  if (echoOff_) Log::SetEcho(true);
}

Session::Session(std::string command, const SessionOptions& options)
    : command_(std::move(command)), options_(options) {}

Session::~Session() {
  // Explicit resets fix the order, so anything the world logs while it is torn down still reaches
  // the capture.
  phone_.reset();
  world_.reset();
  capture_.reset();
}

int Session::Fail(int code, const std::string& message) const {
  std::fprintf(stderr, "vesk %s: %s\n", command_.c_str(), message.c_str());
  return code;
}

int Session::SetUpEngine() {
  std::string error;
  // The bindings are checked second because their path depends on the assets root set by the first
  // call.
  if (!vesk::SetUpEngine(options_.assets, options_.prefs, error) || !CheckInputBindings(error, &bindings_))
    return Fail(kExitBadFile, error);
  Random::InitState(options_.seed);
  return kExitOk;
}

int Session::ResolveScene() {
  std::string error;
  if (!ResolveSceneArgument(options_.scene, sceneName_, error)) return Fail(kExitBadFile, error);
  return kExitOk;
}

int Session::OpenOutputs(const std::vector<std::pair<std::string, std::string>>& more) {
  std::string error;
  // An empty path means that output was not asked for.
  for (const auto& [path, what] : more)
    if (!path.empty() && !CheckOutputPath(path, what, error)) return Fail(kExitBadArguments, error);
  if (!options_.screenshot.empty() && !CheckOutputPath(options_.screenshot, "the screenshot", error))
    return Fail(kExitBadArguments, error);
  if (!options_.trace.empty()) {
    trace_ = std::make_unique<OutputFile>();
    if (!trace_->Open(options_.trace, "the trace file", error)) {
      // Dropping the file that failed to open makes tracing() false and keeps Finish from trying
      // to finish it.
      trace_.reset();
      return Fail(kExitBadArguments, error);
    }
  }
  return kExitOk;
}

World& Session::Begin() {
  // Capturing before the world exists also catches the lines logged while it is built. The echo
  // goes off only when there is a trace.
  capture_ = std::make_unique<SessionLog>(trace_ != nullptr);
  world_.emplace();
  // The bindings were read, and found sound, when the engine was set up.
  if (bindings_)
    if (auto* input = world_->GetSubsystem<InputSystem>())
      input->UseBindingsFrom(Assets::FullPath("input.json"), std::move(*bindings_));
  // A moved-from optional still holds a value, so it is emptied here.
  bindings_.reset();
  std::string error;
  for (const auto& w : options_.watches) {
    WatchPath p;
    WatchPath::Parse(w, p, error);
    watches_.push_back(p);
  }
  // From here on values_ matches watches_ index by index.
  values_.resize(watches_.size());
  return *world_;
}

int Session::LoadScene() {
  phone_.emplace(*world_, options_.mobile);
  std::string error;
  if (!world_->LoadSceneNow(sceneName_, &error)) return Fail(kExitBadFile, error);
  // Until a frame has run (--frames 0), the watches show the scene as it loaded.
  for (size_t i = 0; i < watches_.size(); ++i) values_[i] = ReadWatch(watches_[i]);
  return kExitOk;
}

// A watch that reads null is kept in a set, so it is reported once however many frames it missed.
// The frame's log lines are cleared last, after the trace has used them, and also without a trace,
// so they do not pile up.
void Session::EndFrame(long frameNumber) {
  for (size_t i = 0; i < watches_.size(); ++i) {
    values_[i] = ReadWatch(watches_[i]);
    if (values_[i].isNull()) unresolved_.insert(watches_[i].text);
  }
  if (trace_) {
    Value values = Value::MakeObject();
    for (size_t i = 0; i < watches_.size(); ++i) values.Set(watches_[i].text, values_[i]);
    trace_->Write(
        TraceLine(frameNumber, world_->activeScene().name(), std::move(values), capture_->frameLines()) +
        "\n");
  }
  capture_->ClearFrame();
}

int Session::Finish(int exitCode) {
  std::string error;
  // A trace that cannot be finished replaces whatever exit code was passed in, but the preferences
  // are still saved.
  if (trace_ && !trace_->Finish(error)) exitCode = Fail(kExitFailure, error);
  if (capture_ && trace_) Log::SetEcho(true);
  Prefs::Save();
  return exitCode;
}

void Session::ReportUnresolvedWatches() const {
  for (const auto& u : unresolved_)
    std::fprintf(stderr, "vesk %s: watch %s resolved to nothing on some frames (read as null)\n",
                 command_.c_str(), u.c_str());
}

}  // namespace vesk
