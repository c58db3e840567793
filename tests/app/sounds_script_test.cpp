// What the player hears in the shipped scripts, from the run summary's list of the sounds played:
// the engines and the rotor (with the pitch range each loop went through), the tyres, the crash
// thumps, the button clicks and each scene's ambient loop; and the new sounds themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio/audio_clip.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Heard {
  const char* clip;
  double pitchRise;  // for a loop: how far its highest pitch lies above its lowest, at least
  double loudest;    // for a loop: the volume it reached at least (a squeal swells only while sliding)
};

struct ScriptCase {
  const char* name;
  const char* run;  // scene, script and length
  std::vector<Heard> heard;
};
void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.name;
}

class SoundsInScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(SoundsInScripts, EverythingThatMovesIsHeard) {
  const ScriptCase& c = GetParam();
  const fs::path tmp = fs::temp_directory_path() / ("vesk-sounds-" + std::to_string(getpid()) + c.name);
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  const std::string cmd = "cd '" + std::string(VESK_SOURCE_DIR) + "' && '" + VESK_EXE + "' run " + c.run +
                          " --prefs '" + (tmp / "prefs.json").string() + "' >'" + (tmp / "out").string() +
                          "' 2>/dev/null";
  const int status = std::system(cmd.c_str());
  const std::string out = Slurp(tmp / "out");
  fs::remove_all(tmp);
  ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << out;
  const size_t line = out.find("sounds played: ");
  ASSERT_NE(line, std::string::npos) << out;
  const std::string sounds = out.substr(line, out.find('\n', line) - line);
  for (const Heard& h : c.heard) {
    const size_t at = sounds.find(std::string(" ") + h.clip + " ");
    ASSERT_NE(at, std::string::npos) << h.clip << " was not played\n" << sounds;
    if (h.pitchRise <= 0 && h.loudest <= 0) continue;
    double low = 0, high = 0, loudest = 0;
    const size_t range = sounds.find("(pitch ", at);
    ASSERT_NE(range, std::string::npos) << sounds;
    ASSERT_EQ(std::sscanf(sounds.c_str() + range, "(pitch %lf-%lf, loudest %lf)", &low, &high, &loudest), 3)
        << sounds;
    EXPECT_GE(high - low, h.pitchRise) << h.clip << "'s pitch does not follow the speed\n" << sounds;
    EXPECT_GE(loudest, h.loudest) << h.clip << " was never heard\n" << sounds;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SoundsInScripts,
    ::testing::Values(
        // The game's car and motorcycle round the roads, a slide, the wall and the ramp's landing.
        ScriptCase{"Drive",
                   "Playground --script assets/scripts/drive.json --seconds 92",
                   {{"engine_loop.wav", 0.8, 0.5},
                    {"motorcycle_loop.wav", 0.8, 0.5},
                    {"tyre_squeal_loop.wav", 0, 0.2},
                    {"crash_thump.wav", 0, 0},
                    {"ambient_outdoor_loop.wav", 0, 0}}},
        // The helicopter's rotor spun up and driven by the collective; the board button clicks.
        ScriptCase{
            "Airfield",
            "Airfield --script assets/scripts/airfield.json --seconds 24",
            {{"rotor_loop.wav", 0.3, 0.5}, {"ui_click.wav", 0, 0}, {"ambient_outdoor_loop.wav", 0, 0}}},
        ScriptCase{"Range",
                   "Playground --script assets/scripts/range.json --seconds 35",
                   {{"rifle_shot.wav", 0, 0}, {"ambient_outdoor_loop.wav", 0, 0}}},
        // The car package's car driven from its touch panel and spun on the handbrake in the garage.
        ScriptCase{"Garage",
                   "Hub --script assets/scripts/hub.json --seconds 43",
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
