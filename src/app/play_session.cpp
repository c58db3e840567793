#include "app/play_session.h"

#include <SDL.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "app/commands.h"
#include "app/frame_profile.h"
#include "app/frame_schedule.h"
#include "app/frame_stats.h"
#include "app/hot_reload.h"
#include "app/input_recorder.h"
#include "app/inspector/inspector.h"
#include "app/inspector/inspector_panel.h"
#include "app/phone_mode.h"
#include "app/session.h"
#include "app/watch.h"
#include "platform/audio/audio_subsystem.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/asset.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/core/output_file.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/cursor.h"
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
    // SDL counts initialisations per subsystem, so quitting after a failed start could take away a
    // count held by someone else.
    if (ok) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
};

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

// One windowed session: the shared session around the world, the window, its renderer and
// overlay, the real devices, and frame pacing. The frame is a function of its own, so a host that
// owns the loop (the browser's animation frames) calls it as the desktop's loop does.
class PlaySession {
 public:
  PlaySession(const PlayOptions& o, PlayFrameHook beforeFrame)
      : o_(o), beforeFrame_(std::move(beforeFrame)), session_("play", o_) {}

  /// Sets up everything up to the first frame; kExitOk, or the exit status after the message.
  int Start();
  /// One frame: events, the game's tick, drawing, pacing (`pace`: sleep to the schedule);
  /// false once the session is over.
  bool Frame(bool pace);
  /// Saves what the session keeps and prints its figures; the exit status of the program.
  int Finish();

 private:
  int Open();
  int OpenWindow();
  void AttachDevices(World& world);
  void HandleEvents();
  void ShowOverlay(bool show);
  bool InspectorTakes(const SDL_Event& e);
  void DrawOverlay(World& world, Clock::time_point start, Clock::time_point simulated,
                   const FrameSplit& split);
  void TakeScreenshots(World& world);
  void PrintBenchmark(World& world) const;

  PlayOptions o_;
  PlayFrameHook beforeFrame_;
  std::string error_;
  std::optional<SdlEvents> events_;
  std::unique_ptr<RenderWindow> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<DebugOverlay> overlay_;
  Inspector inspector_;
  std::unique_ptr<InspectorPanel> panel_;
  // The cursor as the game had it before the overlay freed it for the inspector.
  CursorLockMode gameLock_ = CursorLockMode::None;
  bool gameCursorVisible_ = true;
  std::optional<SessionSwitches> switches_;
  InputRecorder recorder_;
  SdlInputDevice* device_ = nullptr;
  std::vector<std::deque<float>> plots_;
  OverlayFigures figures_;
  FrameStats stats_;
  int maxGlCalls_ = 0;
  long frame_ = 0;
  bool quit_ = false, shotPending_ = false;
  int exitCode_ = kExitOk;
  bool fixedStep_ = false;
  Clock::time_point last_;
  std::optional<FrameSchedule> schedule_;
  std::unique_ptr<HotReload> hot_;
  // Last: the world goes before the window, renderer and switches it ran with.
  Session session_;
};

int PlaySession::OpenWindow() {
  events_.emplace();
  if (!events_->ok) return session_.Fail(kExitFailure, std::string("cannot start SDL: ") + SDL_GetError());
  WindowOptions wo;
  wo.width = o_.width;
  wo.height = o_.height;
  wo.fullscreen = o_.fullscreen;
  wo.vsync = !o_.benchmark;
  wo.title = "Vesk — " + session_.sceneName();
  window_ = RenderWindow::Open(wo, error_);
  if (!window_) return session_.Fail(kExitFailure, error_);
  renderer_ = Renderer::Create(error_);
  if (!renderer_) return session_.Fail(kExitFailure, error_);
  renderer_->SetDebugView(o_.debugView);
  overlay_ = DebugOverlay::Create(*window_, error_);
  if (!overlay_) std::fprintf(stderr, "vesk play: %s (F3 shows nothing)\n", error_.c_str());
  if (overlay_) {
    panel_ = std::make_unique<InspectorPanel>(inspector_);
    overlay_->panels = [this] { panel_->Draw(window_->width(), window_->height()); };
  }
  // The window is the display the game draws to: a resolution the game takes as a fraction of
  // the display is a fraction of the window.
  Screen::SetDisplaySize(window_->width(), window_->height());
  Screen::SetResolution(window_->width(), window_->height(), o_.fullscreen);
  switches_.emplace();
  return kExitOk;
}

void PlaySession::AttachDevices(World& world) {
  if (auto* input = world.GetSubsystem<InputSystem>()) {
    auto sdl = std::make_unique<SdlInputDevice>();
    device_ = sdl.get();
    if (o_.record.empty())
      input->SetDevice(std::move(sdl));
    else
      input->SetDevice(std::make_unique<RecordingInputDevice>(std::move(sdl), recorder_, frame_));
  }
  if (auto* audio = world.GetSubsystem<AudioSubsystem>()) {
    std::string audioError;
    if (auto backend = SdlAudioBackend::Open(audioError))
      audio->SetBackend(std::move(backend));
    else
      std::fprintf(stderr, "vesk play: no sound (%s)\n", audioError.c_str());
  }
}

int PlaySession::Open() {
  if (int rc = session_.SetUpEngine(); rc != kExitOk) return rc;
#if defined(__EMSCRIPTEN__)
  // The browser has no system fonts: the game's own copy of the UI font is the default.
  Renderer::SetFontPath(Assets::FullPath("fonts/DejaVuSans.ttf"));
#endif
  if (int rc = session_.ResolveScene(); rc != kExitOk) return rc;
  if (int rc = session_.OpenOutputs({{o_.record, "the recording"}}); rc != kExitOk) return rc;
  if (int rc = OpenWindow(); rc != kExitOk) return rc;
  World& world = session_.Begin();
  AttachDevices(world);
  if (o_.hotReload) {
    hot_ = std::make_unique<HotReload>(world);
    if (!hot_->Watch(error_)) return session_.Fail(kExitFailure, error_);
    hot_->onSpriteReplaced = [this](const Sprite& s) { renderer_->ReleaseSpriteTexture(&s); };
    std::printf("hot reload: watching %s\n", Assets::Root().c_str());
    std::fflush(stdout);
  }
  if (int rc = session_.LoadScene(); rc != kExitOk) return rc;
  // A level's load blocks the frame: the picture of its start (the loading screen the level put up)
  // stays in the window until the next scene is built. The world goes with the session.
  world.AddSceneLoadStartingListener([this] {
    renderer_->DrawFrame(window_->width(), window_->height());
    window_->Swap();
  });
  plots_.resize(session_.watches().size());
  if (!o_.inspect.empty() && overlay_) {
    inspector_.Follow(world.activeScene());
    GameObject* go = FindObjectByPath(o_.inspect);
    if (!go) std::fprintf(stderr, "vesk play: --inspect: no object at \"%s\"\n", o_.inspect.c_str());
    inspector_.Pick(go);
    ShowOverlay(true);
  }
  return kExitOk;
}

// The overlay's inspector needs the pointer: while it shows, the cursor is free and visible, and
// the game's own cursor comes back when it closes.
void PlaySession::ShowOverlay(bool show) {
  if (!overlay_ || overlay_->visible == show) return;
  overlay_->visible = show;
  if (show) {
    gameLock_ = Cursor::lockState();
    gameCursorVisible_ = Cursor::visible();
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
  } else {
    Cursor::SetLockState(gameLock_);
    Cursor::SetVisible(gameCursorVisible_);
  }
}

// While the overlay shows, the mouse is the inspector's (a click in the view picks what it shows),
// and so are the keys typed into one of its fields. Releases still reach the game, so nothing held
// before the overlay opened stays held.
bool PlaySession::InspectorTakes(const SDL_Event& e) {
  if (!overlay_ || !overlay_->visible) return false;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && !overlay_->wantsMouse()) {
        World& world = session_.world();
        inspector_.Follow(world.activeScene());
        if (Camera* camera = Camera::main()) {
          // Window pixels (from the top) to screen pixels (from the bottom), which may be fewer.
          const float x = static_cast<float>(e.button.x) * static_cast<float>(Screen::width()) /
                          static_cast<float>(std::max(window_->width(), 1));
          const float y = static_cast<float>(window_->height() - e.button.y) *
                          static_cast<float>(Screen::height()) /
                          static_cast<float>(std::max(window_->height(), 1));
          inspector_.Pick(Inspector::ObjectAt(*camera, x, y, world.activeScene()));
        }
      }
      return true;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return true;
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
      return overlay_->wantsKeyboard();
    default:
      return false;
  }
}

void PlaySession::HandleEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (overlay_) overlay_->HandleEvent(&e);
    if (e.type == SDL_QUIT) quit_ = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      Screen::SetDisplaySize(window_->width(), window_->height());
      Screen::SetResolution(window_->width(), window_->height(), o_.fullscreen);
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      if (e.key.keysym.scancode == SDL_SCANCODE_F12) shotPending_ = true;
      if (e.key.keysym.scancode == SDL_SCANCODE_F3 && overlay_) ShowOverlay(!overlay_->visible);
      // The debug view belongs to the window, not the game: a recording never carries it.
      if (e.key.keysym.scancode == SDL_SCANCODE_F4) renderer_->SetDebugView(!renderer_->debugView());
    }
    if (InspectorTakes(e)) continue;
    if (device_) device_->HandleEvent(&e);
  }
}

void PlaySession::DrawOverlay(World& world, Clock::time_point start, Clock::time_point simulated,
                              const FrameSplit& split) {
  const auto& values = session_.watchValues();
  for (size_t i = 0; i < values.size(); ++i) {
    if (!values[i].isNumber()) continue;
    plots_[i].push_back(static_cast<float>(values[i].asNumber()));
    if (plots_[i].size() > 240) plots_[i].pop_front();
  }
  figures_.problems.clear();
  if (hot_)
    for (const auto& p : hot_->problems())  // the reader's messages name the file already, mostly
      figures_.problems.push_back(p.message.find(p.file) != std::string::npos ? p.message
                                                                              : p.file + ": " + p.message);
  if (!overlay_ || (!overlay_->visible && figures_.problems.empty())) return;
  if (overlay_->visible) inspector_.Follow(world.activeScene());
  figures_.frameMs = static_cast<float>(stats_.lastFrameMs());
  figures_.simulationMs = static_cast<float>(Ms(simulated - start));
  figures_.physicsMs = static_cast<float>(split.physicsMs);
  figures_.animationMs = static_cast<float>(split.animationMs);
  figures_.drawingMs = static_cast<float>(stats_.lastDrawingMs());
  figures_.objects = static_cast<int>(world.activeScene().objects().size());
  figures_.bodies = 0;
  for (const auto& go : world.activeScene().objects())
    if (go->activeInHierarchy() && go->GetComponent<Rigidbody>()) ++figures_.bodies;
  figures_.glCalls = renderer_->stats().glCalls;
  figures_.meshes = renderer_->stats().meshesDrawn;
  figures_.plots.resize(plots_.size());
  for (size_t i = 0; i < plots_.size(); ++i)
    figures_.plots[i] = {session_.watches()[i].text, std::vector<float>(plots_[i].begin(), plots_[i].end())};
  overlay_->Draw(figures_);
}

// The window's picture as shown, overlay and all: the one the command line asks for at the end,
// and F12's.
void PlaySession::TakeScreenshots(World& world) {
  const bool lastFrame = o_.frames >= 0 && frame_ + 1 >= o_.frames;
  if (!o_.screenshot.empty() && (lastFrame || (world.quitRequested() && !shotPending_))) {
    if (!Screenshot(*renderer_, *window_, o_.screenshot, error_))
      exitCode_ = session_.Fail(kExitFailure, error_);
  }
  if (shotPending_) {
    shotPending_ = false;
    std::string name = F12Name();
    if (Screenshot(*renderer_, *window_, name, error_))
      std::printf("screenshot saved to %s\n", name.c_str());
    else
      std::fprintf(stderr, "vesk play: %s\n", error_.c_str());
  }
}

void PlaySession::PrintBenchmark(World& world) const {
  // The machine's state beside the figures: software GL shares the processors with
  // whatever else runs.
  double load[1] = {-1};
  getloadavg(load, 1);
  std::printf("vesk play --benchmark: %s, %ld frames at %dx%d, %ld cores at load %.1f, driver %s, %s\n",
              world.activeScene().name().c_str(), frame_, window_->width(), window_->height(),
              sysconf(_SC_NPROCESSORS_ONLN), load[0], window_->driver().c_str(),
              window_->glRenderer().c_str());
  stats_.Print();
  std::printf("  GL calls per frame at most %d; meshes drawn %d in %d batches\n", maxGlCalls_,
              renderer_->stats().meshesDrawn, renderer_->stats().meshBatches);
}

int PlaySession::Start() {
  if (int rc = Open(); rc != kExitOk) return rc;
  // A recording, a fixed number of frames and a benchmark step the game at 1/60 s a frame
  // whatever the real time, so `vesk run` computes the same session.
  fixedStep_ = !o_.record.empty() || o_.frames >= 0 || o_.benchmark;
  // Frames follow the display where the swap waits for it; otherwise, and always while
  // recording (whose game time is 1/60 s a frame), they run at 60 Hz.
  const bool displayPaced = window_->vsync() && o_.record.empty();
  const double period = displayPaced ? 1.0 / std::max(window_->refreshRate(), 30) : 1.0 / 60.0;
  last_ = Clock::now();
  const auto framePeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
  // With the display pacing, the schedule is only a cap a little under its period, for drivers
  // that accept the swap interval but do not wait.
  schedule_.emplace(last_, displayPaced ? framePeriod * 9 / 10 : framePeriod);
  return kExitOk;
}

bool PlaySession::Frame(bool pace) {
  if (quit_ || (o_.frames >= 0 && frame_ >= o_.frames)) return false;
  World& world = session_.world();
  const Clock::time_point start = Clock::now();
  if (beforeFrame_) beforeFrame_(frame_);
  HandleEvents();
  if (quit_) return false;
  if (hot_) hot_->Poll();
  if (device_) device_->SetMouseActsAsFinger(o_.mobile || PhoneMode::SceneIsMobile(world.activeScene()));
  const double dt = fixedStep_ ? 1.0 / 60.0 : std::min(Ms(start - last_) / 1000.0, 0.25);
  last_ = start;
  const long frameNumber = Time::frameCount();
  world.Tick(static_cast<float>(frame_ == 0 && !fixedStep_ ? 1.0 / 60.0 : dt));
  if (hot_) hot_->FrameDone();
  // The window follows the player's fullscreen setting.
  if (auto* sdlWindow = static_cast<SDL_Window*>(window_->sdlWindow());
      sdlWindow && Screen::windowFullscreen() >= 0) {
    const bool want = Screen::windowFullscreen() == 1;
    if (want != ((SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0))
      SDL_SetWindowFullscreen(sdlWindow, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  const Clock::time_point simulated = Clock::now();
  FrameSplit split = FrameProfile::Take();
  session_.EndFrame(frameNumber);
  renderer_->DrawFrame(window_->width(), window_->height());
  maxGlCalls_ = std::max(maxGlCalls_, renderer_->stats().glCalls);
  DrawOverlay(world, start, simulated, split);
  TakeScreenshots(world);
  window_->Swap();
  const Clock::time_point drawn = Clock::now();
  stats_.Add(Ms(simulated - start), Ms(drawn - simulated), Ms(drawn - start));
  ++frame_;
  if (world.quitRequested()) quit_ = true;
  // Frame pacing: frames sleep to a fixed schedule.
  if (pace && !o_.benchmark) {
    const Clock::time_point now = Clock::now(), next = schedule_->Next(now);
    if (next > now) std::this_thread::sleep_until(next);
  }
  return !quit_ && (o_.frames < 0 || frame_ < o_.frames);
}

int PlaySession::Finish() {
  if (!o_.record.empty() && !recorder_.Save(o_.record, error_))
    exitCode_ = session_.Fail(kExitFailure, error_);
  exitCode_ = session_.Finish(exitCode_);
  if (o_.benchmark) PrintBenchmark(session_.world());
  if (quit_ && o_.frames < 0) std::printf("the game quit after %ld frames\n", frame_);
  return exitCode_;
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
