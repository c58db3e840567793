// The armed character on the move: it faces the camera's heading, strafes in
// the stick's direction, and its armed upper-body layer and strafe blend
// follow.
#include <cmath>

#include "combat/combat_fixture.h"
#include "platform/math/mathf.h"

namespace vesk::test {
namespace {

TEST_F(CombatFixture, ArmedCharacterFacesTheViewAndStrafesWithTheStick) {
  AddWeapon("Rifle", WeaponFireMode::Auto);
  StartArmed();
  rig->rotY = 75;  // the view turned away from the body's 30 degrees
  Stick(1, 0);     // right, relative to the view
  Run(2);
  ASSERT_FALSE(HasFatalFailure());

  EXPECT_NEAR(Mathf::DeltaAngle(Yaw(), 75), 0.0f, 0.5f);
  const Vector3 right = Quaternion::Euler(0, 75, 0) * Vector3::right;
  const Vector3 v = Velocity();
  EXPECT_NEAR(player->VelocityMultiplier, 0.5f, 0.01f);  // walking
  EXPECT_NEAR(GroundSpeed(), 0.5f * player->Speed, 0.1f);
  EXPECT_NEAR((Vector3(v.x, 0, v.z).normalized() - right).magnitude(), 0.0f, 0.02f);
  EXPECT_NEAR(animator->GetFloat("horizontal"), 3 * player->VelocityMultiplier, 0.02f);
  EXPECT_NEAR(animator->GetFloat("vertical"), 0.0f, 0.02f);
  EXPECT_NEAR(animator->GetLayerWeight(ThirdPersonAnimation::ArmedLayer), 1.0f, 1e-3f);
  EXPECT_TRUE(animator->GetBool("armed"));

  // Put away: the layer fades out again.
  Stick(0, 0);
  Tap("Next");
  Run(2);
  EXPECT_FALSE(player->IsArmed);
  EXPECT_LT(animator->GetLayerWeight(ThirdPersonAnimation::ArmedLayer), 0.01f);
}

}  // namespace
}  // namespace vesk::test
