// Righting an overturned vehicle, the anti-roll bar, and the correction
// collider that gives bullets the exact shape of the visible body.
#include <cmath>

#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "vehicles/mesh_collider_correct.h"
#include "vehicles/vehicle_fixture.h"

namespace vesk::test {
namespace {

// Drives a car through the physics scene and reads the outcome back from its transform, its
// rigidbody and the flags and references on the vehicle component. Each test builds its scene
// through the fixture, changes the vehicle's public settings, then steps, because the behaviour
// under test runs inside the step. Where one step's effect matters, state is captured just before
// it and compared just after. The anti-roll tests use a second car as a control, and the
// correction-collider tests look for the generated object and check its parent, components and
// position.
struct RollCase {
  const char* name;
  // Degrees about z, combined in Place with the car's 90 degree yaw.
  float roll;
  bool boxTouches;
  // Starting value of IsOverturned, so the table covers the flag being cleared as well as being
  // set.
  bool alreadyRighting;
  bool righted;
};

class OverturnTest : public VehicleFixture, public ::testing::WithParamInterface<RollCase> {
 protected:
  /// A kinematic car high above the ground, rolled, with a block on the ground ray (so the air
  /// righting stays out of it) and, if asked, one filling the overturn check box.
  void Place(const RollCase& c) {
    BuildWithVehicle({VehicleType::Car, {20, 40, 30}, 90});
    // A kinematic body does not fall or get pushed by the blocks, so a rotation change between two
    // steps cannot come from gravity or contact.
    CarBody()->SetIsKinematic(true);
    vehicle->CheckOverturned = true;
    // The same numbers place the "In the box" block below, so change both together. That block is
    // smaller than the check scale on all three axes and sits at its centre.
    vehicle->OverturnedCheckOfsset = {0.3f, 1.4f, 0.2f};
    vehicle->OverturnedCheckScale = {0.9f, 0.35f, 2.0f};
    vehicle->IsOverturned = c.alreadyRighting;
    const Quaternion q = Quaternion::Euler(0, 90, c.roll);
    CarTransform()->SetRotation(q);
    // Positioned in the car's own space, so it must come after SetRotation. Its top face is at
    // local y -2.0 + 0.25 = -1.75, well away from the check box around +1.4, so the empty-box
    // cases stay empty.
    Block("Below", CarTransform()->TransformPoint({0, -2.0f, 0}), q, {3, 0.5f, 3});
    if (c.boxTouches)
      Block("In the box", CarTransform()->TransformPoint({0.3f, 1.4f, 0.2f}), q, {0.4f, 0.2f, 0.4f});
  }
  void Block(const char* name, Vector3 at, Quaternion q, Vector3 size) {
    GameObject* go = scene().CreateGameObject(name);
    go->transform()->SetPositionAndRotation(at, q);
    go->AddComponent<BoxCollider>()->SetSize(size);
  }
};

TEST_P(OverturnTest, RightedTowardUprightAtAThirdOfTheFrameOnlyPastFortyFiveDegreesWithGroundInTheBox) {
  const RollCase& c = GetParam();
  Place(c);
  Step();
  // Sampled after a first step, so the comparison below covers exactly one step of righting.
  const Quaternion before = CarTransform()->rotation();
  Step();
  const Quaternion after = CarTransform()->rotation();
  if (c.righted) {
    // The target is the shortest turn that brings the car's up to world up, applied on top of the
    // current rotation, so the heading is kept. With a dt of 0.02 the blend factor would be 0.006.
    const Quaternion expected = Quaternion::Lerp(
        before, Quaternion::FromToRotation(before * Vector3::up, Vector3::up) * before, dt * 0.3f);
    EXPECT_LT(Quaternion::Angle(after, expected), 0.01f);
    EXPECT_TRUE(vehicle->IsOverturned);
    // Does not depend on the formula above: the tilt itself has to shrink.
    EXPECT_LT(Vector3::Angle(CarTransform()->up(), Vector3::up),
              Vector3::Angle(before * Vector3::up, Vector3::up));
  } else {
    EXPECT_LT(Quaternion::Angle(after, before), 1e-3f);
    // Two of these cases start with the flag true, so this also shows it being cleared, once by a
    // small tilt and once by an empty box.
    EXPECT_EQ(vehicle->IsOverturned, false);
  }
}

// 30 and 60 degrees lie on either side of the 45 degree limit, and the negative roll shows that
// the side does not matter. Names are spelled out because gtest accepts no minus sign or space in
// a parameter name.
INSTANTIATE_TEST_SUITE_P(Rolls, OverturnTest,
                         ::testing::Values(RollCase{"ThirtyTouching", 30, true, false, false},
                                           RollCase{"ThirtyAlreadyRighting", 30, true, true, false},
                                           RollCase{"MinusSixtyTouching", -60, true, false, true},
                                           RollCase{"HundredTwentyTouching", 120, true, false, true},
                                           RollCase{"NinetyEmptyBox", 90, false, false, false},
                                           RollCase{"NinetyEmptyBoxAlreadyRighting", 90, false, true, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(VehicleFixture, ACarRolledOntoItsRoofNearTheGroundIsUprightWithinTenSeconds) {
  BuildWithVehicle();
  vehicle->CheckOverturned = true;
  vehicle->OverturnedCheckOfsset = {0, 1.4f, 0};
  vehicle->OverturnedCheckScale = {0.9f, 0.35f, 2.0f};
  Simulate(1);
  // At exactly 180 degrees the two up vectors are opposite and the shortest turn between them has
  // no unique axis; 178 keeps it defined.
  CarTransform()->SetPositionAndRotation(CarTransform()->position() + Vector3(0, 1.6f, 0),
                                         Quaternion::Euler(0, 90, 178));
  float t = 0;
  // Leaves early once the tilt is within 10 degrees and the flag has dropped; otherwise t reaches
  // 10 and the check below fails.
  while (t < 10 && (Vector3::Angle(CarTransform()->up(), Vector3::up) > 10 || vehicle->IsOverturned)) {
    Step();
    t += dt;
  }
  EXPECT_LT(t, 10.0f);
  EXPECT_FALSE(vehicle->IsOverturned);
  Simulate(2);
  EXPECT_LT(Vector3::Angle(CarTransform()->up(), Vector3::up), 5.0f) << "it came to rest on its wheels";
}

// ---- anti-roll bar ----

class AntiRollTest : public VehicleFixture {
 protected:
  /// Two cars side by side, one with the bar and one without, gravity off, each with a block
  /// under its wheel 1 only (or no block at all).
  void Build2(bool blockUnderWheel1) {
    Build();
    for (int k = 0; k < 2; ++k) {
      cars[k] = MakeVehicle({VehicleType::Car, {20.0f + 10.0f * static_cast<float>(k), 8, 30}, 90});
      // The sole setting that differs between the cars, which lets the second serve as the
      // control.
      cars[k]->AntiRoll = k == 0 ? 50000.0f : 0.0f;
      cars[k]->GetComponent<Rigidbody>()->SetUseGravity(false);
      if (blockUnderWheel1) {
        Transform* w = cars[k]->WheelColliders[1]->transform();
        GameObject* block = scene().CreateGameObject("Block");
        // 0.25 is half the block's height, so its top face lies 0.47 below the wheel's origin.
        block->transform()->SetPosition(w->position() - Vector3(0, 0.35f + 0.12f + 0.25f, 0));
        block->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
      }
    }
  }
  Vehicle* cars[2] = {nullptr, nullptr};
};

TEST_F(AntiRollTest, WithOnlyWheelOneGroundedTheBarPushesThereAloneTakingWheelZerosTravelAsOne) {
  Build2(true);
  Step();
  ASSERT_TRUE(cars[0]->WheelColliders[1]->isGrounded());
  ASSERT_FALSE(cars[0]->WheelColliders[0]->isGrounded());
  const WheelCollider* w1 = cars[0]->WheelColliders[1];
  const float travel = w1->suspensionLength() / w1->suspensionDistance();
  // Guarantees a push of at least 0.1 × 50000 = 5000, so the 5% tolerance is not taken of a value
  // near zero.
  ASSERT_LT(travel, 0.9f);
  // Velocities and travel are read at the same moment, before the step whose force they predict. A
  // travel of 0.4 would give 0.6 × 50000 / 1500 = 20 units of acceleration.
  const Vector3 v0 = cars[0]->GetComponent<Rigidbody>()->velocity();
  const Vector3 v1 = cars[1]->GetComponent<Rigidbody>()->velocity();
  Step();
  // The bar's force on wheel 1: up × −(travel − 1) × AntiRoll, for one step on 1500 kg.
  const float dvBar = (1.0f - travel) * 50000.0f * dt / 1500.0f;
  // Subtracting the control car's change removes what the springs give both cars.
  const Vector3 withBar = cars[0]->GetComponent<Rigidbody>()->velocity() - v0;
  const Vector3 without = cars[1]->GetComponent<Rigidbody>()->velocity() - v1;
  EXPECT_NEAR(withBar.y - without.y, dvBar, dvBar * 0.05f);
  // Pushed up at the front right wheel only: the car rolls and pitches, it does not just rise.
  EXPECT_GT((cars[0]->GetComponent<Rigidbody>()->angularVelocity() -
             cars[1]->GetComponent<Rigidbody>()->angularVelocity())
                .magnitude(),
            1e-3f);
}

TEST_F(AntiRollTest, WithNeitherWheelGroundedTheBarAddsNothing) {
  Build2(false);
  Step(3);
  EXPECT_FALSE(cars[0]->WheelColliders[0]->isGrounded());
  EXPECT_EQ(cars[0]->GetComponent<Rigidbody>()->velocity(), cars[1]->GetComponent<Rigidbody>()->velocity());
  // Equal and opposite forces on the two wheels would leave the linear velocity unchanged, but
  // would show up here as spin.
  EXPECT_EQ(cars[0]->GetComponent<Rigidbody>()->angularVelocity(), Vector3::zero);
}

// ---- correction collider ----

TEST_F(VehicleFixture, GeneratingBuildsOneBareNonConvexCopyOfTheBodyAtTheRootOnLayerTwelve) {
  BuildWithVehicle();
  Step();
  vehicle->GenerateMeshColliderCorrection();
  // The second call must not leave two copies behind. The step after it lets end-of-frame removals
  // finish before the search.
  vehicle->GenerateMeshColliderCorrection();
  Step();
  std::vector<GameObject*> copies;
  for (MeshCollider* m : FindObjectsOfType<MeshCollider>())
    if (m->gameObject()->name() == "[Mesh Collider Correct]") copies.push_back(m->gameObject());
  ASSERT_EQ(copies.size(), 1u);
  GameObject* copy = copies[0];
  EXPECT_EQ(copy->layer(), 12);
  // With no parent the copy does not inherit the car's motion; the next test checks that it is
  // moved along anyway.
  EXPECT_EQ(copy->transform()->parent(), nullptr);
  EXPECT_EQ(copy->GetComponent<MeshFilter>(), nullptr);
  EXPECT_EQ(copy->GetComponent<MeshRenderer>(), nullptr);
  MeshCollider* correction = copy->GetComponent<MeshCollider>();
  EXPECT_EQ(correction, vehicle->MeshColliderCorrect.get());
  // A convex hull would fill in the body's hollows and lose its exact shape.
  EXPECT_FALSE(correction->convex());
  EXPECT_EQ(correction->sharedMesh(), vehicle->VehicleMesh->GetComponent<MeshFilter>()->sharedMesh);
  ASSERT_NE(copy->GetComponent<MeshColliderCorrect>(), nullptr);
  EXPECT_EQ(copy->GetComponent<MeshColliderCorrect>()->Mesh.get(), vehicle->VehicleMesh.get());
}

TEST_F(VehicleFixture, TheCopyLosesTheBodysPartsAndFollowsTheBodyEveryStep) {
  BuildWithVehicle();
  GameObject* mesh = vehicle->VehicleMesh;
  // Added before the first step, because GenerateOnStart makes the copy during that step and the
  // part has to be there to be copied.
  scene().CreateGameObject("Cabin", mesh->transform())->AddComponent<BoxCollider>();
  vehicle->GenerateOnStart = true;
  Step();
  MeshCollider* correction = vehicle->MeshColliderCorrect;
  ASSERT_NE(correction, nullptr);
  EXPECT_EQ(correction->transform()->childCount(), 0) << "its parts go at the end of the frame";
  EXPECT_EQ(correction->GetComponent<BoxCollider>(), nullptr);
  script.SetKey(KeyCode::W, true);
  CarBody()->SetVelocity(CarTransform()->forward() * 10.0f);
  Simulate(1);
  Step();
  // Placed at the start of the step on the pose the body had before it.
  EXPECT_LT((correction->transform()->position() - mesh->transform()->position()).magnitude(),
            10.0f * dt + 0.01f);
  // The reference point is ten units behind the car, back along its path. A copy left where it was
  // generated would be near that point and fail.
  EXPECT_GT(
      (correction->transform()->position() - CarTransform()->TransformPoint({0, 0.7f, -10})).magnitude(),
      5.0f);
}

TEST_F(VehicleFixture, GeneratingWithoutABodyMeshIsReportedAndBuildsNothing) {
  BuildWithVehicle();
  vehicle->VehicleMesh = nullptr;
  // Capture begins before the first step, so a count of one also shows that the step itself
  // reported nothing.
  LogCapture log;
  Step();
  vehicle->GenerateMeshColliderCorrection();
  Step();
  EXPECT_EQ(log.Count("Mesh Collider Correct Generate: need a linked mesh"), 1);
  EXPECT_EQ(vehicle->MeshColliderCorrect.get(), nullptr);
}

TEST_F(VehicleFixture, ABulletHoleOnTheCorrectionColliderMovesUnderTheVisibleBodyAtItsNextContact) {
  BuildWithVehicle();
  vehicle->GenerateOnStart = true;
  Step();
  MeshCollider* correction = vehicle->MeshColliderCorrect;
  ASSERT_NE(correction, nullptr);
  GameObject* hole = scene().CreateGameObject("Bullet Hole", correction->transform());
  hole->transform()->SetPosition(correction->transform()->position() + Vector3(0, 0.31f, 0));
  GameObject* nested = scene().CreateGameObject("Decal", hole->transform());
  Step();
  EXPECT_EQ(hole->transform()->parent(), correction->transform()) << "nothing touched it yet";
  // A crate dropped onto the body touches the correction collider.
  GameObject* crate = scene().CreateGameObject("Crate");
  crate->transform()->SetPosition(correction->transform()->position() + Vector3(0, 1.2f, 0));
  crate->AddComponent<Rigidbody>()->SetMass(5);
  crate->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
  Simulate(1);
  EXPECT_EQ(hole->transform()->parent(), vehicle->VehicleMesh->transform());
  // The decal ends up directly under the body, not under the hole, so the hierarchy is flattened
  // at the hand-over.
  EXPECT_EQ(nested->transform()->parent(), vehicle->VehicleMesh->transform()) << "nested children come too";
  // It kept its world pose at the hand-over: it sits where it sat on the copy, now on the body.
  const Vector3 onBody =
      vehicle->VehicleMesh->transform()->InverseTransformPoint(hole->transform()->position());
  // 0.31 is the height the hole was given above the copy's origin; the tolerance leaves room for a
  // small offset between copy and body at the moment of contact.
  EXPECT_LT((onBody - Vector3(0, 0.31f, 0)).magnitude(), 0.02f);
}

}  // namespace
}  // namespace vesk::test
