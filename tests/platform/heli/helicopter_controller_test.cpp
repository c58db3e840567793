// The helicopter's flight by forces: climb, hover, landing, tilt and turn,
// nothing while switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/heli/heli_fixture.h"
#include "platform/math/mathf.h"

namespace vesk::test {
namespace {

TEST_F(HelicopterTest, FullCollectiveClimbsAtItsRateAndNeutralHoldsTheHeight) {
  Step(30);
  EXPECT_TRUE(heli->IsOnGround());
  heli->SetEnabled(true);
  heli->SetTouchInput(HeliControl::Collective, 1);
  Fly(4);
  EXPECT_FALSE(heli->IsOnGround());
  const float climb = body->velocity().y;
  EXPECT_NEAR(climb, heli->MaxClimbRate, 0.3f);
  std::printf("climb rate at full collective: %.2f m/s\n", static_cast<double>(climb));
  heli->SetTouchInput(HeliControl::Collective, 0);
  Fly(2);  // settles on the height it was let go at
  const float held = Height();
  float lo = held, hi = held;
  for (int i = 0; i < 600; ++i) {
    Step();
    lo = std::min(lo, Height());
    hi = std::max(hi, Height());
  }
  EXPECT_LT(hi - held, 0.3f);
  EXPECT_LT(held - lo, 0.3f);
  std::printf("hover over 10 s: %.3f .. %.3f m around %.2f m\n", static_cast<double>(lo - held),
              static_cast<double>(hi - held), static_cast<double>(held));
}

TEST_F(HelicopterTest, ALandingFromTwentyMetresSettlesWithoutBouncing) {
  heli->SetEnabled(true);
  heli->SetTouchInput(HeliControl::Collective, 1);
  while (Height() < 20) Step();
  heli->SetTouchInput(HeliControl::Collective, -1);
  int frames = 0;
  while (!heli->IsOnGround() && frames < 60 * 30) {
    Step();
    ++frames;
  }
  ASSERT_TRUE(heli->IsOnGround());
  const float touchdown = Height();
  float highest = touchdown;
  for (int i = 0; i < 180; ++i) {
    Step();
    highest = std::max(highest, Height());
    EXPECT_TRUE(heli->IsOnGround()) << i;
  }
  EXPECT_LT(highest - touchdown, 0.02f);
  std::printf("landing from 20 m: %.1f s, rose %.3f m after touchdown\n", static_cast<double>(frames * kDt),
              static_cast<double>(highest - touchdown));
}

TEST_F(HelicopterTest, CyclicFliesAlongItsOwnHeadingAndYawTurnsItRight) {
  heliObject->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // nose toward +x
  heli->SetEnabled(true);
  heli->SetTouchInput(HeliControl::Collective, 1);
  Fly(2);
  heli->SetTouchInput(HeliControl::Collective, 0);
  heli->SetTouchInput(HeliControl::Pitch, 1);
  const Vector3 start = heliObject->transform()->position();
  Fly(3);
  const Vector3 moved = heliObject->transform()->position() - start;
  EXPECT_GT(moved.x, 5);
  EXPECT_LT(std::fabs(moved.z), 0.5f);
  heli->SetTouchInput(HeliControl::Pitch, 0);
  heli->SetTouchInput(HeliControl::Yaw, 1);
  const float yaw = heliObject->transform()->eulerAngles().y;
  Fly(1);
  const float turned = Mathf::DeltaAngle(yaw, heliObject->transform()->eulerAngles().y);
  EXPECT_GT(turned, 40);
  EXPECT_LT(turned, 80);
}

// Roll right banks right: the right side dips, and the helicopter slides toward its right, about
// its own heading (nose toward +x, so its right is world −z); roll left mirrors it.
TEST_F(HelicopterTest, RollRightBanksRightAndSlidesRightRollLeftMirrorsIt) {
  for (float input : {1.0f, -1.0f}) {
    SCOPED_TRACE(input);
    heliObject->transform()->SetPositionAndRotation({10, 0.6f, 0}, Quaternion::Euler(0, 90, 0));
    body->SetPosition({10, 0.6f, 0});
    body->SetRotation(Quaternion::Euler(0, 90, 0));
    body->SetVelocity(Vector3::zero);
    body->SetAngularVelocity(Vector3::zero);
    heli->SetEnabled(true);
    heli->SetTouchInput(HeliControl::Roll, 0);
    heli->SetTouchInput(HeliControl::Collective, 1);
    Fly(2);
    heli->SetTouchInput(HeliControl::Collective, 0);
    const Vector3 right = heliObject->transform()->right();
    ASSERT_LT(right.z, -0.99f);
    heli->SetTouchInput(HeliControl::Roll, input);
    const Vector3 start = heliObject->transform()->position();
    Fly(1);
    // The right side is below the left by the bank: right().y < 0 when banking right.
    EXPECT_LT(heliObject->transform()->right().y * input, -0.2f);
    Fly(1);
    const float sideways = Vector3::Dot(heliObject->transform()->position() - start, right);
    EXPECT_GT(sideways * input, 1.0f);
    EXPECT_LT(std::fabs(heliObject->transform()->position().x - start.x), 0.5f);  // no drift along the nose
    heli->SetTouchInput(HeliControl::Roll, 0);
  }
}

TEST_F(HelicopterTest, SwitchedOffItFliesNotAtAll) {
  heli->SetEnabled(true);
  heli->SetTouchInput(HeliControl::Collective, 1);
  Fly(2);
  heli->SetEnabled(false);
  const float before = body->velocity().y;
  Fly(1);
  EXPECT_NEAR(body->velocity().y - before, -9.81f, 0.3f);  // falling freely
}

}  // namespace
}  // namespace vesk::test
