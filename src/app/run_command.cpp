// `vesk run`: a scene headless and deterministic, with scripted input.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/arguments.h"
#include "app/commands.h"
#include "app/phone_mode.h"
#include "app/run_summary.h"
#include "app/script.h"
#include "app/script_player.h"
#include "app/session.h"
#include "platform/audio/audio_subsystem.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "platform/render/offscreen_renderer.h"

namespace vesk {
namespace {

// ParseRunOptions turns `seconds` into `frames` unless --frames was given, so once it succeeds
// `frames` is 0 or more and alone sets the length of the run.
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
  // Both checks wait until the arguments are read, so they hold whichever order the options come
  // in.
  if (sawSeconds && sawFrames) return r.Refuse("give --seconds or --frames, not both");
  if (o.screenshotAt >= 0 && o.screenshot.empty()) return r.Refuse("--screenshot-at needs --screenshot FILE");
  if (!sawFrames) {
    // Rounds up so that a part frame is still played: 1 s at --dt 0.3 is 3.33, so 4 frames. Taking
    // off 1e-9 first stops a quotient that rounding left just above a whole number from adding a
    // frame.
    const double frames = std::ceil(o.seconds / o.dt - 1e-9);
    if (frames > 1e9) return r.Refuse("--seconds and --dt ask for more than 1000000000 frames");
    o.frames = static_cast<long>(frames);
  }
  return kExitOk;
}

// The picture of a headless run, through the window's renderer off screen, taken once.
class RunCamera {
 public:
  RunCamera(const std::string& path, bool debugView) : path_(path), debugView_(debugView) {}
  bool wanted() const { return !path_.empty() && !taken_; }
  /// False after printing why the picture could not be kept.
  bool Take() {
    // Set before the attempt, so a failed picture is reported once and not tried again on later
    // frames or after the loop.
    taken_ = true;
    std::string error;
    // The renderer is opened at the first picture, so a run without one does not need it. A
    // failure to open and a failure to save share the message below through `error`.
    if (!camera_ && (camera_ = OffscreenRenderer::Open(error))) camera_->SetDebugView(debugView_);
    if (!camera_ || !camera_->SaveScreenshot(path_, error)) {
      std::fprintf(stderr, "vesk run: screenshot %s: %s\n", path_.c_str(), error.c_str());
      return false;
    }
    return true;
  }
  void Close() { camera_.reset(); }

 private:
  // A reference, so the string must outlive the camera; RunCommand passes its own options,
  // declared earlier.
  const std::string& path_;
  bool debugView_;
  std::unique_ptr<OffscreenRenderer> camera_;
  bool taken_ = false;
};

void PrintSummary(const Session& session, World& world, long frames, const RunSummary& summary) {
  std::printf("scene %s: %ld frames, %.3f s of game time\n", world.activeScene().name().c_str(), frames,
              Time::timeAsDouble());
  for (size_t i = 0; i < session.watches().size(); ++i)
    std::printf("  %s = %s\n", session.watches()[i].text.c_str(), session.watchValues()[i].ToJson().c_str());
  summary.Print();
  std::printf("warnings: %d, errors: %d\n", session.log().warnings(), session.log().errors());
}

}  // namespace

// A setup step that fails ends the command at once with its own status. The script is read before
// the outputs are opened, so a bad script stops the run before that.
int RunCommand(const std::vector<std::string>& args) {
  RunOptions o;
  if (int rc = ParseRunOptions(args, o); rc != kExitOk) return rc;
  Session session("run", o);
  if (int rc = session.SetUpEngine(); rc != kExitOk) return rc;
  Script script;
  std::string error;
  if (!o.script.empty() && !Script::Load(o.script, script, error)) return session.Fail(kExitBadFile, error);
  if (int rc = session.ResolveScene(); rc != kExitOk) return rc;
  if (int rc = session.OpenOutputs({}); rc != kExitOk) return rc;

  World& world = session.Begin();
  auto ownedDevice = std::make_unique<ScriptedInputDevice>();
  // Taken before the pointer is moved into the input system, because the script player is handed
  // the device by this reference.
  ScriptedInputDevice& device = *ownedDevice;
  if (auto* input = world.GetSubsystem<InputSystem>()) input->SetDevice(std::move(ownedDevice));
  // The run's sounds are told from the play tally; the silent backend's record of every play
  // would only grow as the run goes on.
  if (auto* audio = world.GetSubsystem<AudioSubsystem>())
    if (NullAudioBackend* silent = audio->nullBackend()) silent->SetRecording(false);
  if (int rc = session.LoadScene(); rc != kExitOk) return rc;

  // Hears only of later scene loads, but its first Sample searches the scene loaded just above.
  RunSummary summary(world);
  ScriptPlayer player(script, o.dt, o.frames, device);
  // The schedule comes from the player, so this check has to follow its construction; it still
  // runs before the first frame.
  if (!CheckStepsPerFrame(o.script, player.schedule(), error)) return session.Fail(kExitBadFile, error);
  RunCamera camera(o.screenshot, o.debugView);
  int exitCode = kExitOk;
  bool quit = false;
  long frame = 0;
  // With 0 frames the body is skipped, and a picture asked for is taken of the scene as loaded.
  for (; frame < o.frames; ++frame) {
    player.ApplyDue(frame, world);
    const long frameNumber = Time::frameCount();
    world.Tick(static_cast<float>(o.dt));
    summary.Sample();
    session.EndFrame(frameNumber);
    // This frame ends at (frame + 1) * dt: at 1/60 s, --screenshot-at 0.5 is met when `frame` is
    // 29. The 1e-9 keeps rounding from delaying the picture by a frame.
    if (camera.wanted() && o.screenshotAt >= 0 && (frame + 1) * o.dt >= o.screenshotAt - 1e-9 &&
        !camera.Take())
      exitCode = kExitFailure;
    if (world.quitRequested()) {
      quit = true;
      // The break skips the loop's own increment, so the frame just played is counted here:
      // quitting when `frame` is 4 reports 5 frames.
      ++frame;
      break;
    }
  }
  // Covers a run without --screenshot-at, and one that ended or quit before that time came.
  if (camera.wanted() && !camera.Take()) exitCode = kExitFailure;
  camera.Close();
  exitCode = session.Finish(exitCode);
  if (!session.tracing()) PrintSummary(session, world, frame, summary);
  session.ReportUnresolvedWatches();
  if (quit) std::printf("the scene asked to quit after %ld frames\n", frame);
  if (const int failedSteps = player.failedSteps()) {
    std::fprintf(stderr, "vesk run: %d script step%s failed%s\n", failedSteps, failedSteps == 1 ? "" : "s",
                 o.keepGoing ? " (--keep-going: exit status 0)" : "");
    // A failed step sets the status only if it is still kExitOk, so an earlier failure keeps its
    // own.
    if (exitCode == kExitOk && !o.keepGoing) exitCode = kExitScriptStep;
  }
  return exitCode;
}

}  // namespace vesk
