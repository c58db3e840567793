// The scene-flow volumes and spots: a level transition and a snap volume
// that only the "Player"-tagged collider sets off, and the car teleport that
// leaves the followed car standing still on the spot.
#include <string>

#include "platform/carkit/carkit_camera.h"
#include "platform/carkit/carkit_car.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "scene_flow_fixture.h"
#include "shell/fix_inside.h"
#include "shell/simple_level_transition.h"
#include "shell/telport_to_this.h"

namespace vesk::test {

namespace {

// A trigger volume at x = 5 and a crate that can be pushed through it.
constexpr const char* kCrate = R"({"name": "Crate", "position": [5, 4, 0], "components": [
    {"type": "Rigidbody", "mass": 5}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})";

// The box spans x 4 to 6, y 0 to 2 and z -1 to 1, so it reaches down to the ground and catches a
// player standing at (5, 0, 0). `component` must be one complete JSON object, as it becomes the
// last element of the array.
std::string Volume(const std::string& component) {
  return R"({"name": "Volume", "position": [5, 1, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, )" +
         component + "]}";
}

}  // namespace

class VolumeTest : public SceneFlowFixture {
 protected:
  /// Puts the player into the volume (its body follows at the next step).
  void WalkIn() { PlayerObject()->transform()->SetPosition({5, 0, 0}); }
};

// ---- level transitions ----

TEST_F(VolumeTest, TransitionLoadsItsLevelWhenThePlayerEntersAndDefaultsToHub) {
  WriteLevel("Hub", "");
  WriteLevel("Yard", "");
  for (auto [component, expected] :
       {std::pair{R"({"type": "SimpleLevelTransition"})", "Hub"},
        std::pair{R"({"type": "SimpleLevelTransition", "DesiredLevelName": "Yard"})", "Yard"}}) {
    SCOPED_TRACE(expected);
    WriteLevel("Start", Volume(component) + ",\n" + kCrate);
    Open("Start");
    Simulate(1.5f);  // the crate falls through the volume onto the ground
    // The crate starts at y = 4, above the volume's top at y = 2, so it really enters during the
    // fall instead of starting inside. The count must be back at 0 in the second pass too, after
    // the load in the first.
    EXPECT_EQ(loads, 0) << "an untagged collider set it off";
    WalkIn();
    Simulate(0.2f);
    // Exactly one: the player stays inside for several steps, and that must not ask for the level
    // again.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(lastLoaded, expected);
  }
}

TEST_F(VolumeTest, TransitionToAMissingLevelIsReportedByTheLoaderAndTheLevelStays) {
  WriteLevel("Start", Volume(R"({"type": "SimpleLevelTransition", "DesiredLevelName": "Nowhere"})"));
  Open("Start");
  // Capturing starts after Open, so messages from loading the start level are not counted.
  LogCapture log;
  WalkIn();
  Simulate(0.2f);
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(log.Count("Nowhere"), 1);
  EXPECT_NE(Player(), nullptr);
}

// ---- snap volumes ----

TEST_F(VolumeTest, SnapVolumeMovesOnlyPlayerrOntoThePlaceWhenThePlayerEnters) {
  // The place hangs under a turned, offset base: its world position (-6, 0.5, 3) is not its local one.
  WriteLevel("Start",
             Volume(R"({"type": "FixInside", "Playerr": "Player", "PlayerPlace": "Spot Base/Place"})") +
                 ",\n" + kCrate +
                 R"(, {"name": "Spot Base", "position": [-4, 0, 1], "rotation": [0, 90, 0],
                       "children": [{"name": "Place", "position": [-2, 0.5, -2], "rotation": [0, 90, 0]}]})");
  Open("Start");
  Simulate(1.5f);
  EXPECT_LT(PlayerObject()->transform()->position().magnitude(), 0.1f) << "the crate moved the player";

  // The place's world yaw is 90 + 90 = 180 degrees. A facing of 30 differs clearly from it, so a
  // snap that also copied the rotation would be noticed.
  const Quaternion facing = Quaternion::Euler(0, 30, 0);
  PlayerObject()->transform()->SetRotation(facing);
  WalkIn();
  // WalkIn moves only the transform and the body follows at the next step, so the snap is given
  // two steps to show.
  Step();
  Step();
  const Vector3 p = PlayerObject()->transform()->position();
  // The base's quarter turn takes the local offset x -2, z -2 to x -2, z 2; adding its position
  // (-4, 0, 1) gives x -6, z 3. Using the local position by mistake would leave the player at x
  // -2.
  EXPECT_NEAR(p.x, -6, 0.05f);
  EXPECT_NEAR(p.z, 3, 0.05f);
  EXPECT_LT(Quaternion::Angle(PlayerObject()->transform()->rotation(), facing), 0.5f);
}

TEST_F(VolumeTest, SnapVolumeWithoutItsReferencesDoesNothing) {
  // Each pass leaves out one of the two references, and the player must stay at x = 5, where
  // WalkIn put it.
  for (const char* fields : {R"("PlayerPlace": "Place")", R"("Playerr": "Player")"}) {
    SCOPED_TRACE(fields);
    WriteLevel("Start", Volume(std::string(R"({"type": "FixInside", )") + fields + "}") +
                            R"(, {"name": "Place", "position": [-6, 0.5, 3]})");
    Open("Start");
    WalkIn();
    Simulate(0.3f);
    EXPECT_NEAR(PlayerObject()->transform()->position().x, 5, 0.05f);
  }
}

// ---- car teleport ----

class TelportTest : public GameFixture {
 protected:
  void SetUp() override {
    GameObject* ground = scene().CreateGameObject("Ground");
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    // The ground box is 1 thick, so its top lies at y = 0. The car's box is 1.2 high and starts at
    // 0.6, which rests its underside exactly on it.
    ground->transform()->SetPosition({0, -0.5f, 0});

    GameObject* carObject = scene().CreateGameObject("Car");
    carObject->transform()->SetPosition({0, 0.6f, 0});
    carBody = carObject->AddComponent<Rigidbody>();
    carBody->SetMass(1200);
    carObject->AddComponent<BoxCollider>()->SetSize({1.8f, 1.2f, 4.2f});
    car = carObject->AddComponent<CarkitCar>();

    rig = scene().CreateGameObject("Car Camera")->AddComponent<CarkitCamera>();
    rig->playerCar = car;

    spot = scene().CreateGameObject("Spot")->AddComponent<TelportToThis>();
    // At 0.61 the car's underside is 0.01 above the ground: it does not overlap on arrival, and
    // the small drop stays within the 0.05 allowed after a second.
    spot->transform()->SetPosition({40, 0.61f, -20});
    spot->transform()->SetRotation(Quaternion::Euler(0, 135, 0));
    // The spot is given the camera rig, not the car, and reaches the car through the rig's
    // `playerCar`.
    spot->Player = rig;
    Step();
  }
  Rigidbody* carBody = nullptr;
  CarkitCar* car = nullptr;
  CarkitCamera* rig = nullptr;
  TelportToThis* spot = nullptr;
};

TEST_F(TelportTest, FastCarEndsStandingStillOnTheSpotFacingItsWay) {
  carBody->SetVelocity({0, 0, 30});
  carBody->SetAngularVelocity({0.5f, 3, 0.2f});
  Step(5);
  World::CallByName(*spot, "Telport");  // as the on-screen control does
  // No step has run since the call, so velocities and position can be compared exactly.
  EXPECT_EQ(carBody->velocity(), Vector3::zero);
  EXPECT_EQ(carBody->angularVelocity(), Vector3::zero);
  EXPECT_EQ(car->transform()->position(), spot->transform()->position());
  EXPECT_LT(Quaternion::Angle(car->transform()->rotation(), spot->transform()->rotation()), 0.01f);

  // A second of simulation brings out motion that was hidden rather than removed: a leftover speed
  // of 30 would carry the car far beyond 0.05.
  Simulate(1);
  EXPECT_LT((car->transform()->position() - spot->transform()->position()).magnitude(), 0.05f);
  EXPECT_LT(carBody->velocity().magnitude(), 0.1f);
  EXPECT_LT(carBody->angularVelocity().magnitude(), 0.1f);
  EXPECT_LT(Quaternion::Angle(car->transform()->rotation(), spot->transform()->rotation()), 1.0f);
  // The package's rig follows the car to its new place.
  EXPECT_LT((rig->transform()->position() - car->transform()->position()).magnitude(), 10.0f);
}

TEST_F(TelportTest, WithoutARigOrAFollowedCarNothingMoves) {
  const Vector3 start = car->transform()->position();
  // The inner link is cleared first, while the spot still has its rig, so the two calls meet the
  // two missing references separately.
  rig->playerCar.Reset();
  spot->Telport();
  spot->Player.Reset();
  spot->Telport();
  Step();
  EXPECT_LT((car->transform()->position() - start).magnitude(), 0.01f);
}

}  // namespace vesk::test
