// The render resolution: the display recorded on the first start, divided by
// the scene's quality divisor in single precision and cut toward zero.
#include "shell/pixel_quality_scale.h"
#include "platform/core/screen.h"
#include "platform/io/prefs.h"
#include "shell_fixture.h"

namespace vesk::test {
namespace {

// Runs PixelQualityScale against a chosen display size and reads the outcome from Screen, two
// stored preference keys and the log. Start() adds the component, sets its divisor and steps the
// world, so a test sets display, window mode and preferences before calling it. Screen is static
// state shared between tests, which is why the destructor puts 1280x720 full screen back.
class ResolutionTest : public ShellFixture {
 protected:
  ResolutionTest() { Screen::SetDisplaySize(900, 600); }
  ~ResolutionTest() override {
    Screen::SetDisplaySize(1280, 720);
    Screen::SetResolution(1280, 720, true);
  }
  PixelQualityScale* Start(float quality) {
    auto* q = Make("Quality")->AddComponent<PixelQualityScale>();
    q->ResolutionQuality = quality;
    Step();
    return q;
  }
};

struct DivisorCase {
  int displayWidth, displayHeight;
  float quality;
  int width, height;
};

class Divisors : public ResolutionTest, public ::testing::WithParamInterface<DivisorCase> {};

TEST_P(Divisors, FirstStartRecordsTheDisplayAndDividesIt) {
  const DivisorCase& c = GetParam();
  Screen::SetDisplaySize(c.displayWidth, c.displayHeight);
  Start(c.quality);
  EXPECT_EQ(Prefs::GetInt("screenresolutionWid"), c.displayWidth);
  EXPECT_EQ(Prefs::GetInt("screenresolutionHi"), c.displayHeight);
  EXPECT_EQ(Screen::width(), c.width);
  EXPECT_EQ(Screen::height(), c.height);
  // The expected text has no space before "Height:", as in "Resolution: Width: 450Height: 300".
  EXPECT_EQ(
      log.Count("Resolution: Width: " + std::to_string(c.width) + "Height: " + std::to_string(c.height)), 1);
}

// The last row shows the cut: 901 / 2 = 450.5 gives 450 and 601 / 2 = 300.5 gives 300.
INSTANTIATE_TEST_SUITE_P(Cases, Divisors,
                         ::testing::Values(DivisorCase{900, 600, 2, 450, 300},
                                           DivisorCase{900, 600, 1.5f, 600, 400},
                                           DivisorCase{900, 600, 1, 900, 600},
                                           DivisorCase{901, 601, 2, 450, 300}));

TEST_F(ResolutionTest, TheFullScreenRequestKeepsThePlayersWindowChoice) {
  Screen::SetResolution(1280, 720, true);
  Start(2);
  EXPECT_TRUE(Screen::fullScreen());
  world.NewScene("Windowed");
  Screen::SetResolution(1280, 720, false);
  Start(2);
  EXPECT_FALSE(Screen::fullScreen());
}

// The recorded 900x600 gives 450x300, where the new display would give 960x540; resolution() still
// reports the undivided width.
TEST_F(ResolutionTest, LaterStartsDivideTheRecordedResolutionWhateverTheDisplaySays) {
  Start(2);
  Restart();
  Screen::SetDisplaySize(1920, 1080);
  world.NewScene("Later");
  PixelQualityScale* q = Start(2);
  EXPECT_EQ(Screen::width(), 450);
  EXPECT_EQ(Screen::height(), 300);
  EXPECT_EQ(q->resolution().width, 900);
  EXPECT_EQ(Prefs::GetInt("screenresolutionWid"), 900);
}

// With the height key missing, the stored 4000 is ignored and overwritten by the display's 900.
TEST_F(ResolutionTest, OnlyOneKeyIsAFirstStartAgain) {
  Prefs::SetInt("screenresolutionWid", 4000);
  Start(1);
  EXPECT_EQ(Prefs::GetInt("screenresolutionWid"), 900);
  EXPECT_EQ(Prefs::GetInt("screenresolutionHi"), 600);
  EXPECT_EQ(Screen::width(), 900);
}

TEST_F(ResolutionTest, ABadDivisorKeepsTheResolutionWithOneError) {
  // NaN needs its own case because every ordered comparison with it is false.
  for (float bad : {0.5f, 0.0f, -2.0f, std::nanf("")}) {
    Screen::SetResolution(1280, 720, true);
    // Cleared each round, so the one error belongs to this divisor.
    log.Clear();
    world.NewScene("Bad");
    Start(bad);
    EXPECT_EQ(Screen::width(), 1280) << bad;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << bad;
    EXPECT_FALSE(log.Contains("Resolution: Width:")) << bad;
  }
}

}  // namespace
}  // namespace vesk::test
