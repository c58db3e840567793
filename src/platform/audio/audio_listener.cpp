/*
 * Keeps the audio subsystem's list of listeners in step with what is enabled: enabling adds this
 * one, disabling takes it out, and the subsystem reads the pose from that list at the end of a
 * frame.
 */
#include "platform/audio/audio_listener.h"

#include <vector>

#include "platform/audio/audio_subsystem.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace vesk {

VESK_REGISTER(AudioListener)

void AudioListener::Reflect(TypeBuilder<AudioListener>& t) {
  t.Purpose("The ears of the scene: 3D sounds are heard from this object's place and facing.");
}

namespace {
// Null when the object is in no scene or its scene in no world; enabling and disabling then do
// nothing.
AudioSubsystem* AudioOf(const Component& c) {
  Scene* scene = c.gameObject()->scene();
  World* world = scene ? scene->world() : nullptr;
  return world ? world->GetSubsystem<AudioSubsystem>() : nullptr;
}
}  // namespace

void AudioListener::OnEnable() {
  if (AudioSubsystem* audio = AudioOf(*this)) audio->AddListener(this);
}

void AudioListener::OnDisable() {
  if (AudioSubsystem* audio = AudioOf(*this)) audio->RemoveListener(this);
}

}  // namespace vesk
