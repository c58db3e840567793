// Bullets on their own: the three ways they fly, the arrival at the aimed
// point, what a contact leaves behind, and what it ignores.
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>

#include "combat/combat_fixture.h"
#include "combat/shoot_target_movement.h"
#include "support/math_expect.h"

namespace vesk::test {
namespace {

class BulletTest : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    Step();  // the scene's start-up
  }

  /// A bullet of `type` spawned at `from` turned by `euler`, with its aimed point and surface normal.
  Bullet* Fire(BulletMovementType type, Vector3 from, Vector3 euler, Vector3 finalPoint = {},
               Vector3 normal = {}) {
    GameObject* go = Instantiate(bulletTemplates[static_cast<size_t>(type)], from, Quaternion::Euler(euler));
    auto* b = go->GetComponent<Bullet>();
    b->FinalPoint = finalPoint;
    b->DestroyBulletRotation = normal;
    return b;
  }

  /// Runs frames until `n` more physics steps have been taken.
  void FixedSteps(int n) {
    int taken = 0;
    while (taken < n) {
      Step();
      taken += world.lastFrame().fixedSteps;
    }
    ASSERT_EQ(taken, n) << "a frame took more fixed steps than asked for";
  }

  /// The bullet is destroyed or about to be (the reference reads null once it is gone).
  static bool Gone(const Ref<Bullet>& ref) {
    Bullet* b = ref.get();
    return !b || b->gameObject()->IsDestroyPending();
  }
};

TEST_F(BulletTest, CalculatedBulletReachesItsAimedPointAfterHalfASecondThenGoes) {
  // Aimed 50 m away along a diagonal that is not the bullet's own forward.
  const Vector3 from(3, 4, -2);
  const Vector3 way = Vector3(0.6f, 0.0f, 0.8f);
  const Vector3 target = from + way * 50.0f;
  Ref<Bullet> b = Fire(BulletMovementType::Calculated, from, {0, -70, 0}, target);

  FixedSteps(24);
  ExpectNear(b->transform()->position(), target - way * 2.0f, 1e-3f);
  EXPECT_FALSE(b->IsInvoking("DestroyBullet"));
  // The 25th step ends the flight on the point, and the bullet moves on from
  // there along its own forward into whatever surface was aimed at.
  FixedSteps(1);
  EXPECT_TRUE(b->IsInvoking("DestroyBullet"));
  ExpectNear(b->transform()->position(), target + b->transform()->forward() * 2.0f, 1e-3f);

  Simulate(0.15f);
  EXPECT_FALSE(Gone(b));
  Simulate(0.1f);
  EXPECT_TRUE(Gone(b));
  EXPECT_EQ(Count("Impact"), 0);
}

TEST_F(BulletTest, PastItsAimedPointTheBulletProbesTheSurfaceThereEachStepUntilItGoes) {
  // Aimed at empty air 10 m ahead: arrives on the 5th step (2 m per step).
  const Vector3 target(0, 5, 10);
  Ref<Bullet> b = Fire(BulletMovementType::Calculated, {0, 5, 0}, {0, 0, 0}, target);
  FixedSteps(5);
  ASSERT_TRUE(b->IsInvoking("DestroyBullet"));
  FixedSteps(2);
  // Put back on the point each step and pushed on at its full speed, not left hanging.
  ExpectNear(b->transform()->position(), target + Vector3::forward * 2.0f, 1e-3f);
  ExpectNear(b->rb->velocity(), Vector3::forward * 100.0f, 1e-3f);
  EXPECT_EQ(Count("Impact"), 0);
  // A crate slides in with its face on the aimed point: the next step's probe finds it.
  GameObject* crate = scene().CreateGameObject("Crate");
  crate->transform()->SetPosition(target + Vector3::forward * 0.1f);
  crate->AddComponent<BoxCollider>()->SetSize({1, 1, 0.2f});
  FixedSteps(2);
  EXPECT_TRUE(Gone(b));
  ASSERT_EQ(Count("Hole"), 1);
  EXPECT_EQ(Copies("Hole")[0]->transform()->parent(), crate->transform());
}

struct FreeFlightCase {
  const char* name;
  BulletMovementType type;
  float speedFactor;  // flight speed in BulletVelocity
};
void PrintTo(const FreeFlightCase& c, std::ostream* os) {
  *os << c.name;
}

class BulletFreeFlightTest : public BulletTest, public ::testing::WithParamInterface<FreeFlightCase> {};

TEST_P(BulletFreeFlightTest, WithoutATargetPointItFliesAlongItsForward) {
  const FreeFlightCase& c = GetParam();
  // A physics bullet without gravity, so only the two pushes along its forward remain.
  bulletTemplates[0] = MakeBulletTemplate(BulletMovementType::Physics, 100, false);
  const Vector3 from(3, 4, -2);
  const Vector3 euler(-10, 30, 0);
  // An aimed point at the world origin counts as none.
  Ref<Bullet> b = Fire(c.type, from, euler, Vector3::zero);
  FixedSteps(25);
  const Vector3 forward = Quaternion::Euler(euler) * Vector3::forward;
  ExpectNear(b->transform()->position(), from + forward * (100.0f * 0.5f * c.speedFactor), 1e-2f);
  EXPECT_FALSE(b->IsInvoking("DestroyBullet"));
}

INSTANTIATE_TEST_SUITE_P(
    Types, BulletFreeFlightTest,
    ::testing::Values(FreeFlightCase{"PhysicsOnTopOfItsVelocity", BulletMovementType::Physics, 2},
                      FreeFlightCase{"Calculated", BulletMovementType::Calculated, 1},
                      FreeFlightCase{"TeleportAsCalculated", BulletMovementType::Teleport, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BulletTest, TeleportBulletIsAtItsAimedPointOnItsFirstFrame) {
  const Vector3 target(-20, 3, 40);
  Ref<Bullet> b = Fire(BulletMovementType::Teleport, {3, 4, -2}, {0, 10, 0}, target);
  FixedSteps(1);
  // Put on the point at start-up, then pushed on by one step of its speed.
  ExpectNear(b->transform()->position(), target + b->transform()->forward() * 2.0f, 1e-3f);
  EXPECT_TRUE(b->IsInvoking("DestroyBullet"));
}

struct ImpactCase {
  const char* name;
  BulletMovementType type;
  bool hole;
};
void PrintTo(const ImpactCase& c, std::ostream* os) {
  *os << c.name;
}

class BulletImpactTest : public BulletTest, public ::testing::WithParamInterface<ImpactCase> {};

TEST_P(BulletImpactTest, ContactLeavesEffectAndHoleTurnedToTheSurface) {
  const ImpactCase& c = GetParam();
  // A wall turned 25 degrees, under an offset parent: the hole must follow the wall's own axes.
  GameObject* parent = scene().CreateGameObject("Range");
  parent->transform()->SetPosition({-5, 0, 8});
  GameObject* wall = scene().CreateGameObject("Turned Wall", parent->transform());
  wall->transform()->SetLocalPosition({5, 3, 12});
  wall->transform()->SetLocalEulerAngles({0, 25, 0});
  wall->AddComponent<BoxCollider>()->SetSize({8, 6, 0.4f});
  Transform* w = wall->transform();
  const Vector3 normal = -w->forward();
  const Vector3 aimed = w->position() + normal * 0.2f + w->right() * 1.0f + w->up() * 0.5f;

  const Vector3 from(1, 3, 2);
  const Quaternion toward = Quaternion::LookRotation(aimed - from);
  Ref<Bullet> b = Fire(c.type, from, toward.eulerAngles(), aimed, normal);
  const Quaternion own = b->transform()->rotation();
  Simulate(0.5f);

  EXPECT_TRUE(Gone(b));
  ASSERT_EQ(Count("Impact"), 1);
  Transform* effect = Copies("Impact")[0]->transform();
  ExpectNear(effect->position(), aimed, 1e-3f);
  ExpectNear(effect->rotation() * Vector3::forward, normal, 1e-3f);
  // The turn onto the surface comes after the bullet's own rotation (a physics bullet may spin at impact).
  if (c.type != BulletMovementType::Physics)
    ExpectSameTurn(effect->rotation(), Quaternion::FromToRotation(own * Vector3::forward, normal) * own,
                   1e-3f);

  ASSERT_EQ(Count("Hole"), c.hole ? 1 : 0);
  if (!c.hole) return;
  Transform* hole = Copies("Hole")[0]->transform();
  EXPECT_EQ(hole->parent(), w);
  ExpectNear(hole->up(), normal, 1e-3f);
  ExpectNear(hole->position(), aimed + normal * 0.001f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Types, BulletImpactTest,
                         ::testing::Values(ImpactCase{"PhysicsNoHole", BulletMovementType::Physics, false},
                                           ImpactCase{"Calculated", BulletMovementType::Calculated, true},
                                           ImpactCase{"Teleport", BulletMovementType::Teleport, true}),
                         [](const auto& p) { return std::string(p.param.name); });

class BulletIgnoresTest : public BulletTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BulletIgnoresTest, ContactWithABulletOrThePlayerLeavesNothingAndTheBulletFliesOn) {
  GameObject* box = scene().CreateGameObject("Tagged Box");
  box->SetTag(GetParam());
  box->transform()->SetPosition({0, 5, 4});
  box->AddComponent<BoxCollider>()->SetSize({2, 2, 0.5f});
  Ref<Bullet> b = Fire(BulletMovementType::Calculated, {0, 5, 0}, {0, 0, 0});
  Simulate(0.3f);
  EXPECT_FALSE(Gone(b));
  EXPECT_EQ(Count("Impact"), 0);
  EXPECT_EQ(Count("Hole"), 0);
}

INSTANTIATE_TEST_SUITE_P(Tags, BulletIgnoresTest, ::testing::Values("Player", "Bullet"));

TEST_F(BulletTest, HoleRidesOnTheMovingBodyItHitAndGoesAfterTenSeconds) {
  GameObject* target = scene().CreateGameObject("Sliding Target");
  target->transform()->SetPosition({0, 5, 10});
  auto* rbody = target->AddComponent<Rigidbody>();
  rbody->SetUseGravity(false);
  rbody->SetMass(50);
  target->AddComponent<BoxCollider>()->SetSize({3, 3, 0.5f});
  rbody->SetVelocity({2, 0, 0});
  Step();
  const Vector3 onFace = target->transform()->position() + Vector3(0, 0, -0.25f);
  Fire(BulletMovementType::Calculated, {onFace.x, 5, 0}, {0, 0, 0}, onFace, {0, 0, -1});
  Simulate(0.3f);
  ASSERT_EQ(Count("Hole"), 1);
  Transform* hole = Copies("Hole")[0]->transform();
  ASSERT_EQ(hole->parent(), target->transform());
  const Vector3 local = hole->localPosition();
  const Vector3 start = hole->position();
  Simulate(2);
  EXPECT_GT(hole->position().x - start.x, 3.5f);
  ExpectNear(hole->localPosition(), local, 1e-4f);
  Simulate(7.4f);
  EXPECT_EQ(Count("Hole"), 1);
  Simulate(0.5f);
  EXPECT_EQ(Count("Hole"), 0);
  EXPECT_FALSE(target->IsDestroyPending());
}

TEST_F(BulletTest, FastBulletDoesNotPassThroughAThinWallBetweenTwoSteps) {
  // 300 m/s is 6 m per step: from 0 to 6 to 12 m, a 10 cm wall at 9 m lies between two positions.
  bulletTemplates[1] = MakeBulletTemplate(BulletMovementType::Calculated, 300);
  GameObject* wall = scene().CreateGameObject("Thin Wall");
  wall->transform()->SetPosition({0, 5, 9});
  wall->AddComponent<BoxCollider>()->SetSize({4, 4, 0.1f});
  Ref<Bullet> b = Fire(BulletMovementType::Calculated, {0, 5, 0}, {0, 0, 0});
  Simulate(0.2f);
  EXPECT_TRUE(Gone(b));
  ASSERT_EQ(Count("Hole"), 1);
  EXPECT_EQ(Copies("Hole")[0]->transform()->parent(), wall->transform());
  EXPECT_NEAR(Copies("Impact")[0]->transform()->position().z, 8.95f, 0.05f);
}

// Fast bullets against what is easy to fly through or past: thin boards, the
// edges and corners of a board within millimetres, and targets that move.
// Each bullet flies 30 m along +z without an aimed point, so its impact lies
// where it touched; its collider is a sphere of 2 cm.
struct SweepCase {
  const char* name;
  float speed;     // m/s
  Vector3 size;    // the target box
  Vector3 offset;  // the target's centre from the line at 30 m (x, y)
  float yaw = 0;   // degrees about y
  enum Motion { Still, Sliding, Falling } motion = Still;
  bool hits = true;
};
void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.name;
}

class BulletSweepTest : public BulletTest,
                        public ::testing::WithParamInterface<std::tuple<SweepCase, float>> {};

TEST_P(BulletSweepTest, AFastBulletHitsWhatItsSphereTouchesAndPassesWhatItMisses) {
  const auto& [c, step] = GetParam();
  Time::SetFixedDeltaTime(step);
  dt = step;
  bulletTemplates[1] = MakeBulletTemplate(BulletMovementType::Calculated, c.speed);
  const Vector3 line(0, 5, 0);
  const float arrival = 30.0f / c.speed;  // seconds to the target
  GameObject* target = scene().CreateGameObject("Target");
  Vector3 at = line + Vector3(0, 0, 30) + c.offset;
  if (c.motion == SweepCase::Sliding) at.x -= 3.0f * arrival;  // slides in at 3 m/s, centred on arrival
  if (c.motion == SweepCase::Falling) at.y += 8.0f * arrival + 4.9f * arrival * arrival;
  target->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, c.yaw, 0));
  target->AddComponent<BoxCollider>()->SetSize(c.size);
  if (c.motion == SweepCase::Sliding) target->AddComponent<ShootTargetMovement>()->Speed = 3;
  if (c.motion == SweepCase::Falling) {
    auto* crate = target->AddComponent<Rigidbody>();
    crate->SetMass(5);
    crate->SetVelocity({0, -8, 0});
  }
  Ref<Bullet> b = Fire(BulletMovementType::Calculated, line, {0, 0, 0});
  Simulate(arrival + 0.1f);

  if (!c.hits) {
    ASSERT_FALSE(Gone(b));
    EXPECT_EQ(Count("Impact"), 0);
    EXPECT_GT(b->transform()->position().z, 31.0f);
    return;
  }
  EXPECT_TRUE(Gone(b));
  ASSERT_EQ(Count("Impact"), 1);
  ASSERT_EQ(Count("Hole"), 1);
  EXPECT_EQ(Copies("Hole")[0]->transform()->parent(), target->transform());
  if (c.motion != SweepCase::Still) return;
  // Where the bullet touched: on the near side, its sphere on the surface (a fifth of it in).
  const Vector3 impact = Copies("Impact")[0]->transform()->position();
  const Vector3 local = target->transform()->InverseTransformPoint(impact);
  const Vector3 half = c.size * 0.5f;
  const Vector3 outside(std::fmax(std::fabs(local.x) - half.x, 0.0f),
                        std::fmax(std::fabs(local.y) - half.y, 0.0f),
                        std::fmax(std::fabs(local.z) - half.z, 0.0f));
  EXPECT_GT(outside.magnitude(), 0.0f) << "inside the target";
  EXPECT_LT(outside.magnitude(), 0.02f + 1e-3f);
  EXPECT_LT(impact.z, at.z);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BulletSweepTest,
    ::testing::Combine(
        ::testing::Values(
            SweepCase{"Board1cmAt1000", 1000, {2, 2, 0.01f}, {}},
            SweepCase{"Board2cmTurnedAt300", 300, {2, 2, 0.02f}, {}, 60},
            SweepCase{"Board5cmAt150", 150, {2, 2, 0.05f}, {}},
            // The board's right edge 2 mm inside the sphere's reach, then 2 mm outside it.
            SweepCase{"EdgeGrazed", 1000, {1, 1, 0.02f}, {-0.518f, 0, 0}},
            SweepCase{"EdgeMissed", 1000, {1, 1, 0.02f}, {-0.522f, 0, 0}, 0, SweepCase::Still, false},
            // The corner 1.7 cm from the line, then 2.26 cm (each axis alone within 2 cm).
            SweepCase{"CornerGrazed", 500, {1, 1, 0.02f}, {-0.512f, -0.512f, 0}},
            SweepCase{"CornerMissed", 500, {1, 1, 0.02f}, {-0.516f, -0.516f, 0}, 0, SweepCase::Still, false},
            SweepCase{"SlidingTarget", 300, {1.2f, 1.8f, 0.1f}, {}, 0, SweepCase::Sliding},
            SweepCase{"FallingCrate", 300, {0.6f, 0.6f, 0.6f}, {}, 0, SweepCase::Falling}),
        ::testing::Values(1 / 30.0f, 1 / 60.0f, 1 / 144.0f)),
    [](const auto& p) {
      const int hz = static_cast<int>(std::lround(1 / std::get<1>(p.param)));
      return std::string(std::get<0>(p.param).name) + "At" + std::to_string(hz) + "Hz";
    });

}  // namespace
}  // namespace vesk::test
