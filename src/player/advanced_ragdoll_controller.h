#pragma once
// Switches the humanoid character between its animation and a ragdoll of
// rigid bodies (the limbs authored under the hips), and brings it back on
// its feet: once the body has lain still for a while, the get-up animation
// ("Get Up From Belly" or "Get Up From Back") plays while the ragdoll pose
// fades out into it. Ragdoll zones, the death check and the key G knock the
// character down by writing State = Ragdolled.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector3.h"
#include "player/bone_transform_info.h"
#include "player/ragdoll_state.h"

namespace vesk {

class Animator;
class Rigidbody;
class ThirdPersonController;
class Transform;

class AdvancedRagdollController : public Behaviour {
  VESK_COMPONENT(AdvancedRagdollController, Behaviour)

 public:
  /// Registers the tuning and runtime fields and the by-name method "SetWaitStablePositionInvoked".
  static void Reflect(TypeBuilder<AdvancedRagdollController>& t);

  /// Hips speed under which the body may count as resting, m/s.
  static constexpr float kRestSpeed = 0.1f;
  /// Hips turn rate under which the body may count as resting (a slow roll is not rest), radians per second.
  static constexpr float kRestAngularSpeed = 0.5f;
  /// Seconds of game time the hips must stay under both rest limits before the body counts as resting.
  static constexpr float kRestSeconds = 0.5f;
  /// How far the belly must face down (or up) to change GetUpFromBelly: the vertical part of the hips'
  /// forward axis. Lying on its side the body keeps what it was.
  static constexpr float kBellyTurnMargin = 0.2f;
  /// Shortest horizontal run from head to hips that gives the body a direction, metres. A body still
  /// upright (the first frames of a fall) has its hips under its head: the character keeps its facing.
  static constexpr float kMinBodyDirectionLength = 0.05f;
  /// Fastest the lying character turns toward the body direction, degrees per second (a roll from
  /// the back onto the belly brings it round in half a second).
  static constexpr float kLyingTurnRate = 360;

  /// Current state; other components write Ragdolled to knock the character down (acted on next frame).
  RagdollState State = RagdollState::Animated;
  /// The ragdoll physics are on; written by SetActiveRagdoll.
  bool RagdollEnabled = false;
  /// Seconds of scaled time from the body first resting to the get-up; scene data (the death check writes
  /// 900).
  float TimeToGetUp = 3;
  /// Rate per second at which the ragdoll pose fades into the get-up animation; scene data.
  float BlendSpeed = 2;
  /// Angular drag given to every limb when the ragdoll starts, per second; scene data.
  float RagdollDrag = 0.5f;
  /// The keyboard key G knocks the character down; scene data.
  bool RagdollWhenPressKeyG = false;
  /// The hips and every active transform below them; filled at start-up.
  std::vector<Ref<Transform>> AllBones;
  /// Every rigid body on the hips and below them (the ragdoll limbs); filled at start-up.
  std::vector<Ref<Rigidbody>> RagdollBones;

  /// The character on the same object; found at start-up.
  Ref<ThirdPersonController> player;
  /// The character's animator; found at start-up.
  Ref<Animator> animator;
  /// The character's own rigid body; found at start-up.
  Ref<Rigidbody> rigidBody;
  /// The humanoid hips bone; found at start-up.
  Ref<Transform> Hips;
  /// The hips' parent at start-up, where they go back at the get-up.
  Ref<Transform> HipsParent;
  /// The humanoid head bone; found at start-up.
  Ref<Transform> Head;
  /// The rigid body on the hips; found at start-up.
  Ref<Rigidbody> HipsRigidbody;
  /// One record per entry of AllBones, same order; filled at start-up, poses stored at the get-up.
  std::vector<BoneTransformInfo> bones;
  /// The body lies face down (the hips' forward, the belly side, faces the ground); written every frame
  /// until the get-up starts.
  bool GetUpFromBelly = false;
  /// Weight of the stored ragdoll pose during the get-up blend, 0..1; written at the get-up and by the blend.
  float BlendAmount = 0;

  /// Turns the ragdoll on (limbs simulated, animator off, character locked) or off; with `Inertia` the
  /// limbs carry on with the character body's velocity.
  void SetActiveRagdoll(bool Enabled, bool Inertia);
  /// State = WaitStablePosition; runs by name, scheduled once the body rests.
  void SetWaitStablePositionInvoked();
  /// The limbs are loose and the hips have stayed still (under kRestSpeed and kRestAngularSpeed) for
  /// kRestSeconds.
  bool BodyAtRest() const;
  /// Horizontal unit direction from the head to the hips, reversed when lying face down; zero when the
  /// head is straight above or below the hips, or a bone is missing.
  Vector3 BodyDirection() const;

 protected:
  /// Set-up: companions, bones and limbs, ragdoll off.
  void Start() override;
  /// Key G, then the state machine, then the face-down probe.
  void Update() override;
  /// The blend from the stored ragdoll pose into the animated one.
  void LateUpdate() override;
  /// A body lying loose in the scene goes with the character.
  void OnDestroy() override;

 private:
  bool Ready() const;
  void KnockDown();
  void FollowBody();
  void TrackRest();
  void GetUp();
  /// Turns the character toward BodyDirection about the vertical by at most `maxDegrees`, keeping
  /// attached hips where they lie, and stands it upright.
  void TurnToBodyDirection(float maxDegrees);
  void ProbeBelly();

  // Game time the hips have stayed under the rest limits, seconds.
  float restSeconds_ = 0;
};

}  // namespace vesk
