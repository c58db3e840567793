/*
 * Starts, tracks and updates the sounds of one object. Play and PlayOneShot both go through
 * StartVoice, which takes an id from the subsystem, hands the backend a request and remembers the
 * id; main_ is the id of the voice Play started, or 0. At the end of a frame the subsystem calls
 * RefreshVoices, which drops ended voices and sends the present settings to the rest. Without a
 * world and its audio subsystem nothing is played.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <string>

#include "platform/audio/audio_subsystem.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace vesk {

VESK_REGISTER(AudioSource)

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Purpose("Plays sound clips from its object, in 3D or flat, one-shot or looping.");
  t.Field(VESK_MEMBER(AudioSource, clip))
      .Field(VESK_MEMBER(AudioSource, volume))
      .Field(VESK_MEMBER(AudioSource, pitch))
      .Field(VESK_MEMBER(AudioSource, loop))
      .Field(VESK_MEMBER(AudioSource, playOnAwake))
      .Field(VESK_MEMBER(AudioSource, spatialBlend))
      .Field(VESK_MEMBER(AudioSource, mute))
      .Field(VESK_MEMBER(AudioSource, minDistance))
      .Field(VESK_MEMBER(AudioSource, maxDistance))
      .Method(VESK_MEMBER(AudioSource, Play))
      .Method(VESK_MEMBER(AudioSource, Stop))
      .Method(VESK_MEMBER(AudioSource, Pause))
      .Method(VESK_MEMBER(AudioSource, UnPause));
}

AudioSubsystem* AudioSource::Audio() const {
  Scene* scene = gameObject()->scene();
  World* world = scene ? scene->world() : nullptr;
  return world ? world->GetSubsystem<AudioSubsystem>() : nullptr;
}

PlayTally* AudioSource::Tally() const {
  Scene* scene = gameObject()->scene();
  World* world = scene ? scene->world() : nullptr;
  return world ? &world->tally() : nullptr;
}

void AudioSource::OnEnable() {
  if (AudioSubsystem* audio = Audio()) audio->AddSource(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Once removed, the source is no longer refreshed, so its voices are stopped first rather than
  // left running with their last settings.
  Stop();
  if (AudioSubsystem* audio = Audio()) audio->RemoveSource(this);
}

void AudioSource::Prune() {
  Prune(Audio());
}

void AudioSource::Prune(AudioSubsystem* audio) {
  // With no backend to ask, no voice can still be followed, so all are forgotten.
  if (!audio) {
    voices_.clear();
    main_ = 0;
    return;
  }
  AudioBackend& backend = audio->backend();
  std::erase_if(voices_, [&](const Voice& v) {
    // Paused voices still exist; only ended ones go.
    if (backend.IsPlaying(v.id)) return false;
    // The backends report a paused voice as not playing, just like an ended one; paused_ is what
    // keeps the main voice here until UnPause.
    if (v.id == main_ && paused_) return false;
    // Cleared along with the voice, so that Pause and UnPause do nothing afterwards and the next
    // Play has nothing to stop.
    if (v.id == main_) main_ = 0;
    return true;
  });
}

void AudioSource::StartVoice(const std::shared_ptr<AudioClip>& c, float volumeScale, bool oneShot,
                             SoundKind kind) {
  AudioSubsystem* audio = Audio();
  if (!audio || !isActiveAndEnabled()) return;
  // Dropping ended voices here too keeps the list short when many one-shots are fired between two
  // refreshes.
  Prune();
  AudioPlayRequest request;
  request.voice = audio->NewVoiceId();
  request.clip = c;
  request.params = Params(volumeScale);
  // A one-shot never repeats, even on a source whose loop is set.
  request.loop = !oneShot && loop;
  request.oneShot = oneShot;
  request.sourceName = name();
  request.gameTime = Time::timeAsDouble();
  audio->backend().Play(request);
  PlayTally* tally = Tally();
  // The index is kept in the voice so that RefreshVoices can report later pitch and gain changes
  // to the same tally entry.
  const size_t tallied =
      tally ? tally->CountSound(c->name(), kind, request.loop, request.params.pitch, request.params.volume)
            : PlayTally::kNoSound;
  voices_.push_back(Voice{request.voice, volumeScale, tallied});
  // One-shots leave main_ alone, which is why Pause and a new Play don't touch them.
  if (!oneShot) main_ = request.voice;
}

AudioVoiceParams AudioSource::Params(float volumeScale) const {
  AudioVoiceParams p;
  // Muting only zeroes the gain: the play head keeps moving, so unmuting joins the sound further
  // on, not where it was muted.
  p.volume = mute ? 0.0f : volume * volumeScale;
  if (AudioSubsystem* audio = Audio()) p.volume *= loop ? audio->ambientVolume() : audio->effectsVolume();
  p.pitch = pitch;
  p.spatialBlend = spatialBlend;
  p.position = transform()->position();
  p.minDistance = minDistance;
  p.maxDistance = maxDistance;
  return p;
}

void AudioSource::Play() {
  if (!clip) return;
  // Only the previous main voice is stopped and dropped; one-shots play on.
  if (AudioSubsystem* audio = Audio(); audio && main_) {
    audio->backend().Stop(main_);
    std::erase_if(voices_, [this](const Voice& v) { return v.id == main_; });
    main_ = 0;
  }
  // A flag left from the previous voice would make Prune keep the new one after it had ended.
  paused_ = false;
  StartVoice(clip, 1.0f, false, SoundKind::Effect);
}

void AudioSource::Stop() {
  // The ids in voices_ are needed to stop the sounds, so the backend is told before the list is
  // cleared.
  if (AudioSubsystem* audio = Audio())
    for (const Voice& v : voices_) audio->backend().Stop(v.id);
  voices_.clear();
  main_ = 0;
  paused_ = false;
}

void AudioSource::Pause() {
  AudioSubsystem* audio = Audio();
  if (!audio || !main_) return;
  audio->backend().SetPaused(main_, true);
  paused_ = true;
}

void AudioSource::UnPause() {
  AudioSubsystem* audio = Audio();
  if (!audio || !main_ || !paused_) return;
  audio->backend().SetPaused(main_, false);
  paused_ = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale, SoundKind kind) {
  if (!oneShot) {
    // Warns once per source, as a weapon firing without a clip would otherwise fill the log.
    if (!warnedNullClip_) {
      warnedNullClip_ = true;
      Log::Warning("AudioSource \"" + name() + "\": PlayOneShot was called without a clip");
    }
    return;
  }
  StartVoice(oneShot, volumeScale, true, kind);
}

bool AudioSource::isPlaying() const {
  AudioSubsystem* audio = Audio();
  if (!audio) return false;
  // The list may still hold voices that have ended since the last prune; the backend answers false
  // for those.
  for (const Voice& v : voices_)
    if (audio->backend().IsPlaying(v.id)) return true;
  return false;
}

void AudioSource::RefreshVoices(AudioSubsystem& audio) {
  if (voices_.empty()) return;  // a silent source costs nothing at the end of the frame
  Prune(&audio);
  PlayTally* tally = Tally();
  for (const Voice& v : voices_) {
    // Combines the source's present fields with the scale given at the play: volume 0.8 and scale
    // 0.5 make 0.4 before the subsystem's own gain. A paused main voice is updated too, so it
    // resumes with current settings.
    const AudioVoiceParams params = Params(v.volumeScale);
    audio.backend().SetParams(v.id, params);
    if (tally) tally->FollowSound(v.tallied, params.pitch, params.volume);
  }
}

}  // namespace vesk
