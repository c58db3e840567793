/*
 * Plays sound on the output device through SDL. Open starts the device, and SDL's audio thread
 * then calls Callback for each block, which the mixer fills. The backend methods change that same
 * mixer from the game's side, each holding the device lock while it does so. SetHeld acts on the
 * device instead and leaves the mixer as it is.
 */
#include "platform/audio/sdl_audio_backend.h"

#include <utility>

#include <SDL.h>

#include "platform/audio/audio_mixer.h"

namespace vesk {

struct SdlAudioBackend::Impl {
  SDL_AudioDeviceID device = 0;
  int frequency = 48000;
  std::unique_ptr<AudioMixer> mixer;
  bool ownsSubsystem = false;

  // Runs on SDL's audio thread with the device lock held.
  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<Impl*>(user);
    // SDL gives the length in bytes, and a stereo frame of floats takes 8: 8192 bytes are 1024
    // frames.
    self->mixer->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
  }

  // Main-thread access to the mixer, excluding the audio thread.
  struct Lock {
    explicit Lock(const Impl& i) : device(i.device) { SDL_LockAudioDevice(device); }
    ~Lock() { SDL_UnlockAudioDevice(device); }
    SDL_AudioDeviceID device;
  };
};

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
  auto impl = std::make_unique<Impl>();
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = std::string("audio: SDL audio is unavailable: ") + SDL_GetError();
      return nullptr;
    }
    impl->ownsSubsystem = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  // Floats in the machine's byte order, two channels: the layout Mix writes, so the callback can
  // fill SDL's buffer directly.
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // ~21 ms: short enough for shots to feel immediate
  want.callback = &Impl::Callback;
  // SDL keeps this raw pointer. Moving the unique_ptr into the backend later leaves the Impl at
  // the same address, so it stays valid.
  want.userdata = impl.get();
  // Only the frequency may differ from what was asked; SDL converts the format and channels if the
  // device needs others.
  impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (impl->device == 0) {
    error = std::string("audio: cannot open the output device: ") + SDL_GetError();
    if (impl->ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  impl->frequency = have.freq;
  // Built with the rate the device really runs at; using the requested one would shift the pitch
  // of every sound whenever they differ.
  impl->mixer = std::make_unique<AudioMixer>(have.freq);
  // SDL opens devices paused, so the callback first runs after this call, when the mixer is in
  // place.
  SDL_PauseAudioDevice(impl->device, 0);
  return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(std::move(impl)));
}

SdlAudioBackend::SdlAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlAudioBackend::~SdlAudioBackend() {
  // Has to come before impl_ is destroyed, because the callback uses the mixer it owns.
  SDL_CloseAudioDevice(impl_->device);  // waits for the callback to return
  if (impl_->ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioBackend::frequency() const {
  return impl_->frequency;
}

void SdlAudioBackend::Play(const AudioPlayRequest& request) {
  Impl::Lock lock(*impl_);
  impl_->mixer->Play(request);
}
void SdlAudioBackend::Stop(uint64_t voice) {
  Impl::Lock lock(*impl_);
  impl_->mixer->Stop(voice);
}
void SdlAudioBackend::SetPaused(uint64_t voice, bool paused) {
  Impl::Lock lock(*impl_);
  impl_->mixer->SetPaused(voice, paused);
}
bool SdlAudioBackend::IsPlaying(uint64_t voice) const {
  Impl::Lock lock(*impl_);
  // The answer is worked out before the lock's destructor releases the device.
  return impl_->mixer->IsPlaying(voice);
}
void SdlAudioBackend::SetParams(uint64_t voice, const AudioVoiceParams& params) {
  Impl::Lock lock(*impl_);
  impl_->mixer->SetParams(voice, params);
}
void SdlAudioBackend::SetListener(Vector3 position, Quaternion rotation) {
  Impl::Lock lock(*impl_);
  impl_->mixer->SetListener(position, rotation);
}
void SdlAudioBackend::SetMasterVolume(float volume) {
  Impl::Lock lock(*impl_);
  // Mix reads this plain float on the audio thread, hence the lock for a single assignment.
  impl_->mixer->masterVolume = volume;
}
// Nothing to advance: the play heads move in Mix as the device asks for samples.
void SdlAudioBackend::Update(float) {}

// The device stops asking for samples, so every voice waits where it is.
void SdlAudioBackend::SetHeld(bool held) {
  // The voices' own paused flags stay untouched, so IsPlaying still answers true during a hold and
  // sources don't drop their voices.
  SDL_PauseAudioDevice(impl_->device, held ? 1 : 0);
}
void SdlAudioBackend::StopAll() {
  Impl::Lock lock(*impl_);
  impl_->mixer->StopAll();
}
int SdlAudioBackend::voiceCount() const {
  Impl::Lock lock(*impl_);
  return impl_->mixer->voiceCount();
}

}  // namespace vesk
