// Bad values from code or scene files are refused with one clear error naming
// the component and object, and the world steps on unharmed.
#include "physics_fixture.h"

namespace vesk::test {
namespace {

// Each call gets one bad component and must be dropped whole, leaving the body's state as it was.
// The two boxes start above one another so that a NaN reaching the solver could also spread
// through their contact.
TEST_F(PhysicsTest, NonFiniteMotionIsRefusedAndDoesNotPoisonTheWorld) {
  Ground();
  GameObject* crate = Box("Crate", Vector3(0, 2, 0));
  GameObject* other = Box("Other", Vector3(0, 3.2f, 0));
  auto* rb = crate->GetComponent<Rigidbody>();
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  LogCapture log;
  rb->SetVelocity(Vector3(nan, 0, 0));
  rb->SetAngularVelocity(Vector3(0, inf, 0));
  rb->AddForce(Vector3(0, nan, 0), ForceMode::Impulse);
  rb->AddTorque(Vector3(inf, 0, 0));
  rb->AddForceAtPosition(Vector3::up, Vector3(nan, 0, 0));
  rb->MovePosition(Vector3(0, inf, 0));
  // Six refused calls must log exactly six errors, so a value checked at two levels must not be
  // reported twice.
  EXPECT_EQ(6, log.Count(LogLevel::Error));
  EXPECT_EQ(1, log.Count("Rigidbody.velocity"));
  EXPECT_EQ(6, log.Count("'Crate'"));
  EXPECT_EQ(Vector3::zero, rb->velocity());
  Simulate(2.0f);
  EXPECT_TRUE(crate->transform()->position().IsFinite());
  // The crate comes to rest with its centre half a unit above the ground, and the other box
  // settles one unit higher on top of it. Reaching these heights shows that gravity and contacts
  // still work after the refused calls.
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(other->transform()->position().y, 1.5f, 0.05f);
}

// Covers negative, zero, NaN and out-of-range settings. A setter must test its value before
// storing it, because the getters are read afterwards and have to return what was there before.
TEST_F(PhysicsTest, BadSettingsAreRefusedAndTheOldValueKept) {
  GameObject* go = Box("Crate", Vector3::zero);
  auto* rb = go->GetComponent<Rigidbody>();
  auto* box = go->GetComponent<BoxCollider>();
  GameObject* ball = Make("Ball", Vector3(5, 0, 0));
  auto* sphere = ball->AddComponent<SphereCollider>();
  auto* capsule = ball->AddComponent<CapsuleCollider>();
  LogCapture log;
  rb->SetMass(-3);
  rb->SetMass(0);
  rb->SetDrag(-1);
  sphere->SetRadius(-1);
  // One negative component refuses the whole size, so the valid 1s beside it are not stored
  // either.
  box->SetSize(Vector3(1, -2, 1));
  capsule->SetHeight(std::nanf(""));
  capsule->SetDirection(3);
  EXPECT_EQ(7, log.Count(LogLevel::Error));
  EXPECT_TRUE(log.Contains("Rigidbody.mass: -3"));
  EXPECT_TRUE(log.Contains("SphereCollider.radius: -1"));
  EXPECT_TRUE(log.Contains("'Ball'"));
  // Zero mass was refused as well as negative mass, so the mass still reads 1.
  EXPECT_FLOAT_EQ(1.0f, rb->mass());
  EXPECT_FLOAT_EQ(0.5f, sphere->radius());
  EXPECT_EQ(Vector3::one, box->size());
  EXPECT_EQ(1, capsule->direction());
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(Vector3(5, 5, 0), Vector3::down, hit));  // the sphere still stands
}

TEST_F(PhysicsTest, ZeroLengthAndNonFiniteQueriesAreRefusedAsMisses) {
  Ground();
  LogCapture log;
  RaycastHit hit;
  // Fills the result with a recognizable value first, so the zero point checked after the call
  // shows that a refused query resets it instead of leaving old data behind.
  hit.point = Vector3(1, 2, 3);
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3::zero, hit));
  EXPECT_EQ(Vector3::zero, hit.point);
  EXPECT_FALSE(Physics::SphereCast(Vector3(0, 5, 0), -1, Vector3::down, hit));
  EXPECT_FALSE(Physics::SphereCast(Vector3(0, 5, 0), 0.5f, Vector3::zero, hit));
  EXPECT_FALSE(Physics::Raycast(Vector3(std::nanf(""), 5, 0), Vector3::down, hit));
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down, hit, -2));
  EXPECT_TRUE(Physics::OverlapBox(Vector3::zero, Vector3(-1, 1, 1)).empty());
  // One error for each of the six bad queries: two zero directions, a negative radius, a NaN
  // origin, a negative distance and a negative box extent. These calls return the same answer as a
  // miss, so the log is what tells them apart.
  EXPECT_EQ(6, log.Count(LogLevel::Error));
  EXPECT_EQ(2, log.Count("zero-length direction"));
  // The world still answers correctly afterwards.
  EXPECT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down, hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, ABrokenColliderFromASceneTakesNoPartUntilFixed) {
  // As a scene file would: the field is written before the object wakes.
  auto loaded = world.MakeDetachedScene("Loaded");
  GameObject* go = loaded->CreateGameObject("BadBall");
  auto* sphere = go->AddComponent<SphereCollider>();
  TypeInfo const& type = SphereCollider::StaticType();
  // The field is written through its type information because SetRadius would refuse -2 and the
  // bad value would never get in.
  const FieldInfo* radius = type.FindField("radius");
  // Stops the test here on failure, since the next statement uses the pointer.
  ASSERT_NE(nullptr, radius);
  *static_cast<float*>(radius->access(static_cast<Component*>(sphere))) = -2.0f;
  LogCapture log;
  // Ownership of the scene moves into the world, while go and sphere are still used below, so
  // activation must keep the same objects alive.
  world.ActivateLoadedScene(std::move(loaded));
  EXPECT_EQ(1, log.Count("SphereCollider on 'BadBall'"));
  EXPECT_EQ(0, PhysicsWorld::Current()->stats().colliders);
  // Stepping with the broken collider present checks that leaving it out does not upset the
  // simulation.
  Step(3);
  // A valid radius must bring the collider in at once: the count is read without another step or a
  // new activation.
  sphere->SetRadius(1);
  EXPECT_EQ(1, PhysicsWorld::Current()->stats().colliders);
  EXPECT_TRUE(Physics::CheckSphere(go->transform()->position(), 0.1f));
}

TEST_F(PhysicsTest, TemplatesNeverMakeBodies) {
  // This scene is never handed to the world, so adding components to its objects must not register
  // anything with physics, even with a Rigidbody present.
  Scene prefabs("Prefabs");
  GameObject* prefab = prefabs.CreateGameObject("BulletPrefab");
  prefab->AddComponent<SphereCollider>()->SetRadius(0.05f);
  prefab->AddComponent<Rigidbody>()->SetMass(0.01f);
  EXPECT_EQ(0, PhysicsWorld::Current()->stats().bodies);
  // The copy is what enters the world, which raises the body count from 0 to 1, and it takes over
  // the small radius set on the template.
  GameObject* copy = Instantiate(prefab, Vector3(0, 10, 0), Quaternion::identity());
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(1, PhysicsWorld::Current()->stats().bodies);
  EXPECT_FLOAT_EQ(0.05f, copy->GetComponent<SphereCollider>()->radius());
  Simulate(0.5f);
  EXPECT_LT(copy->transform()->position().y, 10.0f);
  // The falling copy must have its own transform, so the template stays at the origin.
  EXPECT_EQ(Vector3::zero, prefab->transform()->position());
}

TEST_F(PhysicsTest, SceneFilesSeeTheFieldsByTheirNames) {
  struct Expect {
    const char* type;
    std::vector<const char*> fields;
  };
  // These strings are looked up at run time, so renaming a field still compiles but fails here.
  // The lists are a required minimum: further fields on a type do not fail the test.
  const Expect all[] = {
      {"Rigidbody",
       {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints", "centerOfMass",
        "collisionDetectionMode", "maxAngularVelocity"}},
      {"BoxCollider", {"center", "size", "isTrigger", "material"}},
      {"SphereCollider", {"center", "radius", "isTrigger"}},
      {"CapsuleCollider", {"center", "radius", "height", "direction"}},
      {"MeshCollider", {"sharedMesh", "convex"}},
      {"WheelCollider",
       {"radius", "suspensionDistance", "suspensionSpring", "forwardFriction", "sidewaysFriction", "mass"}},
      {"HingeJoint", {"connectedBody", "anchor", "axis", "useLimits", "limits"}},
      {"CharacterJoint", {"swingAxis", "lowTwistLimit", "highTwistLimit", "swing1Limit", "swing2Limit"}},
      {"FixedJoint", {"connectedBody", "breakForce"}},
  };
  for (const Expect& e : all) {
    const TypeInfo* t = TypeRegistry::Find(e.type);
    // A missing type ends the test here, because t is dereferenced for each field below.
    ASSERT_NE(nullptr, t) << e.type;
    for (const char* f : e.fields) EXPECT_NE(nullptr, t->FindField(f)) << e.type << "." << f;
  }
  EXPECT_TRUE(TypeRegistry::Find("Rigidbody")->disallowMultiple);
}

}  // namespace
}  // namespace vesk::test
