#pragma once
// A shipped script played in this process as `vesk run` plays it: the session set up from the
// shipped assets with fresh preferences, the scripted input device, the script's steps applied
// before each frame, the run summary sampled and the session's frame ended after it. Tests read
// what the run did from the world's play tally, the summary's sections and the watches.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/run_summary.h"
#include "app/script.h"
#include "app/script_player.h"
#include "app/session.h"
#include "platform/audio/audio_subsystem.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/play_tally.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "support/temp_dir.h"

namespace vesk::test {

class ScriptRun {
 public:
  /// `script`: the file name under assets/scripts ("range.json"); the run lasts `seconds` of
  /// frames `dt` long, as `vesk run --seconds` counts them.
  ScriptRun(std::string scene, std::string script, double seconds, uint32_t seed = 0, double dt = 1.0 / 60.0,
            std::vector<std::string> watches = {})
      : scene_(std::move(scene)), script_(std::move(script)), dt_(dt) {
    options_.scene = scene_;
    options_.assets = VESK_SOURCE_DIR "/assets";
    options_.prefs = (dir_.path() / "prefs.json").string();
    options_.seed = seed;
    options_.watches = std::move(watches);
    frames_ = static_cast<long>(std::ceil(seconds / dt - 1e-9));
  }

  /// Sets the run up; false (with the reason added to the test's failures) when it cannot start.
  bool Start() {
    std::string error;
    if (session_.SetUpEngine() != 0) return Refuse("the engine does not set up");
    if (!Script::Load(VESK_SOURCE_DIR "/assets/scripts/" + script_, steps_, error)) return Refuse(error);
    if (session_.ResolveScene() != 0) return Refuse("no scene " + scene_);
    World& world = session_.Begin();
    auto owned = std::make_unique<ScriptedInputDevice>();
    device_ = owned.get();
    world.GetSubsystem<InputSystem>()->SetDevice(std::move(owned));
    if (NullAudioBackend* silent = world.GetSubsystem<AudioSubsystem>()->nullBackend())
      silent->SetRecording(false);
    if (session_.LoadScene() != 0) return Refuse("the scene does not load");
    summary_ = std::make_unique<RunSummary>(world);
    player_ = std::make_unique<ScriptPlayer>(steps_, dt_, frames_, *device_);
    return true;
  }

  /// Plays frames up to (not including) `to`, or to the run's end.
  void PlayTo(long to) {
    while (frame_ < std::min(to, frames_) && !world().quitRequested()) {
      ApplyDue();
      Tick();
      EndFrame();
    }
  }
  // A frame in its three parts, as PlayTo plays them: the script's steps due, the world's frame,
  // then the run's own work after it (the summary's sample, the session's frame end).
  void ApplyDue() { player_->ApplyDue(frame_, world()); }
  void Tick() {
    frameNumber_ = Time::frameCount();
    world().Tick(static_cast<float>(dt_));
  }
  void EndFrame() {
    summary_->Sample();
    session_.EndFrame(frameNumber_);
    ++frame_;
  }
  /// Starts the run and plays it whole; false when it could not start.
  bool Play() {
    if (!Start()) return false;
    PlayTo(frames_);
    return true;
  }

  long frames() const { return frames_; }
  long frame() const { return frame_; }
  World& world() { return session_.world(); }
  const PlayTally& tally() { return session_.world().tally(); }
  const RunSummary& summary() const { return *summary_; }
  const Session& session() const { return session_; }
  ScriptPlayer& player() { return *player_; }
  /// The watch `path` (as given in the options) after the last frame played.
  const Value& Watch(const std::string& path) const {
    static const Value none;
    for (size_t i = 0; i < session_.watches().size(); ++i)
      if (session_.watches()[i].text == path) return session_.watchValues()[i];
    ADD_FAILURE() << "no watch " << path;
    return none;
  }

 private:
  bool Refuse(const std::string& why) {
    ADD_FAILURE() << script_ << " on " << scene_ << ": " << why;
    return false;
  }

  std::string scene_, script_;
  double dt_;
  TempDir dir_{"script-run"};
  SessionOptions options_;
  Session session_{"run", options_};
  Script steps_;
  ScriptedInputDevice* device_ = nullptr;
  std::unique_ptr<RunSummary> summary_;
  std::unique_ptr<ScriptPlayer> player_;
  long frames_ = 0, frame_ = 0, frameNumber_ = 0;
};

}  // namespace vesk::test
