/*
 * Counts what happens in play: shots and pick-ups per weapon, plays per footstep clip, and plays,
 * pitch range and loudness per other sound. Each list is searched linearly by name and gains an
 * entry the first time a name appears. CountSound returns an entry index that the caller can hand
 * to FollowSound as the sound's pitch and volume change.
 */
#include "platform/core/play_tally.h"

#include <algorithm>

#include "platform/core/world.h"

namespace vesk {

// Copies at most kLongest characters, so a longer name is cut short.
TallyName::TallyName(std::string_view text) {
  length_ = std::min(text.size(), kLongest);
  text.copy(text_, length_);
}

// Room is reserved up front so that counting seldom allocates during play; the lists can still
// grow beyond it.
PlayTally::PlayTally() {
  shots.reserve(16);
  pickedUp.reserve(16);
  footsteps.reserve(32);
  sounds.reserve(64);
  // Half a minute of both feet on the stairs, each way.
  stairs.gapsOn.reserve(4096);
  stairs.gapsOff.reserve(4096);
}

PlayTally* PlayTally::Current() {
  World* w = World::Current();
  return w ? &w->tally() : nullptr;
}

void PlayTally::CountShot(std::string_view weapon) {
  auto it =
      std::find_if(shots.begin(), shots.end(), [&](const WeaponShots& s) { return s.weapon == weapon; });
  if (it == shots.end()) it = shots.insert(shots.end(), WeaponShots{TallyName(weapon), 0});
  ++it->shots;
}

void PlayTally::CountPickUp(std::string_view weapon) {
  if (!WasPickedUp(weapon)) pickedUp.emplace_back(weapon);
}

void PlayTally::CountFootstep(std::string_view clip) {
  auto it = std::find_if(footsteps.begin(), footsteps.end(),
                         [&](const FootstepSound& f) { return f.clip == clip; });
  if (it == footsteps.end()) it = footsteps.insert(footsteps.end(), FootstepSound{TallyName(clip), 0});
  ++it->plays;
}

size_t PlayTally::CountSound(std::string_view clip, SoundKind kind, bool loop, float pitch, float volume) {
  // Footsteps keep their own list, so there is no entry in `sounds` to follow.
  if (kind == SoundKind::Footstep) {
    CountFootstep(clip);
    return kNoSound;
  }
  auto it = std::find_if(sounds.begin(), sounds.end(), [&](const SoundPlays& s) { return s.clip == clip; });
  if (it == sounds.end()) {
    SoundPlays first;
    first.clip = TallyName(clip);
    // Both bounds start at the first real pitch: plays at 0.9 and then 1.1 give exactly that
    // range, untouched by any default.
    first.lowestPitch = first.highestPitch = pitch;
    it = sounds.insert(sounds.end(), first);
  }
  ++it->plays;
  // Once one play has looped, the entry stays marked as looping.
  it->loop = it->loop || loop;
  const auto entry = static_cast<size_t>(it - sounds.begin());
  FollowSound(entry, pitch, volume);
  return entry;
}

// Takes an index because a pointer would dangle when the vector grows; one out of range is
// ignored.
void PlayTally::FollowSound(size_t entry, float pitch, float volume) {
  if (entry >= sounds.size()) return;
  SoundPlays& s = sounds[entry];
  s.lowestPitch = std::min(s.lowestPitch, pitch);
  s.highestPitch = std::max(s.highestPitch, pitch);
  s.loudest = std::max(s.loudest, volume);
}

int PlayTally::ShotsOf(std::string_view weapon) const {
  for (const WeaponShots& s : shots)
    if (s.weapon == weapon) return s.shots;
  return 0;
}

bool PlayTally::WasPickedUp(std::string_view weapon) const {
  return std::any_of(pickedUp.begin(), pickedUp.end(), [&](const TallyName& n) { return n == weapon; });
}

int PlayTally::footstepCount() const {
  int n = 0;
  for (const FootstepSound& f : footsteps) n += f.plays;
  return n;
}

}  // namespace vesk
