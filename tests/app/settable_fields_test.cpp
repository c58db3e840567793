// What a script's `set` does to the physics: every field the bodies, colliders, wheels and joints
// register is handed to the running simulation or refused, and each change is read back from the
// simulation (a body's response, a query's hit), not from the stored field.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/watch.h"
#include "platform/core/layer_mask.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/type_info.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheel_collider.h"
#include "support/world_fixture.h"

namespace vesk::test {
namespace {

class SettableFields : public WorldFixture {
 protected:
  void SetUp() override {
    Time::SetFixedDeltaTime(1.0f / 60.0f);
    GameObject* ground = Make("Ground");
    ground->transform()->SetPosition({0, -1, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 2, 200});
  }
  /// A script step: `set` PATH VALUE, as `vesk run` applies it.
  bool Set(const std::string& path, const Value& value) {
    WatchPath p;
    std::string error;
    if (!WatchPath::Parse(path, p, error)) {
      ADD_FAILURE() << error;
      return false;
    }
    const bool ok = WriteWatch(p, value, error);
    last_error = error;
    return ok;
  }
  Rigidbody* Crate(const std::string& name, Vector3 at, bool gravity = true) {
    GameObject* go = Make(name);
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>()->SetSize(Vector3::one);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(gravity);
    return rb;
  }
  /// The top of what a ray straight down at (x, z) meets, or −100.
  static float TopAt(float x, float z) {
    RaycastHit hit;
    return Physics::Raycast(Vector3(x, 50, z), Vector3::down, hit, 100) ? hit.point.y : -100.0f;
  }
  /// A 1200 kg car on four wheel colliders (Wheel0 and Wheel1 in front), resting on the ground.
  Rigidbody* Car() {
    GameObject* car = Make("Car");
    car->transform()->SetPosition({0, 0.6f, 0});
    auto* body = car->AddComponent<Rigidbody>();
    body->SetMass(1200);
    GameObject* shell = Make("Shell", car->transform());
    shell->transform()->SetLocalPosition({0, 0.4f, 0});
    shell->AddComponent<BoxCollider>()->SetSize({1.8f, 0.6f, 4.0f});
    const Vector3 places[4] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = Make("Wheel" + std::to_string(i), car->transform());
      w->transform()->SetLocalPosition(places[i]);
      auto* wc = w->AddComponent<WheelCollider>();
      wc->SetRadius(0.35f);
      wc->SetSuspensionDistance(0.3f);
    }
    body->SetCenterOfMass({0, 0.1f, 0});
    Simulate(1.0f);  // settled on its springs
    return body;
  }
  static Value Vec(float x, float y, float z) {
    Value v = Value::MakeArray();
    v.asArray() = {Value(x), Value(y), Value(z)};
    return v;
  }
  std::string last_error;
};

// Each row sets one field from a script and checks the simulation took it.
TEST_F(SettableFields, EachChangeReachesTheSimulation) {
  struct Row {
    const char* path;
    std::function<void()> arrange;  // before the set
    Value value;
    std::function<void()> check;  // after it, reading the simulation
  };
  Rigidbody* rb = nullptr;
  const std::vector<Row> rows = {
      {"Crate:Rigidbody.mass",
       [&] {
         rb = Crate("Crate", {0, 5, 0}, false);
       },
       Value(4.0),
       [&] {
         rb->AddForce(Vector3(0, 0, 8), ForceMode::Impulse);  // 8 N·s on 4 kg: 2 m/s
         EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-4f);
       }},
      {"Crate:Rigidbody.useGravity",
       [&] {
         rb = Crate("Crate", {0, 5, 0});
       },
       Value(false),
       [&] {
         const float falling = rb->velocity().y;  // the first frame's fall
         Simulate(0.5f);
         EXPECT_NEAR(rb->velocity().y, falling, 1e-3f);  // no faster: gravity no longer pulls
       }},
      {"Crate:Rigidbody.isKinematic",
       [&] {
         rb = Crate("Crate", {0, 5, 0});
       },
       Value(true),
       [&] {
         const float y = rb->position().y;
         Simulate(0.5f);
         EXPECT_NEAR(rb->position().y, y, 1e-4f);
       }},
      {"Crate:Rigidbody.drag",
       [&] {
         rb = Crate("Crate", {0, 5, 0}, false);
       },
       Value(5.0),
       [&] {
         rb->SetVelocity({10, 0, 0});
         Simulate(0.5f);
         EXPECT_LT(rb->velocity().x, 6.0f);
       }},
      {"Crate:Rigidbody.angularDrag",
       [&] {
         rb = Crate("Crate", {0, 5, 0}, false);
       },
       Value(5.0),
       [&] {
         rb->SetAngularVelocity({0, 5, 0});
         Simulate(0.5f);
         EXPECT_LT(rb->angularVelocity().y, 3.0f);
       }},
      {"Crate:Rigidbody.constraints",
       [&] {
         rb = Crate("Crate", {0, 5, 0});
       },
       Value(static_cast<double>(RigidbodyConstraints::FreezePositionY)),
       [&] {
         const float y = rb->position().y;
         Simulate(0.5f);
         EXPECT_NEAR(rb->position().y, y, 1e-4f);
       }},
      {"Crate:Rigidbody.maxAngularVelocity",
       [&] {
         rb = Crate("Crate", {0, 5, 0}, false);
       },
       Value(1.0),
       [&] {
         rb->SetAngularVelocity({0, 20, 0});
         Step();
         EXPECT_LE(rb->angularVelocity().magnitude(), 1.0f + 1e-4f);
       }},
      {"Crate:Rigidbody.centerOfMass",
       [&] {
         rb = Crate("Crate", {0, 5, 0}, false);
       },
       Vec(0, -0.4f, 0), [&] { EXPECT_NEAR(rb->worldCenterOfMass().y, 4.6f, 1e-4f); }},
      {"Crate:Rigidbody.collisionDetectionMode",
       [&] {
         // A small fast ball at a thin wall: a discrete body steps through it, a swept one stops.
         GameObject* wall = Make("Wall");
         wall->transform()->SetPosition({3, 5, 0});
         wall->AddComponent<BoxCollider>()->SetSize({0.1f, 4, 4});
         GameObject* ball = Make("Crate");
         ball->transform()->SetPosition({0, 5, 0});
         ball->AddComponent<SphereCollider>()->SetRadius(0.05f);
         rb = ball->AddComponent<Rigidbody>();
         rb->SetUseGravity(false);
       },
       Value("Continuous"),
       [&] {
         rb->SetVelocity({200, 0, 0});
         Simulate(0.2f);
         EXPECT_LT(rb->position().x, 3.0f);
       }},
      {"Crate:Rigidbody.automaticCenterOfMass",
       [&] {
         rb = Crate("Crate", {0, 5, 0}, false);
         rb->SetCenterOfMass({0, 0.3f, 0});
       },
       Value(true), [&] { EXPECT_NEAR(rb->worldCenterOfMass().y, 5.0f, 1e-4f); }},
      {"Crate:BoxCollider.isTrigger",
       [&] {
         rb = Crate("Crate", {0, 0.5f, 0}, false);
       },
       Value(true),
       [&] { EXPECT_NEAR(TopAt(0, 0), 0.0f, 1e-4f); }},  // queries pass through triggers to the ground
      {"Block:BoxCollider.size", [&] { Make("Block")->AddComponent<BoxCollider>()->SetSize(Vector3::one); },
       Vec(1, 4, 1), [&] { EXPECT_NEAR(TopAt(0, 0), 2.0f, 1e-4f); }},
      {"Block:BoxCollider.center", [&] { Make("Block")->AddComponent<BoxCollider>()->SetSize(Vector3::one); },
       Vec(0, 1, 0), [&] { EXPECT_NEAR(TopAt(0, 0), 1.5f, 1e-4f); }},
      {"Block:SphereCollider.radius", [&] { Make("Block")->AddComponent<SphereCollider>()->SetRadius(0.5f); },
       Value(2.0), [&] { EXPECT_NEAR(TopAt(0, 0), 2.0f, 1e-4f); }},
      {"Block:SphereCollider.center", [&] { Make("Block")->AddComponent<SphereCollider>()->SetRadius(0.5f); },
       Vec(0, 3, 0), [&] { EXPECT_NEAR(TopAt(0, 0), 3.5f, 1e-4f); }},
      {"Block:CapsuleCollider.height",
       [&] {
         auto* c = Make("Block")->AddComponent<CapsuleCollider>();
         c->SetRadius(0.25f);
         c->SetHeight(1);
       },
       Value(6.0), [&] { EXPECT_NEAR(TopAt(0, 0), 3.0f, 2e-3f); }},
      {"Block:CapsuleCollider.radius",
       [&] {
         auto* c = Make("Block")->AddComponent<CapsuleCollider>();
         c->SetRadius(0.25f);
         c->SetHeight(1);
       },
       Value(0.75), [&] { EXPECT_NEAR(TopAt(0, 0), 0.75f, 2e-3f); }},  // height below 2 r: a ball
      {"Block:CapsuleCollider.direction",
       [&] {
         auto* c = Make("Block")->AddComponent<CapsuleCollider>();
         c->SetRadius(0.25f);
         c->SetHeight(4);
       },
       Value(0.0), [&] { EXPECT_NEAR(TopAt(1.5f, 0), 0.25f, 2e-3f); }},  // lying along x
      // A static collider moved by a script is where the next query looks, before any step.
      {"Block:Transform.position", [&] { Make("Block")->AddComponent<BoxCollider>()->SetSize(Vector3::one); },
       Vec(10, 2, 0), [&] { EXPECT_NEAR(TopAt(10, 0), 2.5f, 1e-4f); }},
      {"Block:Transform.localScale",
       [&] { Make("Block")->AddComponent<BoxCollider>()->SetSize(Vector3::one); }, Vec(1, 6, 1),
       [&] { EXPECT_NEAR(TopAt(0, 0), 3.0f, 1e-4f); }},
      {"Crate:Transform.position",
       [&] {
         rb = Crate("Crate", {0, 0.5f, 0}, false);
       },
       Vec(-10, 4, 0), [&] { EXPECT_NEAR(TopAt(-10, 0), 4.5f, 1e-4f); }},
      // One driven wheel pushes the car along its forward axis.
      {"Car/Wheel0:WheelCollider.motorTorque", [&] { rb = Car(); }, Value(600.0),
       [&] {
         Simulate(1.0f);
         EXPECT_GT(rb->position().z, 0.3f);
       }},
      // A bigger front-left wheel lifts that corner: the car leans to its right.
      {"Car/Wheel0:WheelCollider.radius", [&] { rb = Car(); }, Value(0.6),
       [&] {
         Simulate(1.0f);
         EXPECT_LT(rb->transform()->right().y, -0.02f);
       }},
      // A joint set to break at almost no force breaks under the hanging crate's weight.
      {"Hanging:FixedJoint.breakForce",
       [&] {
         Rigidbody* anchor = Crate("Anchor", {0, 8, 0});
         anchor->SetIsKinematic(true);
         rb = Crate("Hanging", {0, 6.9f, 0});
         rb->gameObject()->AddComponent<FixedJoint>()->SetConnectedBody(anchor);
       },
       Value(0.01),
       [&] {
         Simulate(0.5f);
         EXPECT_EQ(rb->gameObject()->GetComponent<FixedJoint>(), nullptr);
         EXPECT_LT(rb->position().y, 6.0f);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    std::vector<GameObject*> before;
    for (const auto& o : scene().objects()) before.push_back(o.get());
    row.arrange();
    Step();
    ASSERT_TRUE(Set(row.path, row.value)) << last_error;
    row.check();
    // The row's objects go, the ground stays.
    for (const auto& o : scene().objects())
      if (o->name() != "Ground") Destroy(o.get());
    Step();
  }
}

// A value a component does not take is refused (the step fails) and the simulation keeps what
// it had; a field read only when the body is built is refused by name.
TEST_F(SettableFields, RefusedValuesLeaveTheSimulationAsItWas) {
  Rigidbody* rb = Crate("Crate", {0, 5, 0}, false);
  Step();
  EXPECT_FALSE(Set("Crate:Rigidbody.mass", Value(-3.0)));
  EXPECT_NE(last_error.find("mass"), std::string::npos) << last_error;
  rb->AddForce(Vector3(0, 0, 1), ForceMode::Impulse);
  EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);  // still 1 kg
  EXPECT_FALSE(Set("Crate:BoxCollider.size", Vec(1, -2, 1)));
  EXPECT_NEAR(TopAt(0, 0), 5.5f, 1e-4f);
  EXPECT_FALSE(Set("Crate:Rigidbody.interpolation", Value(1.0)));
  EXPECT_NE(last_error.find("cannot be set on a running one"), std::string::npos) << last_error;
}

// Every field of these components either goes through its setter or is refused at run time: a
// field added later without either fails here.
TEST(SettableFieldList, EveryPhysicsFieldHasASetterOrIsReadOnlyInFiles) {
  for (const char* type :
       {"Rigidbody", "Collider", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
        "WheelCollider", "Joint", "HingeJoint", "CharacterJoint", "FixedJoint"}) {
    const TypeInfo* info = TypeRegistry::Find(type);
    ASSERT_NE(info, nullptr) << type;
    for (const FieldInfo& f : info->fields)
      EXPECT_TRUE(f.set || f.setOnlyInFiles) << type << "." << f.name << " would be stored and not applied";
  }
}

}  // namespace
}  // namespace vesk::test
