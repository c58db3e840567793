#pragma once
// An animator controller: the parameters, layers, states and transitions an
// Animator runs. Loaded from JSON (docs/animation-format.md); names are
// resolved to indices and every value checked at load, so the frame loop
// trusts the data.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/blend_tree.h"
#include "platform/core/asset.h"
#include "platform/core/reflect.h"

namespace vesk {

/// Kind of an animator parameter.
enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

/// A named value game code sets and transitions test.
struct AnimatorControllerParameter {
  /// Name used by SetFloat/SetBool/... and by transition conditions.
  std::string name;
  /// Its kind.
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  /// Start value of a float parameter.
  float defaultFloat = 0;
  /// Start value of an int parameter.
  int defaultInt = 0;
  /// Start value of a bool parameter (triggers always start unset).
  bool defaultBool = false;
};

/// How a condition compares its parameter.
enum class AnimatorConditionMode {
  If,        ///< bool or trigger is set
  IfNot,     ///< bool is clear
  Greater,   ///< float or int above the threshold
  Less,      ///< float or int below the threshold
  Equals,    ///< int equal to the threshold
  NotEqual,  ///< int different from the threshold
};

/// One test of a transition.
struct AnimatorCondition {
  /// The comparison.
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  /// Index of the parameter tested.
  int parameter = -1;
  /// Value compared against (Greater, Less, Equals, NotEqual).
  float threshold = 0;
};

/// A move from one state (or from any state) to another.
struct AnimatorStateTransition {
  /// Index of the destination state in its layer.
  int destination = -1;
  /// All must hold for the transition to fire.
  std::vector<AnimatorCondition> conditions;
  /// The transition waits until the source state reaches `exitTime`.
  bool hasExitTime = false;
  /// Normalised time of the source state (1 = its end) from which the transition may fire.
  float exitTime = 1;
  /// `duration` is in seconds when set, else in normalised time of the source state.
  bool hasFixedDuration = true;
  /// Length of the cross-fade.
  float duration = 0.25f;
  /// Normalised time at which the destination starts.
  float offset = 0;
  /// Any-state transitions only: may restart the state it leads to.
  bool canTransitionToSelf = true;
};

/// A state of a layer: a motion played at a speed.
struct AnimatorState {
  /// Name used by Play, CrossFade and AnimatorStateInfo::IsName.
  std::string name;
  /// Free label tested by AnimatorStateInfo::IsTag.
  std::string tag;
  /// What the state plays (may be empty: the layer then leaves bones alone).
  Motion motion;
  /// Playback speed multiplier.
  float speed = 1;
  /// Index of a float parameter multiplying the speed, or -1.
  int speedParameter = -1;
  /// -1: each clip's own loop flag; 0: never loop; 1: always loop.
  int loop = -1;
  /// Transitions out of this state, tried in order.
  std::vector<AnimatorStateTransition> transitions;
};

/// How a layer combines with the layers below it.
enum class AnimatorLayerBlendingMode {
  Override,  ///< replaces the pose below, by the layer's weight
  Additive,  ///< adds the change from each clip's first frame
};

/// One layer of a controller.
struct AnimatorControllerLayer {
  /// Name of the layer (GetLayerIndex).
  std::string name;
  /// Weight the layer starts with (layer 0 always weighs 1).
  float defaultWeight = 1;
  /// How it blends with the layers below.
  AnimatorLayerBlendingMode blendingMode = AnimatorLayerBlendingMode::Override;
  /// Bit per bone role the layer may move (bit 0 = Hips); all bits by default.
  uint32_t boneMask = ~0u;
  /// Whether the layer's clips contribute root motion.
  bool rootMask = true;
  /// Whether OnAnimatorIK is called for this layer in the IK pass.
  bool ikPass = true;
  /// Index of the state the layer starts in.
  int defaultState = 0;
  /// The states.
  std::vector<AnimatorState> states;
  /// Transitions tried from whatever state is current, before the state's own.
  std::vector<AnimatorStateTransition> anyStateTransitions;

  /// Index of the state with that name, or -1.
  int FindState(std::string_view stateName) const;
};

class AnimatorController : public Asset {
 public:
  /// The asset type: loads controller files (JSON) from the assets folder.
  static const AssetType& StaticAssetType();

  /// Reads a controller from JSON text; `file` names it in errors and clips
  /// referenced by path load through the asset cache. Null with `error` set
  /// ("file: /json/path: message" lines) when the text is not a valid controller.
  static std::shared_ptr<AnimatorController> FromJson(const std::string& text, const std::string& file,
                                                      std::string& error);
  /// Reads a controller from a parsed file, as FromJson does.
  static std::shared_ptr<AnimatorController> FromValue(const Value& json, const std::string& file,
                                                       std::string& error);

  /// The parameters.
  std::vector<AnimatorControllerParameter> parameters;
  /// The layers; layer 0 is the base layer.
  std::vector<AnimatorControllerLayer> layers;

  /// Index of the parameter with that name, or -1.
  int FindParameter(std::string_view paramName) const;
};

}  // namespace vesk

VESK_ENUM(vesk::AnimatorControllerParameterType, "Float", "Int", "Bool", "Trigger")
