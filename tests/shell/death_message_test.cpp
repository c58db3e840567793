// Dying says so: in the shipped Playground the dead zone's "Killed by Dead
// Zone" with a countdown to the reload that ends when the level reloads, and
// the loading screen up when the load starts; a death at the wheel is a crash.
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "shell/death_message.h"
#include "shell_game_fixture.h"
#include "vehicles/vehicle.h"

namespace vesk::test {
namespace {

class DeathMessageTest : public ShellGameFixture {
 protected:
  DeathMessageTest() { Prefs::SetInt("Lang", 1); }
  DeathMessage* Message() const { return FindObjectOfType<DeathMessage>(); }
  void StandIn(const std::string& object) {
    GameObject* v = GameObject::Find(object);
    ASSERT_NE(v, nullptr) << object;
    Vector3 p = v->transform()->position();
    p.y = 0.05f;
    Player()->transform()->SetPosition(p);
  }
};

TEST_F(DeathMessageTest, TheDeadZoneNamesItselfAndCountsDownToTheReload) {
  Open("Playground");
  ASSERT_NE(Message(), nullptr);
  EXPECT_FALSE(Message()->showing());
  bool loadingUp = false;
  int starts = 0;
  const int id = world.AddSceneLoadStartingListener([&] {
    ++starts;
    loadingUp = Message() && Message()->loadingShown();
  });
  StandIn("Dead Zone");
  for (int i = 0; i < 30 && !Player()->IsDead; ++i) Step();
  ASSERT_TRUE(Player()->IsDead);
  Step();
  EXPECT_TRUE(Message()->showing());
  EXPECT_EQ(Message()->reasonText(), "Killed by Dead Zone");
  EXPECT_EQ(Message()->countdownText(), "Reloading in 4 s");
  std::vector<std::string> seen{Message()->countdownText()};
  const Scene* before = &world.activeScene();
  while (&world.activeScene() == before && starts == 0 && seen.size() < 100000) {
    Step();
    if (starts == 0 && seen.back() != Message()->countdownText()) seen.push_back(Message()->countdownText());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Reloading in 4 s", "Reloading in 3 s", "Reloading in 2 s",
                                            "Reloading in 1 s"}));
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(loadingUp) << "the loading screen is up when the load starts";
  Step();
  EXPECT_FALSE(Message()->showing()) << "the fresh level";
  EXPECT_FALSE(Message()->loadingShown());
  world.RemoveSceneLoadStartingListener(id);
}

TEST_F(DeathMessageTest, DyingAtTheWheelIsACrashAndInFarsiTheMessageIsFarsi) {
  Prefs::SetInt("Lang", 0);
  Open("Roads");
  Vehicle* car = GameObject::Find("Car")->GetComponent<Vehicle>();
  ASSERT_NE(car, nullptr);
  StandIn("Car/VehicleArea");
  Step(3);
  ASSERT_TRUE(Player()->ToEnterVehicle);
  Press(KeyCode::F);
  Step(10);
  ASSERT_TRUE(Player()->IsDriving);
  Player()->Health = 0;  // what a crash above the killing speed does
  Step(3);
  ASSERT_TRUE(Player()->IsDead);
  EXPECT_EQ(Message()->reasonText(), "کشته شده در تصادف");
}

}  // namespace
}  // namespace vesk::test
