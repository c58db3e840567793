// Footstep sounds: while the character walks or runs on the ground, a step
// sounds at a fixed interval of speed-weighted time, with a clip picked for
// the tag of the ground under the feet.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/play_tally.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "player/third_person_controller.h"

namespace vesk {

namespace {

/// Stick inputs inside ±kStillInput on both axes count as standing still.
constexpr float kStillInput = 0.02f;

}  // namespace

void ThirdPersonController::FootstepsTimer() {
  if (!IsGrounded || IsRolling || IsDriving || !CanMove || FootstepAudioClips.empty()) return;
  if (Mathf::Abs(HorizontalX) <= kStillInput && Mathf::Abs(VerticalY) <= kStillInput) {
    // Standing still: the next step sounds a full interval after moving on.
    currentFootstepTime = 0;
    return;
  }
  currentFootstepTime += Mathf::Clamp01(VelocityMultiplier) * Time::deltaTime();
  if (currentFootstepTime < MaxFootstepTime) return;

  Transform* t = transform();
  RaycastHit hit;
  // A miss or an unlisted surface keeps the accumulator full, so the first
  // frame over a listed surface sounds a step at once.
  if (!ProbeGround(t->position() + t->up() * 0.5f, -t->up(), 1.0f, hit)) return;
  const std::string surface = hit.tag();
  bool matched = false;
  for (const FootstepAudios& entry : FootstepAudioClips) {
    if (entry.SurfaceTag != surface) continue;
    // A listed surface with no clips is a silent surface: the step counts.
    matched = true;
    if (entry.AudioClips.empty()) continue;
    const auto& clip =
        entry.AudioClips[static_cast<size_t>(Random::Range(0, static_cast<int>(entry.AudioClips.size())))];
    if (AudioSource* source = AudioS; source && clip) source->PlayOneShot(clip, 1.0f, SoundKind::Footstep);
  }
  if (matched) currentFootstepTime = 0;
}

}  // namespace vesk
