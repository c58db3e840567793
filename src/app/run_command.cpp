// `vesk run`: a scene headless and deterministic, with scripted input.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/arguments.h"
#include "app/commands.h"
#include "app/hud_report.h"
#include "app/phone_mode.h"
#include "app/script.h"
#include "app/setup.h"
#include "app/tour_report.h"
#include "app/watch.h"
#include "platform/core/log.h"
#include "platform/core/output_file.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/key_code.h"
#include "platform/input/scripted_input_device.h"
#include "platform/io/prefs.h"
#include "platform/io/scene_file.h"
#include "platform/math/random.h"
#include "platform/render/offscreen_renderer.h"

namespace vesk {
namespace {

struct RunOptions : SessionOptions {
  std::string script;
  double seconds = 10;
  long frames = -1;
  double dt = 1.0 / 60.0;
  double screenshotAt = -1;  // real seconds; below 0: after the last frame
  bool keepGoing = false;    // a failed script step does not change the exit status
};

int ParseRunOptions(const std::vector<std::string>& args, RunOptions& o) {
  ArgumentReader r("run", args);
  bool sawSeconds = false, sawFrames = false;
  std::string a;
  double d = 0;
  while (r.Next(a)) {
    if (a == "--script") {
      if (int rc = r.PathValue(a, "a file", o.script); rc != kExitOk) return rc;
    } else if (a == "--seconds") {
      if (!r.Number(d) || d < 0) return r.Refuse("--seconds needs a number of seconds (0 or more)");
      o.seconds = d;
      sawSeconds = true;
    } else if (a == "--frames") {
      if (!r.Whole(0, 1e9, d)) return r.Refuse("--frames needs a whole number of frames (0 or more)");
      o.frames = static_cast<long>(d);
      sawFrames = true;
    } else if (a == "--dt") {
      if (!r.Number(d) || d <= 0 || d > 10)
        return r.Refuse("--dt needs a frame time in seconds (above 0, at most 10)");
      o.dt = d;
    } else if (a == "--keep-going") {
      o.keepGoing = true;
    } else if (a == "--screenshot-at") {
      if (!r.Number(d) || d < 0) return r.Refuse("--screenshot-at needs a time in seconds (0 or more)");
      o.screenshotAt = d;
    } else if (int rc = r.Shared(a, o); rc != kExitOk) {
      return rc;
    }
  }
  if (sawSeconds && sawFrames) return r.Refuse("give --seconds or --frames, not both");
  if (o.screenshotAt >= 0 && o.screenshot.empty()) return r.Refuse("--screenshot-at needs --screenshot FILE");
  if (!sawFrames) {
    const double frames = std::ceil(o.seconds / o.dt - 1e-9);
    if (frames > 1e9) return r.Refuse("--seconds and --dt ask for more than 1000000000 frames");
    o.frames = static_cast<long>(frames);
  }
  return kExitOk;
}

// Script steps that act on the scene rather than on input.
bool ApplyToolStep(World& world, const ScriptStep& st, std::string& error) {
  switch (st.verb) {
    case ScriptStep::Verb::Set:
      return WriteWatch(st.path, st.argument, error);
    case ScriptStep::Verb::Call: {
      WatchPath target = st.path;
      GameObject* go = target.objectPath == "*" ? nullptr : FindObjectByPath(target.objectPath);
      const TypeInfo* type = TypeRegistry::Find(target.component);
      Component* c = nullptr;
      if (type && target.objectPath == "*") {
        for (const auto& o : world.activeScene().objects())
          if ((c = o->GetComponent(*type))) break;
      } else if (type && go) {
        c = go->GetComponent(*type);
      }
      if (!c) {
        error = "call " + st.path.text + ": no " + target.component + " at \"" + target.objectPath + "\"";
        return false;
      }
      return World::CallByName(*c, st.method, st.argument);
    }
    case ScriptStep::Verb::Load:
      world.RequestSceneLoad(st.name);
      return true;
    default:
      return true;
  }
}

}  // namespace

int RunCommand(const std::vector<std::string>& args) {
  RunOptions o;
  if (int rc = ParseRunOptions(args, o); rc != kExitOk) return rc;

  std::string error;
  if (!SetUpEngine(o.assets, o.prefs, error) || !CheckInputBindings(error)) {
    std::fprintf(stderr, "vesk run: %s\n", error.c_str());
    return kExitBadFile;
  }
  Random::InitState(o.seed);

  Script script;
  if (!o.script.empty() && !Script::Load(o.script, script, error)) {
    std::fprintf(stderr, "vesk run: %s\n", error.c_str());
    return kExitBadFile;
  }
  std::string sceneName;
  if (!ResolveSceneArgument(o.scene, sceneName, error)) {
    std::fprintf(stderr, "vesk run: %s\n", error.c_str());
    return kExitBadFile;
  }

  // Log lines of each frame go to the trace; the counts to the summary.
  std::vector<LogEntry> frameLog;
  int warnings = 0, errors = 0;
  int sink = Log::AddSink([&](const LogEntry& e) {
    frameLog.push_back(e);
    if (e.level == LogLevel::Warning) ++warnings;
    if (e.level == LogLevel::Error) ++errors;
  });
  struct SinkGuard {
    int id;
    ~SinkGuard() { Log::RemoveSink(id); }
  } guard{sink};

  // Output files are checked before anything plays: a run is not made for a file it cannot keep.
  std::unique_ptr<OutputFile> trace;
  if (!o.trace.empty()) {
    trace = std::make_unique<OutputFile>();
    if (!trace->Open(o.trace, "the trace file", error)) {
      std::fprintf(stderr, "vesk run: %s\n", error.c_str());
      return kExitBadArguments;
    }
    Log::SetEcho(false);
  }
  if (!o.screenshot.empty() && !CheckOutputPath(o.screenshot, "the screenshot", error)) {
    std::fprintf(stderr, "vesk run: %s\n", error.c_str());
    return kExitBadArguments;
  }

  World world;
  auto* input = world.GetSubsystem<InputSystem>();
  auto ownedDevice = std::make_unique<ScriptedInputDevice>();
  ScriptedInputDevice* device = ownedDevice.get();
  if (input) input->SetDevice(std::move(ownedDevice));

  PhoneMode phoneMode(world, o.mobile);
  if (!world.LoadSceneNow(sceneName, &error)) {
    std::fprintf(stderr, "vesk run: %s\n", error.c_str());
    return kExitBadFile;
  }

  std::vector<WatchPath> watches;
  for (const auto& w : o.watches) {
    WatchPath p;
    WatchPath::Parse(w, p, error);
    watches.push_back(p);
  }
  TourReport report;
  HudReport hudReport;
  std::set<std::string> unresolved;
  // Until a frame has run (--frames 0), the summary shows the scene as it loaded.
  std::map<std::string, Value> finalValues;
  for (const auto& w : watches) finalValues[w.text] = ReadWatch(w);

  // A pending UI tap: pointer up on the frame after its down.
  struct PendingTap {
    int id;
    float x, y;
  };
  std::vector<PendingTap> tapsToRelease;
  int nextTapPointer = 1000;

  // The picture goes through the window's renderer, off screen.
  std::unique_ptr<OffscreenRenderer> camera;
  bool shotTaken = false;
  auto takeShot = [&] {
    shotTaken = true;
    std::string shotError;
    if (!camera) camera = OffscreenRenderer::Open(shotError);
    if (!camera || !camera->SaveScreenshot(o.screenshot, shotError)) {
      std::fprintf(stderr, "vesk run: screenshot %s: %s\n", o.screenshot.c_str(), shotError.c_str());
      return false;
    }
    return true;
  };

  // The steps in the order they fall due (file order within a frame), walked
  // by a cursor, so a long script costs nothing on the frames between its steps.
  std::vector<DueStep> schedule = ScheduleSteps(script, o.dt, o.frames);
  if (!CheckStepsPerFrame(o.script, schedule, error)) {
    std::fprintf(stderr, "vesk run: %s\n", error.c_str());
    return kExitBadFile;
  }
  size_t nextStep = 0;
  int exitCode = kExitOk;
  int failedSteps = 0;
  bool quit = false;
  long frame = 0;
  for (; frame < o.frames; ++frame) {
    for (const auto& t : tapsToRelease) device->SetPointer(t.id, PointerPhase::Up, t.x, t.y);
    tapsToRelease.clear();
    // Steps apply at the start of the first frame whose start time reaches them, in file order.
    for (; nextStep < schedule.size() && schedule[nextStep].frame <= frame; ++nextStep) {
      const ScriptStep& st = *schedule[nextStep].step;
      switch (st.verb) {
        case ScriptStep::Verb::Button:
          device->SetButton(st.name, st.down);
          break;
        case ScriptStep::Verb::Axis:
          device->SetAxis(st.name, st.value);
          break;
        case ScriptStep::Verb::Key:
          device->SetKey(*KeyCodeFromName(st.name), st.down);
          break;
        case ScriptStep::Verb::Mouse:
          if (st.relative)
            device->MoveMouse(st.x, st.y);
          else
            device->SetMousePosition(st.x, st.y);
          break;
        case ScriptStep::Verb::Scroll:
          device->Scroll(st.value);
          break;
        case ScriptStep::Verb::Pause:
          device->LoseFocus();
          break;
        case ScriptStep::Verb::Gamepad:
          device->SetGamepadAxis(static_cast<GamepadAxis>(st.gamepadAxis), st.value);
          break;
        case ScriptStep::Verb::Pointer:
          device->SetPointer(st.pointerId,
                             st.pointerPhase == 0   ? PointerPhase::Down
                             : st.pointerPhase == 1 ? PointerPhase::Move
                                                    : PointerPhase::Up,
                             st.x, st.y);
          break;
        case ScriptStep::Verb::Tap: {
          Vector2 centre;
          if (!ScreenCentreOfUI(st.name, centre)) {
            Log::Error("script step " + std::to_string(st.index) + ": no UI element at \"" + st.name +
                       "\" to tap");
            ++failedSteps;
            break;
          }
          int id = nextTapPointer++;
          device->SetPointer(id, PointerPhase::Down, centre.x, centre.y);
          tapsToRelease.push_back({id, centre.x, centre.y});
          break;
        }
        default: {
          std::string stepError;
          if (!ApplyToolStep(world, st, stepError)) {
            ++failedSteps;
            // A refused call has logged its own reason; the others are named here.
            if (!stepError.empty()) Log::Error("script step " + std::to_string(st.index) + ": " + stepError);
          }
        }
      }
    }
    long frameNumber = Time::frameCount();
    world.Tick(static_cast<float>(o.dt));
    report.Sample(world);
    hudReport.Sample();

    Value values = Value::MakeObject();
    for (const auto& w : watches) {
      Value v = ReadWatch(w);
      if (v.isNull()) unresolved.insert(w.text);
      values.Set(w.text, v);
      finalValues[w.text] = v;
    }
    if (trace)
      trace->Write(TraceLine(frameNumber, world.activeScene().name(), std::move(values), frameLog) + "\n");
    frameLog.clear();
    if (!o.screenshot.empty() && !shotTaken && o.screenshotAt >= 0 &&
        (frame + 1) * o.dt >= o.screenshotAt - 1e-9 && !takeShot())
      exitCode = kExitFailure;
    if (world.quitRequested()) {
      quit = true;
      ++frame;
      break;
    }
  }
  if (!o.screenshot.empty() && !shotTaken && !takeShot()) exitCode = kExitFailure;
  camera.reset();
  if (trace) {
    if (!trace->Finish(error)) {
      std::fprintf(stderr, "vesk run: %s\n", error.c_str());
      exitCode = kExitFailure;
    }
    Log::SetEcho(true);
  }
  Prefs::Save();

  if (!trace) {
    std::printf("scene %s: %ld frames, %.3f s of game time\n", world.activeScene().name().c_str(), frame,
                Time::timeAsDouble());
    for (const auto& w : watches)
      std::printf("  %s = %s\n", w.text.c_str(), finalValues[w.text].ToJson().c_str());
    report.Print(world);
    hudReport.Print();
    std::printf("warnings: %d, errors: %d\n", warnings, errors);
  }
  for (const auto& u : unresolved)
    std::fprintf(stderr, "vesk run: watch %s resolved to nothing on some frames (read as null)\n", u.c_str());
  if (quit) std::printf("the scene asked to quit after %ld frames\n", frame);
  if (failedSteps) {
    std::fprintf(stderr, "vesk run: %d script step%s failed%s\n", failedSteps, failedSteps == 1 ? "" : "s",
                 o.keepGoing ? " (--keep-going: exit status 0)" : "");
    if (exitCode == kExitOk && !o.keepGoing) exitCode = kExitScriptStep;
  }
  return exitCode;
}

}  // namespace vesk
