#pragma once
// How much a scene, a script or a setting may ask of one frame. Each limit is
// far above what any shipped scene or script comes near, and is refused with a
// message where the request is read (the scene reader, `vesk check`, a
// script's `set`), so a small hostile file cannot make a frame that never
// ends or a load that eats the machine.
#include <string>

namespace vesk {

/// Objects one scene file may hold, children included.
inline constexpr long kMostObjectsInScene = 200000;
/// Colliders that one rigid body may gather (on its object and the children it carries).
inline constexpr long kMostCollidersOnBody = 1024;
/// Script steps that may fall due at the start of one frame.
inline constexpr long kMostScriptStepsInFrame = 10000;
/// Fixed steps one frame runs at most; time beyond them is dropped.
inline constexpr int kMostFixedStepsInFrame = 50;
/// The shortest fixed step, in seconds.
inline constexpr float kShortestFixedDeltaTime = 0.0001f;
/// The largest time scale.
inline constexpr float kLargestTimeScale = 100;

/// True when `seconds` is a fixed step the loop can keep up with; else false with `error`.
bool CheckFixedDeltaTime(double seconds, std::string& error);
/// True when `scale` is a time scale from 0 to kLargestTimeScale; else false with `error`.
bool CheckTimeScale(double scale, std::string& error);

}  // namespace vesk
