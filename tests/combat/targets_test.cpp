// Breakable objects, ammunition boxes, sliding targets and the push and spin
// given to loose pieces, in small physics scenes.
#include "camera/cam_pivot_controller.h"
#include "combat/add_force_and_angular_velocity.h"
#include "combat/ammo_box.h"
#include "combat/destructible_object.h"
#include "combat/shoot_target_movement.h"
#include "combat/weapon.h"
#include "platform/physics/physics_fixture.h"
#include "player/third_person_controller.h"

namespace vesk::test {
namespace {

class TargetsTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Physics::SetGravity(Vector3(0, 0, 0));
  }

  /// A breakable crate at `position` whose broken version is a template of two pieces.
  DestructibleObject* Crate(Vector3 position, bool withBrokenVersion = true) {
    // Loose, as the shipped crates are: a car ploughs through it rather than stopping dead.
    GameObject* crate = Box("Crate", position, Vector3::one, 20);
    auto* d = crate->AddComponent<DestructibleObject>();
    if (withBrokenVersion) {
      if (!broken_) {
        broken_ = Make("Broken", Vector3(0, -50, 0));
        Make("Piece", Vector3(0, -50, 0), broken_->transform());
        broken_->SetActive(false);
      }
      d->FracturedObject = broken_;
      d->PositionOffset = Vector3(0, 0.5f, 0);
    }
    return d;
  }
  GameObject* Bullet(Vector3 position, Vector3 velocity) {
    GameObject* b = Box("Bullet", position, Vector3(0.05f, 0.05f, 0.05f), 0.01f);
    b->SetTag("Bullet");
    b->GetComponent<Rigidbody>()->SetVelocity(velocity);
    return b;
  }
  int Count(const std::string& name) {
    int n = 0;
    for (const auto& go : scene().objects())
      if (!go->IsDestroyPending() && go->name() == name) ++n;
    return n;
  }

  LogCapture log;
  GameObject* broken_ = nullptr;
};

TEST_F(TargetsTest, SeveralBulletsInOneFrameReplaceTheObjectOnce) {
  Crate(Vector3(0, 0, 5));
  for (float x : {-0.2f, 0.0f, 0.2f}) Bullet(Vector3(x, 0, 4.4f), Vector3(0, 0, 20));
  Step(3);
  EXPECT_EQ(Count("Broken(Clone)"), 1);
  Step(2);
  EXPECT_EQ(Count("Crate"), 0);
  // The broken version sits at the crate's place plus the offset, and lasts TimeToDestroy.
  bool found = false;
  for (const auto& go : scene().objects()) {
    if (go->name() != "Broken(Clone)") continue;
    found = true;
    EXPECT_NEAR(Vector3::Distance(go->transform()->position(), Vector3(0, 0.5f, 5)), 0, 0.01f);
  }
  EXPECT_TRUE(found);
  Simulate(15.1f);
  EXPECT_EQ(Count("Broken(Clone)"), 0);
}

TEST_F(TargetsTest, WithoutABrokenVersionEveryBulletWarnsAndTheObjectStays) {
  DestructibleObject* crate = Crate(Vector3(0, 0, 5), false);
  Bullet(Vector3(0, 0, 4.4f), Vector3(0, 0, 20));
  Step(3);
  Bullet(Vector3(0, 0.3f, 4.4f), Vector3(0, 0, 20));
  Step(3);
  EXPECT_GE(log.Count("There is no 'Fractured Object' linked in Crate"), 2);
  EXPECT_FALSE(crate->isFractured());
  EXPECT_EQ(Count("Crate"), 1);
}

struct HitCase {
  float speed;
  bool breaks;
};
class BodyHits : public TargetsTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(BodyHits, AnyBodyFasterThanFiveMetresASecondBreaksIt) {
  Crate(Vector3(0, 0.5f, 5));
  GameObject* car = Box("Car", Vector3(0, 0.5f, 2.9f), Vector3(2, 1, 1), 1200);
  car->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, GetParam().speed));
  Step(20);
  EXPECT_EQ(Count("Broken(Clone)"), GetParam().breaks ? 1 : 0) << GetParam().speed;
  EXPECT_EQ(Count("Crate"), GetParam().breaks ? 0 : 1) << GetParam().speed;
}

INSTANTIATE_TEST_SUITE_P(Speeds, BodyHits, ::testing::Values(HitCase{6, true}, HitCase{4, false}));

class Drops : public TargetsTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(Drops, ABodyThatStopsDeadOnItCountsAtTheSpeedItCameIn) {
  Physics::SetGravity(Vector3(0, -9.81f, 0));
  Ground(0);
  Crate(Vector3(0, 0.5f, 5));
  Step(10);  // the crate settles on the ground
  // A heavy block just above the crate, thrown down at the case's speed: it stops on the crate.
  GameObject* block = Box("Block", Vector3(0, 1.56f, 5), Vector3(1, 1, 1), 400);
  block->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, -GetParam().speed, 0));
  Step(20);
  EXPECT_EQ(Count("Broken(Clone)"), GetParam().breaks ? 1 : 0) << GetParam().speed;
}

INSTANTIATE_TEST_SUITE_P(Speeds, Drops, ::testing::Values(HitCase{7, true}, HitCase{3.5f, false}));

TEST_F(TargetsTest, ABreakCanSetOffSlowMotion) {
  auto* rig = Make("Rig", Vector3(0, 0, 0))->AddComponent<CamPivotController>();
  DestructibleObject* crate = Crate(Vector3(0, 0, 5));
  crate->DoSlowmotionWhenDestroy = true;
  Bullet(Vector3(0, 0, 4.4f), Vector3(0, 0, 20));
  Step(3);
  ASSERT_EQ(Count("Broken(Clone)"), 1);
  // The rig was asked for a tenth of the speed for five seconds (it eases back by itself).
  EXPECT_FLOAT_EQ(rig->SlowDownFactor, 0.1f);
  EXPECT_FLOAT_EQ(rig->SlowDownLenght, 5);
  EXPECT_LT(Time::timeScale(), 0.2f);
}

class AmmoBoxTest : public TargetsTest {
 protected:
  void SetUp() override {
    TargetsTest::SetUp();
    playerObject = Make("Player", Vector3(0, 0, 0));
    playerObject->SetTag("Player");
    auto* body = playerObject->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    playerObject->AddComponent<BoxCollider>()->SetSize(Vector3(0.6f, 1.8f, 0.6f));
    player = playerObject->AddComponent<ThirdPersonController>();
    for (int slot : {1, 2}) {
      Weapon* w = Make("Weapon" + std::to_string(slot), Vector3(0, -20, 0))->AddComponent<Weapon>();
      w->WeaponSwitchID = slot;
      w->TotalBullets = 100;
      weapons.push_back(w);
    }
    Step();  // the character starts (and puts away what it holds)
  }
  // The character's own state keeping would put an unlisted weapon away; the
  // tests hold it in hand frame by frame instead.
  void Hold(int slot) {
    held_ = slot;
    player->IsArmed = slot != 0;
    player->WeaponInUse = slot ? weapons[static_cast<size_t>(slot - 1)] : nullptr;
  }
  AmmoBox* Box(int slot, Vector3 position) {
    GameObject* go = Make("AmmoBox" + std::to_string(slot), position);
    auto* c = go->AddComponent<BoxCollider>();
    c->SetIsTrigger(true);
    auto* box = go->AddComponent<AmmoBox>();
    box->WeaponSwitchID = slot;
    return box;
  }
  /// Walks the player into the box at z = 3 and back out, holding the weapon all the while.
  void WalkThrough() {
    for (float z : {3.0f, 0.0f}) {
      playerObject->transform()->SetPosition(Vector3(0, 0, z));
      for (int i = 0; i < 3; ++i) {
        Hold(held_);
        Step();
      }
    }
  }

  GameObject* playerObject = nullptr;
  ThirdPersonController* player = nullptr;
  std::vector<Weapon*> weapons;
  int held_ = 0;
};

TEST_F(AmmoBoxTest, ASlotBoxFillsOnlyItsWeaponAndIsUsedUp) {
  Box(2, Vector3(0, 0, 3));
  Hold(1);
  WalkThrough();
  EXPECT_EQ(weapons[0]->TotalBullets, 100);
  EXPECT_EQ(Count("AmmoBox2"), 1);
  Hold(2);
  WalkThrough();
  EXPECT_EQ(weapons[1]->TotalBullets, 132);
  EXPECT_EQ(Count("AmmoBox2"), 0);
}

TEST_F(AmmoBoxTest, AUniversalBoxFillsEveryTimeAndStays) {
  Box(-1, Vector3(0, 0, 3));
  Hold(1);
  for (int i = 0; i < 3; ++i) WalkThrough();
  EXPECT_EQ(weapons[0]->TotalBullets, 100 + 3 * 32);
  EXPECT_EQ(Count("AmmoBox-1"), 1);
}

TEST_F(AmmoBoxTest, AnUnarmedPlayerChangesNothing) {
  Box(1, Vector3(0, 0, 3));
  Hold(0);
  WalkThrough();
  // Armed but with no weapon in hand counts as unarmed too.
  player->IsArmed = true;
  WalkThrough();
  EXPECT_EQ(weapons[0]->TotalBullets, 100);
  EXPECT_EQ(Count("AmmoBox1"), 1);
}

TEST_F(TargetsTest, ASlidingTargetShuttlesBetweenTwoWalls) {
  // Walls 4 m apart under a turned parent: the target slides along its own x.
  GameObject* range = Make("Range", Vector3(10, 0, 0));
  range->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  for (float x : {-2.0f, 2.0f}) {
    GameObject* wall = Make("Wall", Vector3(0, 0, 0), range->transform());
    wall->transform()->SetLocalPosition(Vector3(x, 0.5f, 0));
    wall->AddComponent<BoxCollider>()->SetSize(Vector3(0.2f, 2, 2));
  }
  GameObject* targetObject = Make("Target", Vector3(0, 0, 0), range->transform());
  targetObject->transform()->SetLocalPosition(Vector3(0, 0, 0));
  auto* target = targetObject->AddComponent<ShootTargetMovement>();
  float minX = 0, maxX = 0;
  int turns = 0;
  bool last = target->rightmovement;
  for (int i = 0; i < 300; ++i) {
    Step();
    const float x = targetObject->transform()->localPosition().x;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    if (target->rightmovement != last) ++turns;
    last = target->rightmovement;
    // It moves in the world along the parent's turned x axis, i.e. world −z.
    EXPECT_NEAR(targetObject->transform()->position().x, 10, 1e-4f);
  }
  // Turns within half a metre of each wall face (at ±1.9), never past it.
  EXPECT_GT(minX, -1.9f);
  EXPECT_LT(minX, -1.3f);
  EXPECT_LT(maxX, 1.9f);
  EXPECT_GT(maxX, 1.3f);
  EXPECT_GE(turns, 3);
}

TEST_F(TargetsTest, APieceGetsItsPushInItsOwnAxesAndItsSpinInTheWorlds) {
  GameObject* piece = Box("Piece", Vector3(0, 0, 0), Vector3::one, 2);
  piece->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  auto* push = piece->AddComponent<AddForceAndAngularVelocity>();
  push->Force = Vector3(0, 0, 4);  // forward, which the turn makes world +x
  push->AngularVelocity = Vector3(0, 3, 0);
  Step();
  Rigidbody* body = piece->GetComponent<Rigidbody>();
  EXPECT_NEAR(body->velocity().x, 2, 1e-3f);
  EXPECT_NEAR(body->velocity().z, 0, 1e-3f);
  EXPECT_NEAR(body->angularVelocity().y, 3, 1e-2f);
}

TEST_F(TargetsTest, RandomPushesStayWithinTheirRanges) {
  for (int i = 0; i < 20; ++i) {
    GameObject* piece = Box("Piece", Vector3(static_cast<float>(i) * 3, 0, 0), Vector3::one, 1);
    auto* push = piece->AddComponent<AddForceAndAngularVelocity>();
    push->GenerateRandomForce = true;
    push->RandomForceRange = 5;
    push->GenerateRandomAngularVelocity = true;
    push->RandomAngularVelocityRange = 2;
    Step();
    for (float c : {push->Force.x, push->Force.y, push->Force.z}) EXPECT_LE(std::fabs(c), 5);
    for (float c : {push->AngularVelocity.x, push->AngularVelocity.y, push->AngularVelocity.z})
      EXPECT_LE(std::fabs(c), 2);
    EXPECT_NE(push->Force, Vector3(0, 0, 0));
  }
}

}  // namespace
}  // namespace vesk::test
