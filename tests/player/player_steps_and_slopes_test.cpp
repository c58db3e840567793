// Steps and slopes as a player walks into them: a step lift starts at the
// step's face, ends on its top without throwing the body past it, and starts
// again at the next step; a slope is walked up at the slope's slower speed,
// without step lifts; ground too steep to stand on stops the character at
// its foot instead of bobbing there.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/player_fixture.h"

namespace vesk::test {

namespace {

/// One physics step's view of the character.
struct Sample {
  float y, z, vy;
  bool lifting, grounded, sliding;
};

}  // namespace

class StepsAndSlopes : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    // The game template's ground box: 10 cm below the feet, so a lift that
    // left the character "in the air" would show.
    player->GroundCheckSize = 0.1f;
    dt = 0.02f;  // one physics step per frame
    course = scene().CreateGameObject("Course");
    course->transform()->SetPosition(kCourse);
  }

  /// A static box under the offset course object; `centre` is relative to the course.
  GameObject* CourseBox(Vector3 centre, Vector3 size, Vector3 euler = {}) {
    GameObject* go = Box("Course Box", kCourse + centre, size, euler);
    go->transform()->SetParent(course->transform(), true);
    return go;
  }

  /// Steps `seconds`, recording every step.
  std::vector<Sample> Record(float seconds) {
    std::vector<Sample> out;
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) {
      Step();
      CheckInvariants();
      if (HasFatalFailure()) break;
      out.push_back({Position().y, Position().z - kCourse.z, Velocity().y, player->AdjustHeight,
                     player->IsGrounded, player->IsSliding});
    }
    return out;
  }

  static constexpr Vector3 kCourse{4, 0, 2};
  GameObject* course = nullptr;
};

// ---- the life of a step lift ----

struct LiftCase {
  const char* name;
  bool run;
};
void PrintTo(const LiftCase& c, std::ostream* os) {
  *os << c.name;
}

class StepLiftLife : public StepsAndSlopes, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(StepLiftLife, StartsAtTheFaceEndsOnTheTopAndStartsAgainAtTheNextStep) {
  // Two 0.3 m steps: the first face at z = 3, the second at z = 6 (course-relative).
  CourseBox({0, 0.15f, 9}, {4, 0.3f, 12});
  CourseBox({0, 0.45f, 12}, {4, 0.3f, 12});
  Place(kCourse);
  Stick(0, 1);
  Hold("Run", GetParam().run);
  const std::vector<Sample> s = Record(GetParam().run ? 4.0f : 8.0f);
  ASSERT_FALSE(HasFatalFailure());

  // The lifts, as [start, end) step ranges.
  std::vector<std::pair<size_t, size_t>> lifts;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i].lifting && (i == 0 || !s[i - 1].lifting)) lifts.push_back({i, s.size()});
    if (!s[i].lifting && i > 0 && s[i - 1].lifting) lifts.back().second = i;
  }
  ASSERT_EQ(lifts.size(), 2u) << "one lift per step";

  const float tops[] = {0.3f, 0.6f};
  const float faces[] = {3.0f, 6.0f};
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    const auto [start, end] = lifts[k];
    // Start: the feet still on the level below, the body at the step's face.
    EXPECT_NEAR(s[start].y, tops[k] - 0.3f, 0.06f);
    EXPECT_GT(s[start].z, faces[k] - 0.6f);
    EXPECT_LT(s[start].z, faces[k]);
    // During: never lifted past the top (the capsule's round bottom riding
    // the edge, pushed up by the contact with the face, may add a little),
    // always on its feet.
    for (size_t i = start; i < end; ++i) {
      EXPECT_LE(s[i].y, tops[k] + 0.025f) << "step " << i;
      EXPECT_TRUE(s[i].grounded) << "step " << i;
    }
    // End: on the top, within a fraction of a second.
    ASSERT_LT(end, s.size()) << "the lift never ended";
    EXPECT_NEAR(s[end].y, tops[k], 0.02f);
    EXPECT_LT((end - start) * dt, GetParam().run ? 0.3f : 0.8f);
    // After: the body stays on the top, with no hop.
    const size_t next = k == 0 ? lifts[1].first : s.size();
    for (size_t i = end; i < next && s[i].z < faces[k] + 2.5f; ++i) {
      EXPECT_NEAR(s[i].y, tops[k], 0.02f) << "step " << i;
      EXPECT_LT(s[i].vy, 0.3f) << "step " << i;
    }
  }
  EXPECT_FALSE(s.back().lifting);
  EXPECT_GT(s.back().z, 7.0f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, StepLiftLife,
                         ::testing::Values(LiftCase{"Walking", false}, LiftCase{"Running", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- slopes ----

struct UphillCase {
  const char* name;
  bool run;
  float multiplier;  // the speed factor's target on 20 degrees
};
void PrintTo(const UphillCase& c, std::ostream* os) {
  *os << c.name;
}

class Uphill : public StepsAndSlopes, public ::testing::WithParamInterface<UphillCase> {};

TEST_P(Uphill, ASlopeIsWalkedUpAtTheSlopesSpeedWithoutStepLifts) {
  const UphillCase& c = GetParam();
  const Vector3 foot = Ramp(20, 0, 40, 1.0f) + Vector3(0, 0.05f, 0);
  Place(foot);
  Stick(0, 1);
  Hold("Run", c.run);
  const std::vector<Sample> s = Record(3.0f);
  ASSERT_FALSE(HasFatalFailure());
  for (size_t i = 0; i < s.size(); ++i) EXPECT_FALSE(s[i].lifting) << "step " << i;
  EXPECT_NEAR(player->VelocityMultiplier, c.multiplier, 0.02f);
  // The commanded speed is horizontal; the contact with the slope turns it
  // along the surface, which keeps between cos² of the angle and all of it.
  const float commanded = c.multiplier * player->Speed;
  const float cos20 = std::cos(20 * Mathf::Deg2Rad);
  EXPECT_LT(GroundSpeed(), commanded + 0.05f);
  EXPECT_GT(GroundSpeed(), commanded * cos20 * cos20 - 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Gaits, Uphill,
                         ::testing::Values(UphillCase{"Walking", false, 0.5f - 20.0f / 400},
                                           UphillCase{"Running", true, 1.5f - 20.0f / 40}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(StepsAndSlopes, PushingIntoGroundTooSteepToStandOnStopsAtItsFoot) {
  Ramp(50, 3, 8);  // rises from z = 3
  Place({0, 0, 0});
  Stick(0, 1);
  Record(2.0f);
  const std::vector<Sample> s = Record(4.0f);
  ASSERT_FALSE(HasFatalFailure());
  for (size_t i = 0; i < s.size(); ++i) {
    EXPECT_LT(s[i].y, 0.05f) << "step " << i;
    EXPECT_TRUE(s[i].grounded) << "step " << i;
    EXPECT_FALSE(s[i].sliding) << "step " << i;
  }
  EXPECT_GT(Position().z, 2.4f);
  EXPECT_LT(Position().z, 3.0f);
  EXPECT_LT(GroundSpeed(), 0.05f);
}

}  // namespace vesk::test
