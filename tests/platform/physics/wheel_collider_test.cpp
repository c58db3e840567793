// A car on four wheel colliders and a two-wheel body, driven through motor,
// brake and steer as the vehicle code drives them.
#include "physics_fixture.h"

namespace vesk::test {
namespace {

class CarTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Ground();
    car = MakeCar(Vector3(0, 0.75f, 0));
  }
  void All(float motor, float brake, float steerFront = 0) {
    for (int i = 0; i < 4; ++i) {
      car.wheels[static_cast<size_t>(i)]->SetMotorTorque(motor);
      car.wheels[static_cast<size_t>(i)]->SetBrakeTorque(brake);
      if (i < 2) car.wheels[static_cast<size_t>(i)]->SetSteerAngle(steerFront);
    }
  }
  float ForwardSpeed() const { return Vector3::Dot(car.rb->velocity(), car.body->transform()->forward()); }
  Car car;
};

TEST_F(CarTest, SettlesOnItsSuspensionAndShowsTheGroundContact) {
  All(0, 200);
  Simulate(3.0f);
  float total = 0;
  for (WheelCollider* w : car.wheels) {
    ASSERT_TRUE(w->isGrounded());
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(w->sprungMass(), 300.0f, 1.0f);  // symmetric layout: a quarter each
    total += hit.force;
    // The anti-roll bar's reading: contact point in the wheel's space gives the travel.
    Vector3 local = w->transform()->InverseTransformPoint(hit.point);
    float travel = (-local.y - w->radius()) / w->suspensionDistance();
    EXPECT_NEAR(travel, w->suspensionLength() / w->suspensionDistance(), 1e-3f);
    EXPECT_NEAR(travel, 0.5f, 0.05f);  // rests at the spring's target position
    Vector3 p;
    Quaternion q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, w->radius(), 0.01f);  // the visible wheel sits on the ground
  }
  EXPECT_NEAR(total, 1200 * 9.81f, 1200 * 9.81f * 0.02f);
}

TEST_F(CarTest, RestsWithoutCreepOrJitterUnderASmallBrake) {
  All(0, 200);
  Simulate(2.0f);
  Vector3 start = car.body->transform()->position();
  float worst = 0;
  for (int i = 0; i < 150; ++i) {
    Step();
    worst = std::max(worst, car.rb->velocity().magnitude());
  }
  EXPECT_LT((car.body->transform()->position() - start).magnitude(), 0.005f);
  EXPECT_LT(worst, 0.02f);
}

TEST_F(CarTest, RestsOnASlopeUnderBrakeAndRollsWithout) {
  // Tilt gravity instead of the ground: a 5° slope down toward +z.
  Physics::SetGravity(Quaternion::Euler(-5, 0, 0) * Vector3(0, -9.81f, 0));
  All(0, 2000);
  Simulate(2.0f);
  Vector3 start = car.body->transform()->position();
  Simulate(2.0f);
  EXPECT_LT((car.body->transform()->position() - start).magnitude(), 0.01f);
  All(0, 0);
  Simulate(2.0f);
  EXPECT_GT(car.body->transform()->position().z - start.z, 0.5f);
}

TEST_F(CarTest, AcceleratesUnderMotorTorqueThenStopsUnderBrake) {
  Simulate(1.0f);
  All(400, 0);
  Simulate(3.0f);
  float speed = ForwardSpeed();
  // Four wheels × 400 N·m / 0.35 m ≈ 4570 N on 1200 kg: up to ≈ 3.8 m/s² before losses.
  EXPECT_GT(speed, 6.0f);
  EXPECT_LT(speed, 12.0f);
  EXPECT_GT(car.body->transform()->position().z, 8.0f);
  EXPECT_GT(car.wheels[0]->rpm(), 100.0f);
  EXPECT_NEAR(car.body->transform()->position().x, 0.0f, 0.05f);  // straight ahead
  All(0, 3000);
  Simulate(3.0f);
  EXPECT_LT(std::fabs(ForwardSpeed()), 0.05f);
  EXPECT_NEAR(car.wheels[0]->rpm(), 0.0f, 1.0f);
}

TEST_F(CarTest, BrakeAppliesTogetherWithMotorTorque) {
  Simulate(1.0f);
  All(400, 0);
  Simulate(2.0f);
  float before = ForwardSpeed();
  All(400, 8000);  // the driver stands on both pedals
  Simulate(2.0f);
  EXPECT_LT(ForwardSpeed(), before * 0.2f);
}

TEST_F(CarTest, SteersToTheRightWithPositiveSteerAngle) {
  Simulate(1.0f);
  All(300, 0, 20);
  Simulate(4.0f);
  EXPECT_GT(car.body->transform()->position().x, 2.0f);
  float yaw = car.body->transform()->eulerAngles().y;
  EXPECT_GT(yaw, 30.0f);
  EXPECT_LT(yaw, 180.0f);
  // Stays on its wheels.
  EXPECT_GT(Vector3::Dot(car.body->transform()->up(), Vector3::up), 0.95f);
  // The visible front wheel is turned by the steer angle.
  Vector3 p;
  Quaternion q;
  car.wheels[0]->GetWorldPose(p, q);
  Vector3 wheelForward = Vector3::ProjectOnPlane(q * Vector3::right, car.body->transform()->up());
  EXPECT_NEAR(Vector3::Angle(wheelForward, car.body->transform()->right()), 20.0f, 1.0f);
}

TEST_F(CarTest, AirborneWheelsReportNoGround) {
  car.body->transform()->SetPosition(Vector3(0, 20, 0));
  Step();
  for (WheelCollider* w : car.wheels) {
    EXPECT_FALSE(w->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(w->GetGroundHit(hit));
    EXPECT_FLOAT_EQ(w->suspensionDistance(), w->suspensionLength());
  }
}

TEST_F(CarTest, WheelsPushedIntoTheGroundStillFindItAndLiftTheCarBackOntoThem) {
  // A hard landing leaves the wheel centres 0.2 m down in the ground box: the rays start above the
  // suspension's top, so they still meet its surface, and the compressed springs lift the car.
  All(0, 200);
  car.body->transform()->SetPosition(Vector3(0, -0.2f, 0));
  Step();
  for (WheelCollider* w : car.wheels) {
    EXPECT_TRUE(w->isGrounded());
    EXPECT_FLOAT_EQ(w->suspensionLength(), 0.0f);
  }
  Simulate(2.0f);
  for (WheelCollider* w : car.wheels) {
    ASSERT_TRUE(w->isGrounded());
    EXPECT_NEAR(w->suspensionLength() / w->suspensionDistance(), 0.5f, 0.05f);
  }
}

TEST_F(PhysicsTest, TwoWheelBodyRidesWhenHeldUpright) {
  Ground();
  GameObject* bike = Make("Bike", Vector3(0, 0.7f, 0));
  auto* rb = bike->AddComponent<Rigidbody>();
  rb->SetMass(200);
  GameObject* frame = Make("Frame", Vector3(0, 0.9f, 0), bike->transform());
  frame->AddComponent<BoxCollider>()->SetSize(Vector3(0.3f, 0.4f, 1.6f));
  std::vector<WheelCollider*> wheels;
  for (float z : {0.7f, -0.7f}) {
    GameObject* w = Make("Wheel", Vector3(0, 0.7f, z), bike->transform());
    auto* wc = w->AddComponent<WheelCollider>();
    wc->SetRadius(0.35f);
    wc->SetSuspensionDistance(0.2f);
    wheels.push_back(wc);
  }
  // The game holds it upright itself (here by freezing the roll and pitch).
  rb->SetConstraints(RigidbodyConstraints::FreezeRotationZ | RigidbodyConstraints::FreezeRotationX);
  rb->SetCenterOfMass(Vector3(0, 0.1f, 0));
  Simulate(1.0f);
  EXPECT_NEAR(wheels[0]->sprungMass() + wheels[1]->sprungMass(), 200.0f, 1.0f);
  wheels[1]->SetMotorTorque(150);
  Simulate(3.0f);
  EXPECT_GT(bike->transform()->position().z, 4.0f);
  EXPECT_GT(Vector3::Dot(bike->transform()->up(), Vector3::up), 0.99f);
  EXPECT_TRUE(wheels[0]->isGrounded());
}

TEST_F(PhysicsTest, WheelRefusesBadValues) {
  GameObject* go = Make("Wheel", Vector3::zero);
  auto* w = go->AddComponent<WheelCollider>();
  LogCapture log;
  w->SetRadius(-1);
  w->SetBrakeTorque(-5);
  w->SetMotorTorque(std::nanf(""));
  EXPECT_EQ(3, log.Count(LogLevel::Error));
  EXPECT_TRUE(log.Contains("WheelCollider.radius"));
  EXPECT_TRUE(log.Contains("'Wheel'"));
  EXPECT_FLOAT_EQ(0.5f, w->radius());
  EXPECT_FLOAT_EQ(0.0f, w->brakeTorque());
  EXPECT_FLOAT_EQ(0.0f, w->motorTorque());
}

// A car's wheels stand steady on a ground box of any size: the wheel rays meet a box exactly,
// where an iterative ray test loses its footing on very large boxes (the car flickers between
// grounded and airborne on a 2 km box, and drops through a 4 km one).
TEST_F(PhysicsTest, WheelsStandSteadyOnGroundBoxesOfAnySize) {
  for (float size : {200.0f, 2000.0f, 4000.0f}) {
    SCOPED_TRACE("ground " + std::to_string(size) + " m");
    NewWorld();
    world.NewScene("Ground");
    Ground(0, Vector3(size, 2, size));
    Car car = MakeCar(Vector3(0.075f * size, 1, 0.05f * size));  // away from the centre
    Simulate(2);
    int airborne = 0;  // wheel-steps off the ground
    for (int i = 0; i < 200; ++i) {
      Step();
      for (WheelCollider* w : car.wheels) airborne += w->isGrounded() ? 0 : 1;
    }
    EXPECT_EQ(0, airborne);
    EXPECT_NEAR(0.5f, car.body->transform()->position().y, 0.01f);
  }
}

}  // namespace
}  // namespace vesk::test
