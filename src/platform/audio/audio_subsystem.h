#pragma once
// The audio subsystem of a world: owns the backend (the null one unless the
// window front end installs another), hands out voice ids, and each frame
// advances the backend and refreshes playing sources and the listener.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/object.h"
#include "platform/core/subsystem.h"

namespace vesk {

class AudioListener;
class AudioSource;
class NullAudioBackend;

class AudioSubsystem : public Subsystem {
 public:
  AudioSubsystem();
  ~AudioSubsystem() override;

  /// The audio subsystem of the current world, or null.
  static AudioSubsystem* Get();

  /// Makes the backends of worlds created from now on (the window front end installs SDL's).
  using BackendFactory = std::function<std::unique_ptr<AudioBackend>()>;
  static void SetDefaultBackendFactory(BackendFactory factory);

  AudioBackend& backend() { return *backend_; }
  /// Replaces the backend; what played on the old one stops.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  /// The backend when it is the recording null backend, else null.
  NullAudioBackend* nullBackend() const;

  /// Overall gain 0..1 (all sources).
  void SetVolume(float volume);
  float volume() const { return volume_; }

  /// Gains 0..1 of the two kinds of sound: effects (one-shots and sounds played once) and ambient
  /// (looping sounds: engines, wind, machinery). They multiply the overall gain.
  void SetKindVolumes(float effects, float ambient);
  float effectsVolume() const { return effectsVolume_; }
  float ambientVolume() const { return ambientVolume_; }

  /// The game's pause holds every voice.
  void PauseChanged(bool paused) override;

  /// A fresh voice id (never 0).
  uint64_t NewVoiceId() { return ++lastVoice_; }

  // Sources and listeners announce themselves while enabled.
  void AddSource(AudioSource* s);
  void RemoveSource(AudioSource* s);
  void AddListener(AudioListener* l);
  void RemoveListener(AudioListener* l);

  void PollInput(float unscaledDt) override;
  void EndOfFrame() override;
  void SceneUnloading(Scene& scene) override;

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<AudioListener>> listeners_;
  float volume_ = 1.0f;
  float effectsVolume_ = 1.0f, ambientVolume_ = 1.0f;
  uint64_t lastVoice_ = 0;
};

}  // namespace vesk
