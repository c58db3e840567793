// Rigid bodies driven the way a game drives them: gravity, forces, teleports,
// constraints, kinematic switching and the centre of mass.
#include "physics_fixture.h"

namespace vesk::test {
namespace {

// The crate's half height is 0.5, so its centre should rest at y = 0.5 after a 4.5 m drop; 200
// steps give 4 s, of which the fall takes about one.
TEST_F(PhysicsTest, BodyFallsOntoGroundAndRests) {
  Ground();
  GameObject* box = Box("Crate", Vector3(0, 5, 0));
  auto* rb = box->GetComponent<Rigidbody>();
  float lowest = 1e9f;
  for (int i = 0; i < 200; ++i) {
    Step();
    // The lowest centre is kept over the whole run, so a deep sink that the solver later pushes
    // back out still fails the 0.25 bound below.
    lowest = std::min(lowest, box->transform()->position().y);
    // std::min keeps its first argument when the second is NaN, so a broken position would not
    // show in lowest; this check stops at the step where it appears.
    ASSERT_TRUE(box->transform()->position().IsFinite());
  }
  // Lands from 10 m/s without passing through (a step covers 0.2 m), and ends resting on top.
  EXPECT_GT(lowest, 0.25f);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
  EXPECT_LT(rb->velocity().magnitude(), 0.05f);
  EXPECT_EQ(Quaternion::identity(), box->transform()->rotation());
}

// A heap of crates, each touching its neighbours and the ground: hundreds of contacts at once, more
// than the world lays out ahead, all held. Cleared and dropped again, the heap settles exactly as
// before on the contact records the first one left behind.
TEST_F(PhysicsTest, AHeapOfCratesRestsOnEveryContactAndSettlesTheSameWhenDroppedAgain) {
  Ground();
  auto drop = [&] {
    std::vector<GameObject*> crates;
    // Layer centres start at 0.5, 1.52 and 2.54 and close up to about 0.5, 1.5 and 2.5; side by
    // side the crates stand 1.01 m apart, which leaves 1 cm gaps.
    for (int layer = 0; layer < 3; ++layer)
      for (int i = 0; i < 64; ++i)
        crates.push_back(Box(
            "Crate", Vector3(static_cast<float>(i % 8) * 1.01f - 4, 0.5f + 1.02f * static_cast<float>(layer),
                             static_cast<float>(i / 8) * 1.01f - 4)));
    Simulate(0.5f);
    // Must be read while the heap still stands. Face neighbours alone make 336 pairs side by side,
    // 128 stacked and 64 with the ground, 528 in all, so a bound of 500 needs nearly all of them.
    EXPECT_GT(PhysicsWorld::Current()->stats().broadphasePairs, 500);
    Simulate(1.5f);
    std::vector<Vector3> rest;
    // Positions are copied out before the crates are destroyed, because the pointers are dead
    // after that. Clearing the heap also frees the space for the second drop in the same world.
    for (GameObject* c : crates) rest.push_back(c->transform()->position());
    for (GameObject* c : crates) DestroyImmediate(c);
    return rest;
  };
  const std::vector<Vector3> first = drop();
  // Crates were pushed layer by layer, 64 at a time, so i / 64 gives back the layer: crate 130 is
  // in layer 2 and should rest near 2.5.
  for (size_t i = 0; i < first.size(); ++i)
    ASSERT_NEAR(first[i].y, 0.5f + 1.0f * static_cast<float>(i / 64), 0.05f) << "crate " << i << " sank";
  const std::vector<Vector3> again = drop();
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], again[i]) << "crate " << i;
}

TEST_F(PhysicsTest, FreeFallFollowsGravityAndFixedStep) {
  GameObject* box = Box("Faller", Vector3(0, 100, 0));
  Simulate(1.0f);
  // Semi-implicit Euler over 50 steps of 0.02 s: y = 100 − g·dt²·n(n+1)/2.
  float expected = 100.0f - 9.81f * kStep * kStep * 50 * 51 / 2;
  // The stepped sum gives about 94.997, while the exact parabola gives 95.095, so this tolerance
  // tells the integration order apart and also leaves no room for linear drag by default.
  EXPECT_NEAR(box->transform()->position().y, expected, 1e-3f);
  EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().y, -9.81f, 1e-3f);
}

TEST_F(PhysicsTest, TimeScaleSlowsTheStepsDown) {
  GameObject* box = Box("Faller", Vector3(0, 100, 0));
  Time::SetTimeScale(0.5f);
  Simulate(1.0f);
  // Half the game time passed: 25 steps.
  EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().y, -9.81f * 0.5f, 1e-3f);
}

TEST_F(PhysicsTest, GravitySwitchAndWorldGravity) {
  GameObject* a = Box("NoGravity", Vector3(0, 10, 0));
  a->GetComponent<Rigidbody>()->SetUseGravity(false);
  GameObject* b = Box("Sideways", Vector3(5, 10, 0));
  // The new gravity has no y part: b gains 2 m/s along x in one second and must keep its height,
  // while a must ignore the new vector as it would the old one.
  Physics::SetGravity(Vector3(2, 0, 0));
  Simulate(1.0f);
  EXPECT_EQ(Vector3(0, 10, 0), a->transform()->position());
  EXPECT_NEAR(b->GetComponent<Rigidbody>()->velocity().x, 2.0f, 1e-3f);
  EXPECT_NEAR(b->transform()->position().y, 10.0f, 1e-4f);
}

struct ForceCase {
  ForceMode mode;
  Vector3 expectedVelocity;  // after one step, 2 kg body, input (4, 0, 0), no gravity
};
class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByTheirDefinition) {
  // A mass other than 1 is what separates the modes: at 1 kg, Force would match Acceleration and
  // Impulse would match VelocityChange.
  GameObject* go = Box("Body", Vector3::zero, Vector3::one, 2.0f);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetAngularDrag(0);
  rb->AddForce(Vector3(4, 0, 0), GetParam().mode);
  // The velocity is compared after a step because Force and Acceleration act over the step's
  // duration. Just the x component of the expected vector is checked.
  Step();
  EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity.x, 1e-4f);
}

// Force and Impulse divide by the mass, Force and Acceleration multiply by the step. With input 4,
// 2 kg and 0.02 s that makes 0.04, 0.08, 2 and 4 m/s, in the order listed.
INSTANTIATE_TEST_SUITE_P(AllModes, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, Vector3(4.0f / 2 * kStep, 0, 0)},
                                           ForceCase{ForceMode::Acceleration, Vector3(4.0f * kStep, 0, 0)},
                                           ForceCase{ForceMode::Impulse, Vector3(2, 0, 0)},
                                           ForceCase{ForceMode::VelocityChange, Vector3(4, 0, 0)}));

TEST_F(PhysicsTest, VelocityWritesTakeEffectAtOnce) {
  GameObject* go = Box("Body", Vector3::zero);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity(Vector3(0, 0, 3));
  // No step has run yet, so the getters must return the written value and not the result of the
  // last simulation.
  EXPECT_EQ(Vector3(0, 0, 3), rb->velocity());
  EXPECT_FLOAT_EQ(3.0f, rb->speed());
  rb->SetAngularVelocity(Vector3(0, 1, 0));
  EXPECT_EQ(Vector3(0, 1, 0), rb->angularVelocity());
  Simulate(1.0f);
  EXPECT_NEAR(go->transform()->position().z, 3.0f, 1e-3f);
  EXPECT_NEAR(go->transform()->eulerAngles().y, 57.2958f * 0.95f, 4.0f);  // default angular drag 0.05
}

TEST_F(PhysicsTest, ForceAtPositionSpinsTheBody) {
  GameObject* go = Box("Body", Vector3::zero);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  // The point lies half a metre outside the unit box, so a force need not be applied on the
  // surface. The linear part is the same as for a push through the centre: 10 N·s on 1 kg gives 10
  // m/s.
  rb->AddForceAtPosition(Vector3(0, 0, 10), Vector3(1, 0, 0), ForceMode::Impulse);
  Step();
  EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-3f);
  // Torque r × F = (1,0,0) × (0,0,10) = (0, −10, 0) about y.
  EXPECT_LT(rb->angularVelocity().y, -1.0f);
  EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-4f);
}

TEST_F(PhysicsTest, TeleportMovesTheBodyAndKeepsItsVelocity) {
  Ground();
  GameObject* go = Box("Body", Vector3(0, 3, 0));
  auto* rb = go->GetComponent<Rigidbody>();
  // Ten steps build up about 1.96 m/s of fall over some 0.22 m, so the body is still clear of the
  // ground when its velocity is saved.
  Step(10);
  Vector3 v = rb->velocity();
  go->transform()->SetPosition(Vector3(10, 20, 0));
  Step();
  EXPECT_NEAR(go->transform()->position().x, 10.0f, 1e-4f);
  // One more step of gravity is added to the saved velocity before it moves the body, giving about
  // 19.957. A teleport that reset the velocity would end near 19.996 and fail.
  EXPECT_NEAR(go->transform()->position().y, 20.0f + (v.y - 9.81f * kStep) * kStep, 1e-3f);
  RaycastHit hit;
  // The ray ends at y = 10, far above the ground, so a hit proves that the collider seen by
  // queries moved along with the transform.
  ASSERT_TRUE(Physics::Raycast(Vector3(10, 30, 0), Vector3::down, hit, 20));
  EXPECT_EQ(go, hit.gameObject());
}

TEST_F(PhysicsTest, FrozenRotationCapsuleStaysUprightWhenPushedSideways) {
  Ground();
  GameObject* go = Make("Character", Vector3(0, 1, 0));
  auto* capsule = go->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.3f);
  capsule->SetHeight(1.8f);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetMass(70);
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  // The push point is worked out again from the current position, so it stays 0.8 m above the
  // centre as the capsule slides. Rotation is checked per step, which catches a tilt that would
  // later right itself.
  for (int i = 0; i < 100; ++i) {
    // A push high on the body, which would topple it without the locks.
    rb->AddForceAtPosition(Vector3(600, 0, 0), go->transform()->position() + Vector3(0, 0.8f, 0));
    Step();
    ASSERT_EQ(Quaternion::identity(), go->transform()->rotation()) << "step " << i;
  }
  EXPECT_GT(go->transform()->position().x, 1.0f);
  // Half of the 1.8 m height: the capsule stands on its lower cap.
  EXPECT_NEAR(go->transform()->position().y, 0.9f, 0.05f);
}

TEST_F(PhysicsTest, FrozenPositionAxisDoesNotMove) {
  GameObject* go = Box("Slider", Vector3::zero);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionZ);
  // Speed is written on the locked axes too and must not move the body. Gravity stays on, so the y
  // lock also has to hold against a steady pull.
  rb->SetVelocity(Vector3(1, 5, 5));
  Simulate(1.0f);
  EXPECT_NEAR(go->transform()->position().y, 0, 1e-5f);
  EXPECT_NEAR(go->transform()->position().z, 0, 1e-5f);
  EXPECT_NEAR(go->transform()->position().x, 1, 1e-3f);
}

TEST_F(PhysicsTest, DragSlowsByItsRate) {
  GameObject* go = Box("Body", Vector3::zero);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetDrag(2);
  rb->SetVelocity(Vector3(10, 0, 0));
  // Fifty factors of 0.96 leave about 1.299 m/s. Continuous decay would leave 1.353, which is
  // outside the tolerance.
  Simulate(1.0f);
  // Each step keeps (1 − drag·dt) of the velocity.
  EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f - 2 * kStep, 50.0f), 0.02f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndSwitchesToDynamicAndBack) {
  Ground();
  GameObject* limb = Box("Limb", Vector3(0, 3, 0));
  auto* rb = limb->GetComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  // Animated: moved by code 5 cm per step along x; gravity does nothing to it.
  for (int i = 1; i <= 20; ++i) {
    // 0.05 m per 0.02 s step is 2.5 m/s, the velocity the body must report although nobody set it.
    // The last position is x = 1.
    limb->transform()->SetPosition(Vector3(0.05f * i, 3, 0));
    Step();
  }
  EXPECT_NEAR(limb->transform()->position().y, 3.0f, 1e-5f);
  EXPECT_NEAR(rb->velocity().x, 2.5f, 0.05f);  // derived from the motion
  // The next step should carry the limb about 5 cm further, to x = 1.05; a switch that dropped the
  // derived velocity would leave it at 1.
  rb->SetIsKinematic(false);
  Step();
  EXPECT_GT(limb->transform()->position().x, 1.0f + 0.04f);  // carries the animated velocity
  Simulate(2.0f);
  EXPECT_NEAR(limb->transform()->position().y, 0.5f, 0.05f);
  rb->SetIsKinematic(true);
  // Half a second of free fall would cost over a metre, so holding 4.0 shows that neither gravity
  // nor speed left from the dynamic phase still acts.
  limb->transform()->SetPosition(Vector3(0, 4, 0));
  Simulate(0.5f);
  EXPECT_NEAR(limb->transform()->position().y, 4.0f, 1e-5f);
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicOnes) {
  Ground();
  GameObject* pusher = Box("Pusher", Vector3(-2, 0.5f, 0));
  pusher->GetComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* crate = Box("Crate", Vector3(0, 0.5f, 0));
  Simulate(0.5f);
  for (int i = 0; i < 50; ++i) {
    // The target is taken from the position the previous step reached, 0.04 m further on, so the
    // pusher moves at 2 m/s from x = -2 to 0. The unit boxes meet when it reaches -1, which should
    // leave the crate near x = 1.
    pusher->GetComponent<Rigidbody>()->MovePosition(pusher->transform()->position() + Vector3(0.04f, 0, 0));
    Step();
  }
  EXPECT_GT(crate->transform()->position().x, 0.5f);
}

TEST_F(PhysicsTest, CenterOfMassMovesWithoutMovingTheBody) {
  GameObject* go = Box("Body", Vector3(1, 2, 3));
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  EXPECT_EQ(Vector3::zero, rb->centerOfMass());
  rb->SetCenterOfMass(Vector3(0, -0.4f, 0));
  EXPECT_EQ(Vector3(0, -0.4f, 0), rb->centerOfMass());
  EXPECT_EQ(Vector3(1, 1.6f, 3), rb->worldCenterOfMass());
  // With no gravity and no velocity, a shift here could come just from the change of centre
  // itself.
  Step(5);
  EXPECT_EQ(Vector3(1, 2, 3), go->transform()->position());
  // Spinning now turns about the new centre: the origin swings around it.
  rb->SetAngularVelocity(Vector3(0, 0, 3.14159f));
  // Roughly half a turn about (1, 1.6, 3). The origin swings to nearly 0.8 m from its start but
  // must stay on a circle of radius 0.4 around the fixed centre of mass.
  Simulate(1.0f);
  EXPECT_GT((go->transform()->position() - Vector3(1, 2, 3)).magnitude(), 0.3f);
  EXPECT_NEAR((go->transform()->position() - Vector3(1, 1.6f, 3)).magnitude(), 0.4f, 1e-3f);
  rb->ResetCenterOfMass();
  EXPECT_EQ(Vector3::zero, rb->centerOfMass());
}

TEST_F(PhysicsTest, CompoundBodyCentreAndInertiaComeFromItsColliders) {
  GameObject* go = Make("Dumbbell", Vector3::zero);
  for (float x : {-1.0f, 1.0f, 3.0f}) {
    GameObject* part = Make("Part", Vector3(x, 0, 0), go->transform());
    part->AddComponent<SphereCollider>()->SetRadius(0.5f);
  }
  // The body is added after its child colliders and must gather them. Equal spheres at x = -1, 1
  // and 3 share the 3 kg evenly, so the centre is at 1. Inertia about x is about 0.3, about y
  // about 8.3.
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetMass(3);
  EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-4f);
  Vector3 inertia = rb->inertiaTensor();
  EXPECT_GT(inertia.y, inertia.x * 5);  // long along x: hard to turn about y
  // Recomputing from the same colliders and mass must give the same tensor back.
  rb->ResetInertiaTensor();
  EXPECT_NEAR(rb->inertiaTensor().y, inertia.y, 1e-3f);
}

TEST_F(PhysicsTest, SleepingBodyWakesWhenPushed) {
  Ground();
  GameObject* go = Box("Crate", Vector3(0, 0.5f, 0));
  auto* rb = go->GetComponent<Rigidbody>();
  Simulate(4.0f);
  EXPECT_TRUE(rb->IsSleeping());
  // Waking must show at once, before a step runs. At 5 m/s one step covers up to 0.1 m, and the
  // bound of 0.05 leaves room for friction.
  rb->AddForce(Vector3(0, 0, 5), ForceMode::VelocityChange);
  EXPECT_FALSE(rb->IsSleeping());
  Step();
  EXPECT_GT(go->transform()->position().z, 0.05f);
  // Putting the body to sleep by hand also drops the speed it still has from the push.
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(Vector3::zero, rb->velocity());
  // A velocity written on a sleeping body wakes it too.
  const float x = go->transform()->position().x;
  rb->SetVelocity(Vector3(2, 0, 0));
  EXPECT_FALSE(rb->IsSleeping());
  Step();
  EXPECT_GT(go->transform()->position().x, x + 0.02f);
}

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

// The expected outcome is part of the case, so Discrete mode is required to pass through the wall
// and not merely allowed to.
struct TunnelCase {
  CollisionDetectionMode mode;
  bool stopsAtWall;
};
class FastBullet : public PhysicsTest, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(FastBullet, ContinuousDetectionStopsItAtAThinWall) {
  GameObject* wall = Make("Wall", Vector3(0, 0, 5));
  wall->AddComponent<BoxCollider>()->SetSize(Vector3(4, 4, 0.1f));
  GameObject* bullet = Make("Bullet", Vector3::zero);
  bullet->AddComponent<SphereCollider>()->SetRadius(0.025f);
  auto* rb = bullet->AddComponent<Rigidbody>();
  rb->SetMass(0.01f);
  rb->SetUseGravity(false);
  rb->SetCollisionDetectionMode(GetParam().mode);
  // At 300 m/s the bullet covers 6 m per step, while the wall is 0.1 m thick at z = 5. Stepping
  // from 0 to 6 finds no overlap at either end, so a stop needs detection along the path.
  rb->SetVelocity(Vector3(0, 0, 300));
  auto* log = bullet->AddComponent<EventLog>();
  Step(3);
  EXPECT_EQ(GetParam().stopsAtWall, bullet->transform()->position().z < 5.0f);
  // The bullet may go on touching the wall during later steps, yet the contact must be announced
  // once.
  EXPECT_EQ(GetParam().stopsAtWall, log->Count("CollisionEnter") == 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, FastBullet,
                         ::testing::Values(TunnelCase{CollisionDetectionMode::Discrete, false},
                                           TunnelCase{CollisionDetectionMode::Continuous, true},
                                           TunnelCase{CollisionDetectionMode::ContinuousSpeculative, true}));

TEST_F(PhysicsTest, AFastBodyGoneBetweenStepsLeavesNothingBehindThatPointsAtIt) {
  // The step foresees the bullet's hit on the wall; the bullet is then taken away before the next
  // step, and the wall after it, which wakes whatever still touches the wall.
  GameObject* wall = Make("Wall", Vector3(0, 0, 5));
  wall->AddComponent<BoxCollider>()->SetSize(Vector3(4, 4, 0.1f));
  GameObject* bullet = Make("Bullet", Vector3::zero);
  bullet->AddComponent<SphereCollider>()->SetRadius(0.025f);
  auto* rb = bullet->AddComponent<Rigidbody>();
  rb->SetMass(0.01f);
  rb->SetUseGravity(false);
  rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
  rb->SetVelocity(Vector3(0, 0, 300));
  // A single step is enough to reach the wall, as the bullet would otherwise be at z = 6. Being
  // short of 5 shows that the hit was foreseen.
  Step();
  ASSERT_LT(bullet->transform()->position().z, 5.0f);
  DestroyImmediate(bullet);
  DestroyImmediate(wall);
  // The same world goes on with new bodies for 100 steps, so any record still pointing at the
  // destroyed ones would be met by a running simulation.
  Ground();
  GameObject* crate = Box("Crate", Vector3(0, 3, 0));
  Simulate(2.0f);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, ColliderReparentedOutOfABodyBecomesStaticAndBack) {
  GameObject* car = Box("Car", Vector3(0, 10, 0));
  car->GetComponent<Rigidbody>()->SetUseGravity(false);
  GameObject* part = Make("Part", Vector3(3, 10, 0), car->transform());
  auto* box = part->AddComponent<BoxCollider>();
  EXPECT_EQ(car->GetComponent<Rigidbody>(), box->attachedRigidbody());
  part->transform()->SetParent(nullptr);
  // Attachment must follow the hierarchy as soon as the parent changes, without waiting for a
  // step.
  EXPECT_EQ(nullptr, box->attachedRigidbody());
  car->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 1));
  Simulate(1.0f);
  EXPECT_EQ(Vector3(3, 10, 0), part->transform()->position());  // stayed behind
  // Reparenting keeps the world position: the car is at z = 1 by now and the part at 0, so it
  // rides 1 m behind and ends at z = 1 when the car reaches 2.
  part->transform()->SetParent(car->transform());
  EXPECT_EQ(car->GetComponent<Rigidbody>(), box->attachedRigidbody());
  Simulate(1.0f);
  EXPECT_NEAR(part->transform()->position().z, 1.0f, 0.05f);  // rides along now
  // Two equal unit boxes at local x = 0 and 3 balance at 1.5, so the returned collider counts
  // towards the mass centre again.
  EXPECT_NEAR(car->GetComponent<Rigidbody>()->centerOfMass().x, 1.5f, 1e-3f);
}

}  // namespace
}  // namespace vesk::test
