// The pad shakes for shots and crashes, by their strength, unless the
// settings turned rumble off; it stays still otherwise.
#include <gtest/gtest.h>

#include "combat/weapon.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "shell_game_fixture.h"
#include "vehicles/vehicle.h"

namespace vesk::test {
namespace {

// Stages a crash in Roads without a real collision: the player is put into the car's entry area,
// gets in with F, and the body's velocity is then cut between two frames while the scripted device
// counts rumbles.
class PadRumbleTest : public ShellGameFixture {};

TEST_F(PadRumbleTest, ACrashAtTheWheelShakesThePadByItsStrengthAndRumbleOffKeepsItStill) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "rumble on" : "rumble off");
    Prefs::SetInt("SettingsRumble", on ? 1 : 0);
    Open("Roads");
    GameObject* area = GameObject::Find("Car/VehicleArea");
    ASSERT_NE(area, nullptr);
    Vector3 at = area->transform()->position();
    at.y = 0.05f;
    Player()->transform()->SetPosition(at);
    Step(3);
    Press(KeyCode::F);
    Step(10);
    ASSERT_TRUE(Player()->IsDriving);
    // Read afresh in each pass, after getting in, so earlier rumbles don't count towards the
    // comparisons below.
    const int before = script.rumbleCount();
    Step(30);
    EXPECT_EQ(script.rumbleCount(), before) << "standing still";
    Rigidbody* body = GameObject::Find("Car")->GetComponent<Rigidbody>();
    // One frame runs at 15 first, so the next write is a drop of 14 along z from one step to the
    // next.
    body->SetVelocity(Vector3(0, 0, 15));
    Step();
    body->SetVelocity(Vector3(0, 0, 1));  // the wall
    Step();
    if (on) {
      EXPECT_EQ(script.rumbleCount(), before + 1);
      EXPECT_NEAR(script.lastRumbleStrength(), 0.7f, 0.15f);
    } else {
      EXPECT_EQ(script.rumbleCount(), before);
    }
  }
}

}  // namespace
}  // namespace vesk::test
