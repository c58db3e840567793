// Footsteps as heard while walking and running over tagged ground: the
// interval weighted by speed, the clip picked by the surface tag, the
// accumulator's behaviour on unlisted ground, when standing still and when
// the character is off its feet.
#include <memory>
#include <string>
#include <vector>

#include "player_fixture.h"
#include "vehicles/vehicle.h"

namespace vesk::test {

namespace {

std::shared_ptr<AudioClip> Clip(const std::string& name) {
  return AudioClip::Create(name, 1, 8000, std::vector<float>(80, 0.0f));
}

}  // namespace

class FootstepsTest : public PlayerFixture {
 protected:
  void SetUp() override {
    // Surface tags are project data; the built-in project has none.
    savedTags_ = ProjectSettings::Get().tags;
    for (const char* tag : {"Grass", "Concrete", "Dirt"}) ProjectSettings::Get().tags.push_back(tag);
    PlayerFixture::SetUp();
    GameObject::Find("Ground")->SetTag("Concrete");
    player->FootstepAudioClips = {{"Grass", {Clip("grass-1"), Clip("grass-2")}},
                                  {"Concrete", {Clip("concrete-1")}}};
  }

  void TearDown() override { ProjectSettings::Get().tags = savedTags_; }

  /// Plays of footstep clips (every play of the character's source) since the last call.
  std::vector<AudioPlayRecord> TakePlays() {
    std::vector<AudioPlayRecord> plays = Audio().plays();
    Audio().ClearPlays();
    return plays;
  }

 private:
  std::vector<std::string> savedTags_;
};

struct IntervalCase {
  const char* name;
  bool run;
  float interval;  // seconds between steps
};

class FootstepInterval : public FootstepsTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(FootstepInterval, StepsComeAtTheSpeedWeightedInterval) {
  const IntervalCase c = GetParam();
  Place({0, 0, -40});
  Stick(0, 1);
  Hold("Run", c.run);
  Run(3.0f);  // the speed factor settles (0.5 walking, 1.5 running)
  TakePlays();
  Run(5.0f);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<AudioPlayRecord> plays = TakePlays();
  ASSERT_GE(plays.size(), 4u);
  for (size_t i = 1; i < plays.size(); ++i) {
    EXPECT_EQ(plays[i].clip, "concrete-1");
    EXPECT_EQ(plays[i].source, "Player");
    EXPECT_NEAR(plays[i].time - plays[i - 1].time, c.interval, 1.5 * dt) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, FootstepInterval,
                         ::testing::Values(IntervalCase{"Walking", false, 0.45f / 0.5f},
                                           IntervalCase{"Running", true, 0.45f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FootstepsTest, UnlistedGroundIsSilentUntilAListedSurfaceSoundsAtOnce) {
  GameObject::Find("Ground")->SetTag("Dirt");
  Box("Grass", {0, 0.01f, 12}, {6, 0.02f, 16}, {}, "Grass");  // from z = 4
  Place({0, 0, 0});
  Stick(0, 1);
  Hold("Run");
  float zAtFirstPlay = -1;
  while (Position().z < 6) {
    Run(dt);
    ASSERT_FALSE(HasFatalFailure());
    if (!Audio().plays().empty() && zAtFirstPlay < 0) zAtFirstPlay = Position().z;
  }
  const std::vector<AudioPlayRecord> plays = TakePlays();
  ASSERT_FALSE(plays.empty());
  EXPECT_TRUE(plays[0].clip == "grass-1" || plays[0].clip == "grass-2") << plays[0].clip;
  // The accumulator was full long before the tile, so the step sounds on its first frame there.
  EXPECT_GE(zAtFirstPlay, 4.0f);
  EXPECT_LT(zAtFirstPlay, 4.0f + 2.5f * player->Speed * dt);
}

TEST_F(FootstepsTest, EveryEntryForTheSurfacePlaysAClipForOneStep) {
  player->FootstepAudioClips = {
      {"Concrete", {Clip("a")}}, {"Grass", {Clip("grass")}}, {"Concrete", {Clip("b")}}};
  Stick(0, 1);
  Hold("Run");
  Run(2.0f);
  const std::vector<AudioPlayRecord> plays = TakePlays();
  ASSERT_GE(plays.size(), 4u);
  for (size_t i = 0; i + 1 < plays.size(); i += 2) {
    EXPECT_EQ(plays[i].clip, "a");
    EXPECT_EQ(plays[i + 1].clip, "b");
    EXPECT_EQ(plays[i].time, plays[i + 1].time);
  }
}

TEST_F(FootstepsTest, ASilentSurfaceEntryCountsAsAStepWithoutFailing) {
  player->FootstepAudioClips = {{"Concrete", {}}};
  Stick(0, 1);
  Run(3.0f);
  EXPECT_TRUE(TakePlays().empty());
  EXPECT_LT(player->currentFootstepTime, player->MaxFootstepTime);
}

TEST_F(FootstepsTest, StandingStillResetsTheAccumulator) {
  Stick(0, 1);
  Run(1.0f);
  player->currentFootstepTime = 0.3f;
  Stick(0.01f, -0.02f);  // inside the still band on both axes
  Step();
  EXPECT_EQ(player->currentFootstepTime, 0.0f);
}

class FootstepsOffFeet : public FootstepsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FootstepsOffFeet, TheAccumulatorNeitherGrowsNorResets) {
  const std::string state = GetParam();
  Stick(0, 1);
  Run(1.0f);
  if (state == "airborne") Place({0, 30, 0});
  if (state == "rolling") player->roll();
  if (state == "driving") {
    // Seated in a parked vehicle that stays where it is.
    Vehicle* parked = scene().CreateGameObject("Car")->AddComponent<Vehicle>();
    parked->SetEnabled(false);
    player->VehicleInArea = parked;
    player->IsDriving = true;
  }
  TakePlays();
  for (float stick : {1.0f, 0.0f}) {
    Stick(0, stick);
    player->currentFootstepTime = 0.3f;
    Run(0.2f);
    EXPECT_EQ(player->currentFootstepTime, 0.3f) << "stick " << stick;
  }
  EXPECT_TRUE(TakePlays().empty());
}

INSTANTIATE_TEST_SUITE_P(States, FootstepsOffFeet, ::testing::Values("airborne", "rolling", "driving"));

}  // namespace vesk::test
