// How the shipped car feels in the shipped driving area (assets/scenes/Roads.json),
// measured the way a player would notice it: parked cars that stay put, the
// launch to 20 m/s, staying upright round the road loop at 15 m/s, and a car
// rolled onto its roof getting back on its wheels. Each figure is printed too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/animation/animator.h"
#include "platform/audio/audio_play_record.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_subsystem.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "platform/io/scene_file.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "player/third_person_controller.h"
#include "support/shipped_assets.h"
#include "support/world_fixture.h"
#include "vehicles/vehicle.h"

namespace vesk::test {
namespace {

class DrivingFeelTest : public WorldFixture {
 protected:
  // A fatal assertion here keeps the test body from running, so the tests can use the three
  // pointers without checking them. The scene's path has to be registered before the scene can be
  // loaded by name.
  void SetUp() override {
    ASSERT_TRUE(project.loaded) << project.error;
    ASSERT_TRUE(UseShippedBindings(world));
    SceneFile::RegisterPath("Roads", VESK_SOURCE_DIR "/assets/scenes/Roads.json");
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("Roads", &error)) << error;
    Simulate(0.1f);
    car = Find("Car");
    parked = Find("Parked Car");
    player = FindObjectOfType<ThirdPersonController>();
    ASSERT_TRUE(car && parked && player);
  }

  Vehicle* Find(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<Vehicle>() : nullptr;
  }
  ScriptedInputDevice& script() { return *world.GetSubsystem<InputSystem>()->scripted(); }
  static float Speed(const Vehicle* v) { return v->GetComponent<Rigidbody>()->velocity().magnitude(); }

  /// Walks the player up to the car's left side and presses the enter key.
  void GetIn() {
    player->transform()->SetPosition({-41.7f, 0.05f, -59.5f});
    Simulate(0.2f);
    player->transform()->SetPosition(car->transform()->TransformPoint({-1.7f, 0.05f, 0}));
    Simulate(0.2f);
    script().SetKey(KeyCode::F, true);
    Step();
    script().SetKey(KeyCode::F, false);
    Simulate(0.2f);
    // A failure here returns from GetIn only; the calling test goes on.
    ASSERT_TRUE(player->IsDriving);
    ASSERT_TRUE(car->IsOn);
  }

  LogCapture log{true};
  ShippedProject project;
  Vehicle* car = nullptr;
  Vehicle* parked = nullptr;
  ThirdPersonController* player = nullptr;
};

TEST_F(DrivingFeelTest, ParkedCarsStayPutOnTheFlatAndOnTheTenDegreeSlope) {
  Simulate(3);  // settled on their springs
  const Vector3 flatStart = car->transform()->position();
  const Vector3 slopeStart = parked->transform()->position();
  // The extremes are kept because a car that bounces and ends where it began would show no change
  // in its final position.
  float lowest = flatStart.y, highest = flatStart.y;
  for (int i = 0; i < 60 * 60; ++i) {
    Step();
    lowest = std::min(lowest, car->transform()->position().y);
    highest = std::max(highest, car->transform()->position().y);
  }
  const float flat = (car->transform()->position() - flatStart).magnitude();
  const float slope = (parked->transform()->position() - slopeStart).magnitude();
  std::printf("parked 60 s: flat %.3f mm (bounce %.3f mm), 10 degree slope %.3f mm\n",
              static_cast<double>(flat * 1000), static_cast<double>((highest - lowest) * 1000),
              static_cast<double>(slope * 1000));
  EXPECT_LT(flat, 0.001f);
  EXPECT_LT(highest - lowest, 0.0005f) << "no visible suspension jitter";
  EXPECT_LT(slope, 0.01f);
  // Passes only when the count of errors is zero.
  EXPECT_FALSE(log.Count(LogLevel::Error));
}

TEST_F(DrivingFeelTest, FullThrottleReachesTwentyMetresASecondInUnderSixSeconds) {
  Simulate(1);
  GetIn();
  script().SetKey(KeyCode::W, true);
  float t = 0;
  // A car that never gets there leaves the loop at about 10 s and then fails the limit of 6.
  while (Speed(car) < 20.0f && t < 10.0f) {
    Step();
    t += kDt;
  }
  std::printf("0 to 20 m/s at full throttle: %.2f s\n", static_cast<double>(t));
  EXPECT_LT(t, 6.0f);
}

// Up the west straight and on north over the open ground: 0 to 100 km/h, then the brake (the
// next-weapon button) to a stop, without the car turning away from its line.
TEST_F(DrivingFeelTest, ZeroToAHundredAndBackToRestWithinFortyFiveMetresInAStraightLine) {
  Simulate(1);
  GetIn();
  Transform* t = car->transform();
  const Vector3 heading = t->forward();
  constexpr float kHundred = 100.0f / 3.6f;
  script().SetKey(KeyCode::W, true);
  float accelerating = 0;
  while (Speed(car) < kHundred && accelerating < 20.0f) {
    Step();
    accelerating += kDt;
  }
  script().SetKey(KeyCode::W, false);
  script().SetKey(KeyCode::E, true);
  const Vector3 from = t->position();
  float braking = 0, worstTurn = 0;
  while (Speed(car) > 0.1f && braking < 15.0f) {
    Step();
    braking += kDt;
    worstTurn = std::max(worstTurn, Vector3::Angle(Vector3(t->forward().x, 0, t->forward().z), heading));
  }
  const float distance = (t->position() - from).magnitude();
  script().SetKey(KeyCode::E, false);
  // On at full throttle to the end of the open ground, about 200 m further north.
  script().SetKey(KeyCode::W, true);
  float top = 0;
  while (t->position().z < 190.0f && top < 100.0f) {
    Step();
    top = std::max(top, Speed(car));
  }
  script().SetKey(KeyCode::W, false);
  std::printf("top speed from rest over the %.0f m to the end of the open ground: %.1f m/s (%.0f km/h)\n",
              static_cast<double>(190.0f - from.z - distance), static_cast<double>(top),
              static_cast<double>(top * 3.6f));
  std::printf("0 to 100 km/h: %.2f s; 100 km/h to rest: %.1f m in %.2f s, turned %.1f degrees\n",
              static_cast<double>(accelerating), static_cast<double>(distance), static_cast<double>(braking),
              static_cast<double>(worstTurn));
  EXPECT_LT(accelerating, 12.0f);
  EXPECT_LT(distance, 45.0f);
  EXPECT_LT(worstTurn, 5.0f) << "no spin under the brakes";
}

// Space is brake and full throttle at once; let go, the car rolls out on the friction brake
// instead of pulling away by itself.
TEST_F(DrivingFeelTest, WithNoKeyHeldAfterSpaceTheCarCoastsToRest) {
  Simulate(1);
  GetIn();
  script().SetKey(KeyCode::W, true);
  Simulate(3);
  script().SetKey(KeyCode::W, false);
  script().SetKey(KeyCode::Space, true);
  Simulate(0.5f);
  script().SetKey(KeyCode::Space, false);
  const float released = Speed(car);
  float highest = released;
  float time = 0;
  while (Speed(car) > 0.05f && time < 30.0f) {
    Step();
    time += kDt;
    highest = std::max(highest, Speed(car));
  }
  std::printf("coasting after Space from %.1f m/s: at rest after %.1f s\n", static_cast<double>(released),
              static_cast<double>(time));
  EXPECT_LE(highest, released + 0.05f) << "the car pulled away with no key held";
  EXPECT_LT(time, 30.0f);
}

// Dropped 3 m with its nose 10 degrees down at 15 m/s (a jump off a ramp landing short): within a
// second it stands on its four wheels at its resting height, and drives off.
TEST_F(DrivingFeelTest, ANoseDownLandingAtFifteenMetresASecondEndsOnItsWheels) {
  Simulate(3);
  Transform* t = car->transform();
  const float resting = t->position().y;
  Rigidbody* body = car->GetComponent<Rigidbody>();
  t->SetPositionAndRotation({-40, resting + 3, -40}, Quaternion::Euler(10, 0, 0));
  body->SetVelocity(t->forward() * 15.0f);
  body->SetAngularVelocity(Vector3::zero);
  Step();
  float landed = -1;
  for (float time = 0; time < 3.0f; time += kDt) {
    Step();
    bool allGrounded = true;
    for (const auto& w : car->WheelColliders) allGrounded = allGrounded && w->isGrounded();
    const bool standing = allGrounded && car->OnFloor && std::fabs(t->position().y - resting) < 0.1f &&
                          Vector3::Angle(t->up(), Vector3::up) < 5.0f;
    if (standing && landed < 0) landed = time;
    if (!standing) landed = -1;
    if (time > 0.6f && landed >= 0 && time - landed > 0.4f) break;
  }
  std::printf(
      "nose-down landing at 15 m/s: on its wheels %.2f s after the drop (%.3f m from resting height)\n",
      static_cast<double>(landed), static_cast<double>(t->position().y - resting));
  ASSERT_GE(landed, 0.0f) << "not standing on its wheels; " << t->position().y - resting
                          << " m from resting height";
  EXPECT_LT(landed, 1.0f + 0.78f) << "the fall itself takes 0.78 s";
}

// Sunk so deep into the ground that its wheels are buried (a teleport, a fall through a seam):
// lifted out onto its wheels, not left stuck on its belly.
TEST_F(DrivingFeelTest, ACarSunkIntoTheGroundIsPushedOutOntoItsWheels) {
  Simulate(3);
  Transform* t = car->transform();
  const Vector3 resting = t->position();
  t->SetPosition(resting - Vector3(0, 1.2f, 0));
  Simulate(1);
  for (const auto& w : car->WheelColliders) EXPECT_TRUE(w->isGrounded());
  EXPECT_TRUE(car->OnFloor);
  EXPECT_NEAR(t->position().y, resting.y, 0.05f);
  // And drives off.
  GetIn();
  script().SetKey(KeyCode::W, true);
  Simulate(2);
  EXPECT_GT(Speed(car), 5.0f);
}

// The engine's pitch climbs with the car's speed, and a landing thumps louder from higher up.
TEST_F(DrivingFeelTest, TheEngineRisesWithSpeedAndALandingThumpsByItsSpeed) {
  Simulate(1);
  GetIn();
  Simulate(0.5f);
  GameObject* engineObject = GameObject::Find("Car/Engine Sound");
  ASSERT_NE(engineObject, nullptr);
  AudioSource* engine = engineObject->GetComponent<AudioSource>();
  ASSERT_TRUE(engine && engine->isPlaying());
  script().SetKey(KeyCode::W, true);
  float previous = engine->pitch, atFive = 0, atFifteen = 0;
  bool rising = true;
  while (Speed(car) < 15.0f) {
    Step();
    rising = rising && engine->pitch >= previous - 0.02f;
    previous = engine->pitch;
    if (atFive == 0 && Speed(car) >= 5.0f) atFive = engine->pitch;
  }
  atFifteen = engine->pitch;
  script().SetKey(KeyCode::W, false);
  EXPECT_TRUE(rising);
  EXPECT_GT(atFifteen, atFive + 0.3f);

  NullAudioBackend* audio = world.GetSubsystem<AudioSubsystem>()->nullBackend();
  ASSERT_NE(audio, nullptr);
  auto landing = [&](float height) {
    Transform* t = car->transform();
    Rigidbody* body = car->GetComponent<Rigidbody>();
    t->SetPositionAndRotation(Vector3(-40, 0.05f + height, -40), Quaternion::identity());
    body->SetVelocity(Vector3::zero);
    body->SetAngularVelocity(Vector3::zero);
    audio->ClearPlays();
    Simulate(2);
    float loudest = 0;
    for (const AudioPlayRecord& r : audio->plays())
      if (r.clip.find("crash_thump") != std::string::npos) loudest = std::max(loudest, r.volume);
    return loudest;
  };
  const float low = landing(0.3f), high = landing(2), higher = landing(6);
  EXPECT_EQ(low, 0.0f) << "a small drop makes no thump";
  EXPECT_GT(high, 0.0f);
  EXPECT_GT(higher, high);
}

// A driver who follows the painted loop (two 150 m straights at x = ±40 joined by half
// circles of radius 40 m about z = ±75), clockwise, holding 15 m/s.
TEST_F(DrivingFeelTest, TheCarStaysUprightRoundTheRoadLoopAtFifteenMetresASecond) {
  Simulate(1);
  GetIn();
  auto pathPoint = [](float s) -> Vector3 {  // s: metres along the loop from (-40, -55) northward
    const float L = 150.0f, R = 40.0f, arc = Mathf::PI * R;
    // The pieces below start at (-40, -75), so 20 m are added to make s = 0 fall on (-40, -55).
    // One lap is 300 m of straights plus two arcs of about 125.7 m, or 551.3 m, after which the
    // remainder starts over. An s of 130 becomes 150 and is the first point of the northern curve,
    // (-40, 75).
    s = std::fmod(s + 20.0f, 2 * L + 2 * arc);
    if (s < L) return {-40, 0, -75 + s};
    s -= L;
    if (s < arc) return {-R * std::cos(s / R), 0, 75 + R * std::sin(s / R)};
    s -= arc;
    if (s < L) return {40, 0, 75 - s};
    s -= L;
    return {R * std::cos(s / R), 0, -75 - R * std::sin(s / R)};
  };
  Transform* t = car->transform();
  float along = 0, worstTilt = 0, worstSpeedError = 0, worstOffPath = 0;
  Vector3 last = t->position();
  for (int i = 0; i < 60 * 60 && along < 560.0f; ++i) {
    // Steer toward a point 12 m ahead on the path; throttle holds 15 m/s.
    const Vector3 aim = pathPoint(along + 12.0f) - t->position();
    const float heading = Vector3::SignedAngle(Vector3(t->forward().x, 0, t->forward().z), aim, Vector3::up);
    // The steering is proportional: 5 degrees off gives a quarter of the axis, 20 or more gives
    // all of it.
    script().SetAxis("Horizontal", Mathf::Clamp(heading / 20.0f, -1.0f, 1.0f));
    const float speed = Speed(car);
    // At 14 m/s this gives 0.55 and at 13 m/s full throttle. The 0.05 keeps a little throttle on
    // at exactly 15 m/s, where the first term is zero.
    script().SetAxis("Vertical", Mathf::Clamp((15.0f - speed) * 0.5f, -1.0f, 1.0f) + 0.05f);
    Step();
    const Vector3 p = t->position();
    // This is the level distance actually driven, which stands in for the position on the path and
    // can drift from it when the car cuts or widens a curve.
    along += (Vector3(p.x, 0, p.z) - Vector3(last.x, 0, last.z)).magnitude();
    last = p;
    // The first 60 m are left out, as the car is still gaining speed from a standstill.
    if (along > 60.0f) {
      worstTilt = std::max(worstTilt, Vector3::Angle(t->up(), Vector3::up));
      worstSpeedError = std::max(worstSpeedError, std::fabs(speed - 15.0f));
      float nearest = 1e9f;
      // Searching 30 m either way in half-metre steps absorbs the drift between distance driven
      // and place on the path.
      for (float s = along - 30.0f; s < along + 30.0f; s += 0.5f)
        nearest = std::min(nearest, (pathPoint(s) - Vector3(p.x, 0, p.z)).magnitude());
      worstOffPath = std::max(worstOffPath, nearest);
    }
  }
  std::printf(
      "road loop at 15 m/s: %.0f m driven, worst tilt %.1f degrees, %.1f m off the road, speed within %.1f "
      "m/s\n",
      static_cast<double>(along), static_cast<double>(worstTilt), static_cast<double>(worstOffPath),
      static_cast<double>(worstSpeedError));
  // Just under the 551.3 m of one lap, so the car must have gone all the way round.
  EXPECT_GT(along, 551.0f);
  EXPECT_LT(worstTilt, 10.0f) << "upright through the curves";
  EXPECT_LT(worstOffPath, 4.0f) << "on the 8 m road";
  EXPECT_LT(worstSpeedError, 2.0f);
}

// The shipped character in the shipped car: both hands and both feet go to the car's four
// targets with full weight, and they stay there while it drives.
TEST_F(DrivingFeelTest, TheDriversHandsAndFeetHoldTheCarsControls) {
  Simulate(1);
  Animator* animator = player->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  struct Limb {
    HumanBodyBones bone;
    Transform* target;
  };
  const Limb limbs[] = {{HumanBodyBones::LeftHand, car->LeftHandPositionIK},
                        {HumanBodyBones::RightHand, car->RightHandPositionIK},
                        {HumanBodyBones::LeftFoot, car->LeftFootPositionIK},
                        {HumanBodyBones::RightFoot, car->RightFootPositionIK}};
  auto farthest = [&] {
    float worst = 0;
    for (const Limb& l : limbs) {
      Transform* bone = animator->GetBoneTransform(l.bone);
      if (!bone || !l.target) return 1e9f;
      worst = std::max(worst, (bone->position() - l.target->position()).magnitude());
    }
    return worst;
  };
  const float onFoot = farthest();
  GetIn();
  Simulate(0.5f);
  const float seated = farthest();
  script().SetKey(KeyCode::W, true);
  Simulate(2);
  const float driving = farthest();
  std::printf("hands and feet from the car's targets: %.3f m on foot, %.3f m seated, %.3f m driving\n",
              static_cast<double>(onFoot), static_cast<double>(seated), static_cast<double>(driving));
  EXPECT_GT(onFoot, 0.3f);
  EXPECT_LT(seated, 0.02f);
  EXPECT_LT(driving, 0.02f);
  EXPECT_GT(Speed(car), 5.0f);
}

TEST_F(DrivingFeelTest, ACarRolledOntoItsRoofNearTheGroundIsBackOnItsWheelsWithinTenSeconds) {
  Simulate(2);
  Transform* t = car->transform();
  // The roll stops two degrees short of exactly upside down, and the lift gives the turned body
  // room above the ground.
  t->SetPositionAndRotation(t->position() + Vector3(0, 1.6f, 0), Quaternion::Euler(0, 15, 178));
  float time = 0;
  Step();
  // Both conditions must clear: the car's own flag and a tilt of at most 5 degrees.
  while (time < 15.0f && (car->IsOverturned || Vector3::Angle(t->up(), Vector3::up) > 5.0f)) {
    Step();
    time += kDt;
  }
  std::printf("rolled onto its roof: upright again after %.2f s\n", static_cast<double>(time));
  EXPECT_LT(time, 10.0f);
}

}  // namespace
}  // namespace vesk::test
