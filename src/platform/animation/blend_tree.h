#pragma once
// Blend trees: one state plays several clips at once, weighted by one float
// parameter (1D: idle, walk, run by speed) or two (2D: strafing by forward and
// sideways speed).
#include <memory>
#include <vector>

#include "platform/math/vector2.h"

namespace vesk {

class AnimationClip;
class BlendTree;

/// What a state (or a blend-tree child) plays: a clip or a nested blend tree.
struct Motion {
  /// The clip played, or null.
  std::shared_ptr<const AnimationClip> clip;
  /// The blend tree played, or null.
  std::shared_ptr<const BlendTree> blendTree;

  /// True when it plays nothing.
  bool empty() const { return !clip && !blendTree; }
};

/// How a blend tree turns its parameters into child weights.
enum class BlendTreeType {
  Simple1D,               ///< children on a line, by threshold
  SimpleDirectional2D,    ///< at most one child per direction, optionally one at the centre
  FreeformDirectional2D,  ///< several children per direction (walk and run), polar gradient bands
  FreeformCartesian2D,    ///< children anywhere, cartesian gradient bands
};

/// One motion of a blend tree and where it sits in parameter space.
struct BlendTreeChild {
  /// What this child plays.
  Motion motion;
  /// Parameter value at which this child plays alone (1D trees).
  float threshold = 0;
  /// Parameter point at which this child plays alone (2D trees).
  Vector2 position;
  /// Playback speed multiplier of this child (> 0).
  float timeScale = 1;
};

class BlendTree {
 public:
  /// How the weights are computed.
  BlendTreeType type = BlendTreeType::Simple1D;
  /// Index of the controller's float parameter read as x (the only one for 1D trees).
  int parameter = -1;
  /// Index of the float parameter read as y (2D trees).
  int parameterY = -1;
  /// Children; 1D children sorted by threshold.
  std::vector<BlendTreeChild> children;

  /// Weights of the children (summing to 1, written to `weights[0..children.size())`)
  /// for the parameter point (x, y); y is ignored by 1D trees.
  void ComputeWeights(float x, float y, float* weights) const;
};

}  // namespace vesk
