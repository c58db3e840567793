// A decorative object turning on its own, in game time.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "camera/vesk_tps_auto_rotator.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "support/world_fixture.h"

namespace vesk::test {

namespace {

// For these Y-only axes the expected yaw is axis.y * speed * timeScale: the SlowMotion row gives
// 90 * 1 * 0.1 = 9 degrees.
struct RotatorCase {
  const char* name;
  Vector3 axis;
  float speed;
  float timeScale;
  float expectedYaw;  // after one real second at 60 frames per second
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as RotatorCase; a failure then shows the row's name instead of its raw bytes.
void PrintTo(const RotatorCase& c, std::ostream* os) {
  *os << c.name;
}

class RotatorFixture : public WorldFixture {
 protected:
  RotatorFixture() { world.NewScene("Rotators"); }

  VeskTPSAutoRotator* MakeRotator(Vector3 axis, float speed, Space space, Quaternion start) {
    GameObject* go = world.activeScene().CreateGameObject("Sign");
    go->transform()->SetRotation(start);
    auto* r = go->AddComponent<VeskTPSAutoRotator>();
    r->RotateAxis = axis;
    r->Speed = speed;
    r->Space = space;
    return r;
  }
};

// The parameter interface is mixed in separately because the fixture already brings in the
// GoogleTest base class; TestWithParam would add a second one.
class AutoRotatorTest : public RotatorFixture, public ::testing::WithParamInterface<RotatorCase> {};

}  // namespace

TEST_P(AutoRotatorTest, TurnsByAxisTimesSpeedPerSecondOfGameTime) {
  const RotatorCase& c = GetParam();
  VeskTPSAutoRotator* r = MakeRotator(c.axis, c.speed, Space::World, Quaternion::identity());
  Time::SetTimeScale(c.timeScale);
  Simulate(1);
  // Comparing the angle between two rotations, rather than yaw values, avoids wrap-around: in the
  // DoubleSpeed row, 180 and -180 degrees are the same rotation.
  EXPECT_LT(Quaternion::Angle(r->transform()->rotation(), Quaternion::Euler(0, c.expectedYaw, 0)), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoRotatorTest,
                         ::testing::Values(RotatorCase{"QuarterTurn", {0, 90, 0}, 1, 1, 90},
                                           RotatorCase{"DoubleSpeed", {0, 90, 0}, 2, 1, 180},
                                           RotatorCase{"SlowMotion", {0, 90, 0}, 1, 0.1f, 9},
                                           RotatorCase{"TimeFrozen", {0, 90, 0}, 1, 0, 0},
                                           RotatorCase{"ZeroAxis", {0, 0, 0}, 1, 1, 0},
                                           RotatorCase{"ZeroSpeed", {0, 90, 0}, 0, 1, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RotatorFixture, WorldAndOwnAxesDifferOnATiltedObject) {
  // Rolled by 90 degrees, the object's own Y axis lies along the world X axis. Upright, both
  // spaces would give the same result and the test could not tell them apart.
  const Quaternion tilt = Quaternion::Euler(0, 0, 90);
  VeskTPSAutoRotator* world_ = MakeRotator({0, 90, 0}, 1, Space::World, tilt);
  VeskTPSAutoRotator* self = MakeRotator({0, 90, 0}, 1, Space::Self, tilt);
  Simulate(1);
  // A world-space turn multiplies on the left of the starting rotation, a turn about the object's
  // own axes on the right.
  EXPECT_LT(Quaternion::Angle(world_->transform()->rotation(), Quaternion::Euler(0, 90, 0) * tilt), 0.05f);
  EXPECT_LT(Quaternion::Angle(self->transform()->rotation(), tilt * Quaternion::Euler(0, 90, 0)), 0.05f);
}

class AutoRotatorOrder : public WorldFixture {};

TEST_F(AutoRotatorOrder, OneFramesIncrementTurnsAboutZThenXThenY) {
  world.NewScene("Rotators");
  GameObject* go = world.activeScene().CreateGameObject("Fan");
  auto* r = go->AddComponent<VeskTPSAutoRotator>();
  r->RotateAxis = {30, 60, 90};
  r->Space = Space::Self;
  // A single tick applies the increment once; many small steps would blend the three axes and hide
  // their order.
  world.Tick(1.0f);  // a long frame: clamped to the 1/3 s maximum
  // With the 1/3 s step this is {10, 20, 30} degrees. Speed is left out, so the expectation relies
  // on the component's default being 1.
  const Vector3 e = r->RotateAxis * Time::maximumDeltaTime();
  // The rightmost factor acts first, so this reads Z, then X, then Y.
  const Quaternion zxy = Quaternion::AngleAxis(e.y, Vector3::up) *
                         Quaternion::AngleAxis(e.x, Vector3::right) *
                         Quaternion::AngleAxis(e.z, Vector3::forward);
  EXPECT_LT(Quaternion::Angle(go->transform()->rotation(), zxy), 0.05f);
}

}  // namespace vesk::test
