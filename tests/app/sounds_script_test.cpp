// What the player hears in the shipped scripts, from the play tally's sounds by clip:
// the engines and the rotor (with the pitch range each loop went through), the tyres, the crash
// thumps, the button clicks and each scene's ambient loop; and the new sounds themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/play_tally.h"
#include "support/script_run.h"

namespace {

namespace fs = std::filesystem;

struct Heard {
  const char* clip;
  double pitchRise;  // for a loop: how far its highest pitch lies above its lowest, at least
  double loudest;    // for a loop: the volume it reached at least (a squeal swells only while sliding)
};

struct ScriptCase {
  const char* name;
  const char* scene;
  const char* script;
  double seconds;
  std::vector<Heard> heard;
};
void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.name;
}

class SoundsInScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(SoundsInScripts, EverythingThatMovesIsHeard) {
  const ScriptCase& c = GetParam();
  vesk::test::ScriptRun run(c.scene, c.script, c.seconds);
  ASSERT_TRUE(run.Play());
  const std::vector<vesk::PlayTally::SoundPlays>& sounds = run.tally().sounds;
  for (const Heard& h : c.heard) {
    const std::string clip = std::string("sounds/") + h.clip;
    auto it = std::find_if(sounds.begin(), sounds.end(),
                           [&](const vesk::PlayTally::SoundPlays& s) { return s.clip == clip; });
    ASSERT_NE(it, sounds.end()) << h.clip << " was not played";
    EXPECT_GT(it->plays, 0);
    if (h.pitchRise <= 0 && h.loudest <= 0) continue;
    EXPECT_TRUE(it->loop) << h.clip;
    EXPECT_GE(it->highestPitch - it->lowestPitch, h.pitchRise)
        << h.clip << "'s pitch does not follow the speed";
    EXPECT_GE(it->loudest, h.loudest) << h.clip << " was never heard";
  }
  // Footsteps are counted as footsteps, whatever their clips are called.
  for (const vesk::PlayTally::SoundPlays& s : sounds)
    EXPECT_EQ(s.clip.view().find("footstep"), std::string_view::npos) << s.clip.str();
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SoundsInScripts,
    ::testing::Values(
        // The game's car and motorcycle round the roads, a slide, the wall and the ramp's landing.
        ScriptCase{"Drive",
                   "Playground",
                   "drive.json",
                   92,
                   {{"engine_loop.wav", 0.8, 0.5},
                    {"motorcycle_loop.wav", 0.8, 0.5},
                    {"tyre_squeal_loop.wav", 0, 0.2},
                    {"crash_thump.wav", 0, 0},
                    {"ambient_outdoor_loop.wav", 0, 0}}},
        // The helicopter's rotor spun up and driven by the collective; the board button clicks.
        ScriptCase{
            "Airfield",
            "Airfield",
            "airfield.json",
            24,
            {{"rotor_loop.wav", 0.3, 0.5}, {"ui_click.wav", 0, 0}, {"ambient_outdoor_loop.wav", 0, 0}}},
        ScriptCase{"Range",
                   "Playground",
                   "range.json",
                   35,
                   {{"rifle_shot.wav", 0, 0}, {"ambient_outdoor_loop.wav", 0, 0}}},
        // The car package's car driven from its touch panel and spun on the handbrake in the garage.
        ScriptCase{"Garage",
                   "Hub",
                   "hub.json",
                   43,
                   {{"engine_loop.wav", 0.5, 0.5},
                    {"tyre_squeal_loop.wav", 0, 0.2},
                    {"ui_click.wav", 0, 0},
                    {"ambient_indoor_loop.wav", 0, 0}}}),
    [](const auto& p) { return std::string(p.param.name); });

// Mono, 22.05 kHz, loops of at most 2 s and, all together, small enough for the web build to
// download (their size as stored bounds their gzipped size).
TEST(FeelSounds, TheNewSoundsAreShortMonoAndSmall) {
  const char* names[] = {"engine_loop", "motorcycle_loop", "rotor_loop",           "tyre_squeal_loop",
                         "crash_thump", "ui_click",        "ambient_outdoor_loop", "ambient_indoor_loop"};
  uintmax_t bytes = 0;
  for (const char* name : names) {
    const std::string path = std::string(VESK_SOURCE_DIR) + "/assets/sounds/" + name + ".wav";
    std::string error;
    auto clip = vesk::AudioClip::Load(path, error);
    ASSERT_TRUE(clip) << path << ": " << error;
    EXPECT_EQ(clip->channels(), 1) << name;
    EXPECT_EQ(clip->frequency(), 22050) << name;
    EXPECT_LE(clip->length(), 2.0f) << name;
    bytes += fs::file_size(path);
  }
  EXPECT_LE(bytes, 300u * 1024u);
}

}  // namespace
