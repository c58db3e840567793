/*
 * Connects sources and listeners to whichever backend is installed. PollInput moves the backend on
 * by real elapsed time, and EndOfFrame sends it the listener's pose and has the sources refresh
 * their voices, so changes made by gameplay during a frame reach the sound at its end. The
 * constructor and SetBackend both fall back to the null backend, which lets the other methods use
 * backend_ without a check.
 */
#include "platform/audio/audio_subsystem.h"

#include <algorithm>
#include <utility>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"

namespace vesk {
namespace {

constexpr int kAudioSubsystemOrder = 700;
// The constant exists for its initialiser, which registers the subsystem during static
// initialisation; nothing reads its value.
[[maybe_unused]] const bool kRegistered = [] {
  SubsystemRegistry::Register(kAudioSubsystemOrder, [] { return std::make_unique<AudioSubsystem>(); });
  return true;
}();

AudioSubsystem::BackendFactory& DefaultFactory() {
  // Built on first use, so a caller running during static initialisation finds it ready.
  static AudioSubsystem::BackendFactory factory;
  return factory;
}

}  // namespace

AudioSubsystem::AudioSubsystem() {
  // A factory may return null, for instance when no device opens; the next line then supplies the
  // silent backend.
  if (DefaultFactory()) backend_ = DefaultFactory()();
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
}

AudioSubsystem::~AudioSubsystem() = default;

AudioSubsystem* AudioSubsystem::Get() {
  World* world = World::Current();
  return world ? world->GetSubsystem<AudioSubsystem>() : nullptr;
}

void AudioSubsystem::SetDefaultBackendFactory(BackendFactory factory) {
  DefaultFactory() = std::move(factory);
}

// Sources still hold ids from the old backend. The new one doesn't know them, so the next prune
// drops them, and lastVoice_ keeps counting so that no id comes up twice.
void AudioSubsystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (backend_) backend_->StopAll();
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  backend_->SetMasterVolume(volume_);
}

NullAudioBackend* AudioSubsystem::nullBackend() const {
  return dynamic_cast<NullAudioBackend*>(backend_.get());
}

void AudioSubsystem::SetVolume(float volume) {
  volume_ = Mathf::Clamp01(volume);
  backend_->SetMasterVolume(volume_);
}

// Nothing is pushed to the backend here: sources read these gains when they build their
// parameters, so playing sounds follow at the next refresh.
void AudioSubsystem::SetKindVolumes(float effects, float ambient) {
  effectsVolume_ = Mathf::Clamp01(effects);
  ambientVolume_ = Mathf::Clamp01(ambient);
}

void AudioSubsystem::PauseChanged(bool paused) {
  backend_->SetHeld(paused);
}

void AudioSubsystem::AddSource(AudioSource* s) {
  // A source listed twice would be refreshed twice a frame, so a repeated add is ignored.
  if (std::none_of(sources_.begin(), sources_.end(), [s](const Ref<AudioSource>& r) { return r.get() == s; }))
    sources_.emplace_back(s);
}
void AudioSubsystem::RemoveSource(AudioSource* s) {
  // References that have become null are swept out along with the one asked for.
  std::erase_if(sources_, [s](const Ref<AudioSource>& r) { return !r || r.get() == s; });
}
void AudioSubsystem::AddListener(AudioListener* l) {
  if (std::none_of(listeners_.begin(), listeners_.end(),
                   [l](const Ref<AudioListener>& r) { return r.get() == l; }))
    listeners_.emplace_back(l);
}
void AudioSubsystem::RemoveListener(AudioListener* l) {
  std::erase_if(listeners_, [l](const Ref<AudioListener>& r) { return !r || r.get() == l; });
}

void AudioSubsystem::PollInput(float unscaledDt) {
  // Audio runs in real time: what was started last frame has played this long by now.
  backend_->Update(unscaledDt);
}

void AudioSubsystem::EndOfFrame() {
  // The first active listener in the order they were added wins. If there is none, the backend
  // keeps the last pose it was given.
  for (const auto& l : listeners_) {
    if (AudioListener* listener = l.get(); listener && listener->isActiveAndEnabled()) {
      backend_->SetListener(listener->transform()->position(), listener->transform()->rotation());
      break;
    }
  }
  // By index, without a copy: refreshing a source's voices neither adds nor removes sources.
  for (size_t i = 0; i < sources_.size(); ++i)
    if (AudioSource* source = sources_[i].get()) source->RefreshVoices(*this);
}

void AudioSubsystem::SceneUnloading(Scene&) {
  backend_->StopAll();
  sources_.clear();
  listeners_.clear();
}

}  // namespace vesk
