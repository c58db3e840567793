#pragma once
// What a layer of an animator is playing, as game code reads it.
#include <string>
#include <string_view>

namespace vesk {

/// A snapshot of the current (or next) state of one animator layer.
struct AnimatorStateInfo {
  /// Name of the state ("" when there is none).
  std::string name;
  /// Name of the layer it belongs to.
  std::string layerName;
  /// The state's tag.
  std::string tag;
  /// Time in the state in units of its length: 0 at the start, 1 at the end, 2.5 halfway through the third
  /// loop.
  float normalizedTime = 0;
  /// Seconds one pass of the state lasts at speed 1.
  float length = 0;
  /// Playback speed of the state (the state's speed times its speed parameter).
  float speed = 1;
  /// The animator's speed.
  float speedMultiplier = 1;
  /// Whether the state repeats.
  bool loop = false;

  /// True for the state's own name or "Layer.State".
  bool IsName(std::string_view stateName) const {
    if (name.empty()) return false;
    if (stateName == name) return true;
    return stateName.size() == layerName.size() + 1 + name.size() &&
           stateName.substr(0, layerName.size()) == layerName && stateName[layerName.size()] == '.' &&
           stateName.substr(layerName.size() + 1) == name;
  }
  /// True when the state carries that tag.
  bool IsTag(std::string_view t) const { return !tag.empty() && t == tag; }
};

}  // namespace vesk
