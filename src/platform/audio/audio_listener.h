#pragma once
// The ears of the scene (usually on the camera): 3D sounds are attenuated and
// panned from the first enabled listener's pose.
#include "platform/core/component.h"

namespace vesk {

class AudioListener : public Behaviour {
  VESK_COMPONENT(AudioListener, Behaviour)

 public:
  AudioListener() = default;
  static void Reflect(TypeBuilder<AudioListener>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vesk
