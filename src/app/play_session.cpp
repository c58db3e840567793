#include "app/play_session.h"

#include <SDL.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <memory>
#include <thread>

#include "app/commands.h"
#include "app/frame_profile.h"
#include "app/frame_schedule.h"
#include "app/input_recorder.h"
#include "app/phone_mode.h"
#include "app/setup.h"
#include "app/watch.h"
#include "platform/audio/audio_subsystem.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/log.h"
#include "platform/core/output_file.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input_device.h"
#include "platform/io/prefs.h"
#include "platform/io/scene_manager.h"
#include "platform/math/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/debug_overlay.h"
#include "platform/render/pose_history.h"
#include "platform/render/render_window.h"
#include "platform/render/renderer.h"

namespace vesk {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "vesk play: %s\n", message.c_str());
  return code;
}

// Engine switches a session turns on, put back when it ends.
struct SessionSwitches {
  SessionSwitches() {
    PoseHistory::SetRecording(true);
    FrameProfile::SetEnabled(true);
  }
  ~SessionSwitches() {
    PoseHistory::SetRecording(false);
    FrameProfile::SetEnabled(false);
  }
};

struct SdlEvents {
  bool ok = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  ~SdlEvents() {
    if (ok) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(
      std::clamp(p / 100.0 * static_cast<double>(v.size() - 1), 0.0, static_cast<double>(v.size() - 1)) +
      0.5);
  return v[std::min(i, v.size() - 1)];
}

std::string F12Name() {
  std::time_t now = std::time(nullptr);
  char buf[64];
  std::strftime(buf, sizeof buf, "vesk-%Y%m%d-%H%M%S.png", std::localtime(&now));
  return buf;
}

bool Screenshot(Renderer& renderer, RenderWindow& window, const std::string& path, std::string& error) {
  std::vector<uint8_t> pixels;
  if (!renderer.ReadPixels(window.width(), window.height(), pixels)) {
    error = "cannot read the picture back from the GL driver";
    return false;
  }
  return WritePng(path, window.width(), window.height(), pixels, error);
}

}  // namespace

// One session's state between frames: the frame is a function of its own, so a host that owns the
// loop (the browser's animation frames) can call it as the desktop's loop does.
class PlaySession {
 public:
  PlaySession(const PlayOptions& options, PlayFrameHook beforeFrame)
      : o(options), beforeFrame_(std::move(beforeFrame)) {}
  ~PlaySession() {
    phoneMode.reset();
    world.reset();
    if (sinkOpen_) {
      Log::RemoveSink(sink_);
      if (trace) Log::SetEcho(true);
    }
  }

  /// Sets up everything up to the first frame; kExitOk, or the exit status after the message.
  int Start();
  /// One frame: events, the game's tick, drawing, pacing (`pace`: sleep to the schedule);
  /// false once the session is over.
  bool Frame(bool pace);
  /// Saves what the session keeps and prints its figures; the exit status of the program.
  int Finish();

 private:
  PlayOptions o;
  PlayFrameHook beforeFrame_;
  std::string error;
  std::string sceneName;
  std::unique_ptr<OutputFile> trace;
  std::unique_ptr<SdlEvents> events;
  std::unique_ptr<RenderWindow> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<DebugOverlay> overlay;
  std::unique_ptr<SessionSwitches> switches;
  std::vector<LogEntry> frameLog;
  int sink_ = 0;
  bool sinkOpen_ = false;
  std::unique_ptr<World> world;
  std::unique_ptr<PhoneMode> phoneMode;  // goes before the world: it listens to the world's loads
  long frame = 0;
  InputRecorder recorder;
  SdlInputDevice* device = nullptr;
  std::vector<WatchPath> watches;
  std::vector<std::deque<float>> plots;
  WatchPath phoneSwitch;
  bool fixedStep = false;
  std::vector<double> frameMs, simMs, drawMs;
  int maxGlCalls = 0;
  OverlayFigures figures;
  bool quit = false, shotPending = false;
  int exitCode = kExitOk;
  Clock::time_point last;
  std::unique_ptr<FrameSchedule> schedule;
};

int PlaySession::Start() {
  if (!SetUpEngine(o.assets, o.prefs, error) || !CheckInputBindings(error)) return Fail(kExitBadFile, error);
  Random::InitState(o.seed);
  if (!ResolveSceneArgument(o.scene, sceneName, error)) return Fail(kExitBadFile, error);

  // Files written when the session ends are checked before it starts, so a long session is not
  // played for a recording or a picture that cannot be kept.
  if (!o.record.empty() && !CheckOutputPath(o.record, "the recording", error))
    return Fail(kExitBadArguments, error);
  if (!o.screenshot.empty() && !CheckOutputPath(o.screenshot, "the screenshot", error))
    return Fail(kExitBadArguments, error);
  if (!o.trace.empty()) {
    trace = std::make_unique<OutputFile>();
    if (!trace->Open(o.trace, "the trace file", error)) return Fail(kExitBadArguments, error);
  }

  events = std::make_unique<SdlEvents>();
  if (!events->ok) return Fail(kExitFailure, std::string("cannot start SDL: ") + SDL_GetError());
  WindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.fullscreen = o.fullscreen;
  wo.vsync = !o.benchmark;
  wo.title = "Vesk — " + sceneName;
  window = RenderWindow::Open(wo, error);
  if (!window) return Fail(kExitFailure, error);
  renderer = Renderer::Create(error);
  if (!renderer) return Fail(kExitFailure, error);
  overlay = DebugOverlay::Create(*window, error);
  if (!overlay) std::fprintf(stderr, "vesk play: %s (F3 shows nothing)\n", error.c_str());

  // The window is the display the game draws to: a resolution the game takes as a fraction of
  // the display is a fraction of the window.
  Screen::SetDisplaySize(window->width(), window->height());
  Screen::SetResolution(window->width(), window->height(), o.fullscreen);
  switches = std::make_unique<SessionSwitches>();

  // Log lines of each frame go to the trace, as `vesk run` writes them.
  sink_ = Log::AddSink([this](const LogEntry& e) { frameLog.push_back(e); });
  sinkOpen_ = true;
  if (trace) Log::SetEcho(false);

  world = std::make_unique<World>();
  if (auto* input = world->GetSubsystem<InputSystem>()) {
    auto sdl = std::make_unique<SdlInputDevice>();
    device = sdl.get();
    if (o.record.empty())
      input->SetDevice(std::move(sdl));
    else
      input->SetDevice(std::make_unique<RecordingInputDevice>(std::move(sdl), recorder, frame));
  }
  if (auto* audio = world->GetSubsystem<AudioSubsystem>()) {
    std::string audioError;
    if (auto backend = SdlAudioBackend::Open(audioError))
      audio->SetBackend(std::move(backend));
    else
      std::fprintf(stderr, "vesk play: no sound (%s)\n", audioError.c_str());
  }
  phoneMode = std::make_unique<PhoneMode>(*world, o.mobile);
  if (!world->LoadSceneNow(sceneName, &error)) return Fail(kExitBadFile, error);

  for (const auto& w : o.watches) {
    WatchPath p;
    WatchPath::Parse(w, p, error);
    watches.push_back(p);
  }
  plots.resize(watches.size());
  WatchPath::Parse("*:GameManagerAndUI.IsMobile", phoneSwitch, error);

  // A recording, a fixed number of frames and a benchmark step the game at 1/60 s a frame
  // whatever the real time, so `vesk run` computes the same session.
  fixedStep = !o.record.empty() || o.frames >= 0 || o.benchmark;
  // Frames follow the display where the swap waits for it; otherwise, and always while
  // recording (whose game time is 1/60 s a frame), they run at 60 Hz.
  const bool displayPaced = window->vsync() && o.record.empty();
  const double period = displayPaced ? 1.0 / std::max(window->refreshRate(), 30) : 1.0 / 60.0;
  last = Clock::now();
  const auto framePeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
  // With the display pacing, the schedule is only a cap a little under its period, for drivers
  // that accept the swap interval but do not wait.
  const auto scheduleStep = displayPaced ? framePeriod * 9 / 10 : framePeriod;
  schedule = std::make_unique<FrameSchedule>(last, scheduleStep);
  return kExitOk;
}

bool PlaySession::Frame(bool pace) {
  if (quit || (o.frames >= 0 && frame >= o.frames)) return false;
  const Clock::time_point start = Clock::now();
  if (beforeFrame_) beforeFrame_(frame);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (overlay) overlay->HandleEvent(&e);
    if (e.type == SDL_QUIT) quit = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      Screen::SetDisplaySize(window->width(), window->height());
      Screen::SetResolution(window->width(), window->height(), o.fullscreen);
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      if (e.key.keysym.scancode == SDL_SCANCODE_F12) shotPending = true;
      if (e.key.keysym.scancode == SDL_SCANCODE_F3 && overlay) overlay->visible = !overlay->visible;
    }
    if (device) device->HandleEvent(&e);
  }
  if (quit) return false;
  if (device) {
    Value phone = ReadWatch(phoneSwitch);
    device->SetMouseActsAsFinger(o.mobile || (phone.isBool() && phone.asBool()));
  }

  const double dt = fixedStep ? 1.0 / 60.0 : std::min(Ms(start - last) / 1000.0, 0.25);
  last = start;
  const long frameNumber = Time::frameCount();
  world->Tick(static_cast<float>(frame == 0 && !fixedStep ? 1.0 / 60.0 : dt));
  const Clock::time_point simulated = Clock::now();
  FrameSplit split = FrameProfile::Take();

  Value values = Value::MakeObject();
  for (size_t i = 0; i < watches.size(); ++i) {
    Value v = ReadWatch(watches[i]);
    if (v.isNumber()) {
      plots[i].push_back(static_cast<float>(v.asNumber()));
      if (plots[i].size() > 240) plots[i].pop_front();
    }
    values.Set(watches[i].text, std::move(v));
  }
  if (trace)
    trace->Write(TraceLine(frameNumber, world->activeScene().name(), std::move(values), frameLog) + "\n");
  frameLog.clear();

  renderer->DrawFrame(window->width(), window->height());
  maxGlCalls = std::max(maxGlCalls, renderer->stats().glCalls);
  if (overlay && overlay->visible) {
    figures.frameMs = static_cast<float>(frameMs.empty() ? 0 : frameMs.back());
    figures.simulationMs = static_cast<float>(Ms(simulated - start));
    figures.physicsMs = static_cast<float>(split.physicsMs);
    figures.animationMs = static_cast<float>(split.animationMs);
    figures.drawingMs = static_cast<float>(drawMs.empty() ? 0 : drawMs.back());
    figures.objects = static_cast<int>(world->activeScene().objects().size());
    figures.bodies = 0;
    for (const auto& go : world->activeScene().objects())
      if (go->activeInHierarchy() && go->GetComponent<Rigidbody>()) ++figures.bodies;
    figures.glCalls = renderer->stats().glCalls;
    figures.meshes = renderer->stats().meshesDrawn;
    figures.plots.resize(watches.size());
    for (size_t i = 0; i < watches.size(); ++i)
      figures.plots[i] = {watches[i].text, std::vector<float>(plots[i].begin(), plots[i].end())};
    overlay->Draw(figures);
  }
  // The window's picture as shown, overlay and all.
  const bool lastFrame = o.frames >= 0 && frame + 1 >= o.frames;
  if (!o.screenshot.empty() && (lastFrame || (world->quitRequested() && !shotPending))) {
    if (!Screenshot(*renderer, *window, o.screenshot, error)) exitCode = Fail(kExitFailure, error);
  }
  if (shotPending) {
    shotPending = false;
    std::string name = F12Name();
    if (Screenshot(*renderer, *window, name, error))
      std::printf("screenshot saved to %s\n", name.c_str());
    else
      std::fprintf(stderr, "vesk play: %s\n", error.c_str());
  }
  window->Swap();
  const Clock::time_point drawn = Clock::now();
  simMs.push_back(Ms(simulated - start));
  drawMs.push_back(Ms(drawn - simulated));
  frameMs.push_back(Ms(drawn - start));
  ++frame;
  if (world->quitRequested()) quit = true;
  // Frame pacing: frames sleep to a fixed schedule.
  if (pace && !o.benchmark) {
    const Clock::time_point now = Clock::now(), next = schedule->Next(now);
    if (next > now) std::this_thread::sleep_until(next);
  }
  return !quit && (o.frames < 0 || frame < o.frames);
}

int PlaySession::Finish() {
  if (trace && !trace->Finish(error)) exitCode = Fail(kExitFailure, error);
  if (!o.record.empty() && !recorder.Save(o.record, error)) exitCode = Fail(kExitFailure, error);
  Prefs::Save();
  if (o.benchmark) {
    // The machine's state beside the figures: software GL shares the processors with
    // whatever else runs.
    double load[1] = {-1};
    getloadavg(load, 1);
    std::printf("vesk play --benchmark: %s, %ld frames at %dx%d, %ld cores at load %.1f, driver %s, %s\n",
                world->activeScene().name().c_str(), frame, window->width(), window->height(),
                sysconf(_SC_NPROCESSORS_ONLN), load[0], window->driver().c_str(),
                window->glRenderer().c_str());
    std::printf("  frame      median %6.2f ms  p90 %6.2f  p99 %6.2f  max %6.2f\n", Percentile(frameMs, 50),
                Percentile(frameMs, 90), Percentile(frameMs, 99), Percentile(frameMs, 100));
    std::printf("  simulation median %6.2f ms  p99 %6.2f\n", Percentile(simMs, 50), Percentile(simMs, 99));
    std::printf("  drawing    median %6.2f ms  p99 %6.2f\n", Percentile(drawMs, 50), Percentile(drawMs, 99));
    std::printf("  GL calls per frame at most %d; meshes drawn %d in %d batches\n", maxGlCalls,
                renderer->stats().meshesDrawn, renderer->stats().meshBatches);
  }
  if (quit && o.frames < 0) std::printf("the game quit after %ld frames\n", frame);
  return exitCode;
}

int RunPlaySession(const PlayOptions& o, const PlayFrameHook& beforeFrame) {
  PlaySession session(o, beforeFrame);
  if (int rc = session.Start(); rc != kExitOk) return rc;
  while (session.Frame(true)) {
  }
  return session.Finish();
}

#if defined(__EMSCRIPTEN__)
namespace {
PlaySession* g_browserSession = nullptr;

void BrowserFrame() {
  // The browser paces the frames (one per display refresh); the session never sleeps.
  const bool more = g_browserSession->Frame(false);
  // A page has no orderly end: what the player chose is kept as soon as it is chosen (a save
  // with nothing changed costs nothing).
  Prefs::Save();
  if (more) return;
  emscripten_cancel_main_loop();
  const int rc = g_browserSession->Finish();
  delete g_browserSession;
  g_browserSession = nullptr;
  std::printf("vesk play: the session ended (%d)\n", rc);
}
}  // namespace

int StartBrowserPlaySession(const PlayOptions& o) {
  auto session = std::make_unique<PlaySession>(o, PlayFrameHook{});
  if (int rc = session->Start(); rc != kExitOk) return rc;
  g_browserSession = session.release();
  emscripten_set_main_loop(BrowserFrame, 0, 0);
  return kExitOk;
}
#endif

}  // namespace vesk
