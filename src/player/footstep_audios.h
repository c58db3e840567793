#pragma once
// The footstep sounds of one kind of ground, picked by the tag of the ground
// object under the character.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/reflect.h"

namespace vesk {

struct FootstepAudios {
  /// Tag of the ground objects this entry is for; scene data.
  std::string SurfaceTag;
  /// Sounds played on that ground, one picked per step; scene data.
  std::vector<std::shared_ptr<AudioClip>> AudioClips;

  /// Registers the record's fields for scene files.
  static void Reflect(RecordBuilder<FootstepAudios>& b) {
    b.Field(VESK_MEMBER(FootstepAudios, SurfaceTag)).Field(VESK_MEMBER(FootstepAudios, AudioClips));
  }
};

}  // namespace vesk
