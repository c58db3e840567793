// The game's own scenes: in Playground the dead zone kills and the level
// reloads four seconds later, the snap volume puts the player on its spot,
// and the transitions lead to Hub and back.
#include <string>

#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/io/project_file.h"
#include "support/game_fixture.h"

namespace vesk::test {

class PlaygroundFlowTest : public GameFixture {
 protected:
  PlaygroundFlowTest() {
    std::string error;
    EXPECT_TRUE(ProjectFile::Load("assets/project.json", error)) << error;
    listener_ = world.AddSceneLoadedListener([this](Scene& s) {
      ++loads;
      lastLoaded = s.name();
    });
  }
  ~PlaygroundFlowTest() override {
    world.RemoveSceneLoadedListener(listener_);
    ProjectSettings::Get().ResetToDefaults();
  }

  void Open(const std::string& name) {
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(name, &error)) << error;
    loads = 0;
    Step();
  }
  ThirdPersonController* Player() const { return FindObjectOfType<ThirdPersonController>(); }
  /// Puts the player on the ground under the named volume (its body follows at the next step).
  void WalkInto(const std::string& volume) {
    GameObject* v = GameObject::Find(volume);
    ASSERT_NE(v, nullptr) << volume;
    ASSERT_NE(Player(), nullptr);
    Vector3 p = v->transform()->position();
    p.y = 0.05f;
    Player()->transform()->SetPosition(p);
  }

  int loads = 0;
  std::string lastLoaded;
  LogCapture log;

 private:
  int listener_ = 0;
};

TEST_F(PlaygroundFlowTest, DeadZoneKillsAndTheLevelReloadsFourSecondsLater) {
  Open("Playground");
  WalkInto("Dead Zone");
  const double enteredAt = Time::timeAsDouble();
  ASSERT_TRUE(Player() != nullptr);
  Simulate(0.2f);
  EXPECT_EQ(log.Count("Killed by Dead Zone"), 1);
  EXPECT_TRUE(Player()->IsDead);
  double reloadedAt = -1;
  for (int frame = 0; frame < 60 * 6 && reloadedAt < 0; ++frame) {
    Step();
    if (loads > 0) reloadedAt = Time::timeAsDouble();
  }
  ASSERT_GE(reloadedAt, 0);
  EXPECT_EQ(lastLoaded, "Playground");
  EXPECT_NEAR(reloadedAt - enteredAt, 4, 0.1);
  ASSERT_NE(Player(), nullptr);
  EXPECT_FALSE(Player()->IsDead);
}

TEST_F(PlaygroundFlowTest, SnapVolumePutsThePlayerOnItsSpot) {
  Open("Playground");
  WalkInto("Fix Inside");
  Simulate(0.1f);
  const Vector3 spot = GameObject::Find("Fix Inside Spot")->transform()->position();
  const Vector3 p = Player()->transform()->position();
  EXPECT_NEAR(p.x, spot.x, 0.1f);
  EXPECT_NEAR(p.z, spot.z, 0.1f);
  EXPECT_EQ(loads, 0);
}

TEST_F(PlaygroundFlowTest, TransitionsLeadToHubAndBack) {
  Open("Playground");
  WalkInto("To Hub");
  Simulate(0.2f);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(lastLoaded, "Hub");
  Step();
  WalkInto("To Playground");
  Simulate(0.2f);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(lastLoaded, "Playground");
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace vesk::test
