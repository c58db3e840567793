// The vesk program against hostile input: names the filesystem cannot take, huge indexes,
// damaged bindings. Each gets one clear message and a bad-argument or bad-file exit, never an
// abort.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/commands.h"
#include "app/last_resort.h"
#include "support/temp_dir.h"
#include "support/vesk_process.h"

namespace {

namespace fs = std::filesystem;

using Result = vesk::test::VeskResult;
using vesk::test::Slurp;

// Every test gets its own fixture and so its own temporary folder: files written by one test are
// not seen by the next. The program runs as a separate process, so the tests judge it by exit code
// and error output alone.
class HostileInput : public ::testing::Test {
 protected:
  // Runs the program in the test data folder (assets/ is there), output kept apart.
  Result Vesk(const std::string& args) { return vesk::test::RunVesk(args, tmp_.path()); }
  // Returns the full path, ready to be quoted into a command line. A file already there is
  // replaced, which the bindings and template tests use to damage one file of a copied assets
  // folder.
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = tmp_ / name;
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a program started later reads it.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  // Starts with a space so that it can be appended straight to the other arguments. It keeps a
  // run's preferences inside the temporary folder.
  std::string Prefs() const { return " --prefs '" + (tmp_ / "prefs.json").string() + "'"; }
  vesk::test::TempDir tmp_{"hostile"};
};

// A scene name of 251 characters makes a file name ("NAME.json") one byte past what the
// filesystem takes; kTooLong is such a name by itself.
const std::string kLong(251, 'n');
const std::string kTooLong(256, 'n');

TEST_F(HostileInput, NamesTheFilesystemCannotTakeAreRefusedWithOneMessage) {
  // One script serves two checks: `check` must refuse it by its place, /steps/0/scene, and the run
  // at the end of the test must get past it.
  const std::string script =
      Write("scripts/load.json", R"({"steps": [{"frame": 0, "do": "load", "scene": ")" + kLong + R"("}]})");
  const std::string transition =
      Write("assets/scenes/Door.json", R"({"objects": [{"name": "Door", "components":
      [{"type": "SimpleLevelTransition", "DesiredLevelName": ")" +
                                           kLong + R"("}]}]})");
  Write("assets/project.json", R"({"defaultScene": "Door"})");
  // The exit code tells where the bad name came from: one naming a scene or a file to read is a
  // bad file, one given to an option is a bad argument. The line break case relies on the shell,
  // which runs printf inside the double quotes and passes a real newline. The 5000-character case
  // brings its own --prefs, so it leaves out Prefs().
  struct Case {
    std::string args;
    int code;
    std::string said;
  } cases[] = {
      {"run " + kLong + ".json --frames 1" + Prefs(), vesk::kExitBadFile, "the scene file"},
      {"run " + kLong + " --frames 1" + Prefs(), vesk::kExitBadFile, "is refused"},
      {"play " + kLong + ".json --frames 1" + Prefs(), vesk::kExitBadFile, "the scene file"},
      {"run Yard --frames 1 --assets " + kTooLong + Prefs(), vesk::kExitBadArguments, "--assets"},
      {"run Yard --frames 1 --trace " + kTooLong + "/t.jsonl" + Prefs(), vesk::kExitBadArguments, "--trace"},
      {"run Yard --frames 1 --prefs " + std::string(5000, 'p'), vesk::kExitBadArguments, "4095"},
      {"run Yard --frames 1 --trace \"$(printf 'a\\nb')\"" + Prefs(), vesk::kExitBadArguments, "line break"},
      {"play Yard --frames 1 --record " + kTooLong + Prefs(), vesk::kExitBadArguments, "--record"},
      {"check --assets " + kTooLong + " assets/scenes/Yard.json", vesk::kExitBadArguments, "is refused"},
      {"check " + kLong + ".json", vesk::kExitBadFile, "the file"},
      {"check '" + script + "'", vesk::kExitBadFile, "/steps/0/scene"},
      {"check '" + transition + "'", vesk::kExitBadFile, "DesiredLevelName"},
  };
  for (const Case& c : cases) {
    Result r = Vesk(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.substr(0, 60) << "\n" << r.err;
    // Only a part of the message is compared, enough to show which input was refused, so the rest
    // of its wording can change.
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_LT(r.err.size(), 2000u) << "a long name is quoted cut, not in full";
  }
  // A script that loads such a scene while it runs says so and plays on.
  Result r = Vesk("run Yard --frames 3 --script '" + script + "'" + Prefs());
  // The same script that `check` refuses with a bad-file exit ends well here: the failed load is
  // reported and the run still finishes its frames.
  EXPECT_EQ(r.code, vesk::kExitOk) << r.err;
  EXPECT_NE(r.err.find("is refused"), std::string::npos) << r.err;
}

TEST_F(HostileInput, HugeIndexesInWatchAndSetPathsAreRefusedWhereTheyAreRead) {
  // Twenty digits are more than an unsigned 64-bit integer holds (at most 18446744073709551615),
  // so this tries the reading of the number as well as the limit of 999999.
  const std::string huge = "Marker:Transform.position[99999999999999999999]";
  Result r = Vesk("run Other --frames 1 --watch '" + huge + "'" + Prefs());
  EXPECT_EQ(r.code, vesk::kExitBadArguments) << r.err;
  EXPECT_NE(r.err.find("index above 999999"), std::string::npos) << r.err;

  // The same path now comes from a script, so the fault lies in a file: the exit is bad-file where
  // --watch gave bad-argument, and `check` and `run` must agree on it.
  const std::string script = Write(
      "scripts/set.json", R"({"steps": [{"frame": 0, "do": "set", "path": ")" + huge + R"(", "value": 1}]})");
  r = Vesk("check '" + script + "'");
  EXPECT_EQ(r.code, vesk::kExitBadFile) << r.err;
  EXPECT_NE(r.err.find("/steps/0/path"), std::string::npos) << r.err;
  r = Vesk("run Other --frames 1 --script '" + script + "'" + Prefs());
  EXPECT_EQ(r.code, vesk::kExitBadFile) << r.err;

  // The largest index allowed reads as nothing (no such element) rather than failing.
  r = Vesk("run Other --frames 1 --watch 'Marker:Transform.position[999999]'" + Prefs());
  EXPECT_EQ(r.code, vesk::kExitOk) << r.err;
}

TEST_F(HostileInput, DamagedBindingsStopRunAndPlayNamingTheFile) {
  const fs::path assets = tmp_ / "assets";
  // The copy must come before Write. It has no overwrite option, so a file already standing at a
  // copied path would make it throw.
  fs::copy(std::string(VESK_SOURCE_DIR) + "/tests/app/data/assets", assets, fs::copy_options::recursive);
  // This file is valid JSON with an unknown key name, so it fails when the bindings are
  // understood; the one written further down is cut off and fails as JSON. Both must name
  // input.json.
  Write("assets/input.json", R"({"axes": [{"name": "Jump", "type": "key", "positive": "NoSuchKey"}]})");
  for (const char* verb : {"run", "play"}) {
    Result r = Vesk(std::string(verb) + " Yard --frames 1 --assets '" + assets.string() + "'" + Prefs());
    EXPECT_EQ(r.code, vesk::kExitBadFile) << verb << ": " << r.err;
    EXPECT_NE(r.err.find("input.json"), std::string::npos) << r.err;
  }
  Write("assets/input.json", "{\"axes\": [");
  Result r = Vesk("run Yard --frames 1 --assets '" + assets.string() + "'" + Prefs());
  EXPECT_EQ(r.code, vesk::kExitBadFile) << r.err;
  EXPECT_NE(r.err.find("input.json"), std::string::npos) << r.err;
}

// The limits of what a scene or a script may ask for are refused alike by `vesk check` and by
// `vesk run`, with the figure and the limit.
TEST_F(HostileInput, ScenesAndScriptsPastTheLimitsAreRefusedByCheckAndRun) {
  // One object past the limit of 200000. The objects are empty, so their number is the only thing
  // to refuse.
  std::string many = R"({"objects": [)";
  for (int i = 0; i < 200001; ++i) many += i ? ",{}" : "{}";
  const std::string crowd = Write("crowd.json", many + "]}");
  // 1025 child objects with one collider each, under a single parent with a Rigidbody. The body
  // gathers its children's colliders, so the count is one over 1024 though no object has more than
  // one.
  std::string parts;
  for (int i = 0; i < 1025; ++i)
    parts += std::string(i ? "," : "") + R"({"components": [{"type": "BoxCollider"}]})";
  const std::string heap = Write("heap.json",
                                 R"({"objects": [{"name": "Heap", "components": [{"type": "Rigidbody"}],
      "children": [)" + parts + "]}]}");
  // 10001 steps, all on frame 3: the limit of 10000 is on steps due at one frame start.
  std::string steps;
  for (int i = 0; i < 10001; ++i)
    steps += std::string(i ? "," : "") + R"({"frame": 3, "do": "axis", "name": "Horizontal", "value": 1})";
  const std::string crowded = Write("scripts/crowded.json", R"({"steps": [)" + steps + "]}");
  // Steps 0.00009 s apart, from 0.00009 s to 10001 × 0.00009 = 0.90009 s. At 60 frames a second
  // about 185 fall into each frame, far below the limit; with --dt 1 all 10001 fall into the first
  // frame. The same script is therefore accepted by `check` and refused by that run.
  std::string spread;
  for (int i = 0; i < 10001; ++i)
    spread += std::string(i ? "," : "") + R"({"at": )" + std::to_string((i + 1) * 0.00009) +
              R"(, "do": "scroll", "value": 1})";
  const std::string spreadOut = Write("scripts/spread.json", R"({"steps": [)" + spread + "]}");
  // 1e-30 is above zero but far below the smallest step allowed, 0.0001, so a test for a positive
  // value alone would let it through. The time scale below goes past its upper limit of 100
  // instead.
  const std::string tiny =
      Write("scripts/tiny.json",
            R"({"steps": [{"frame": 0, "do": "set", "path": "fixedDeltaTime", "value": 1e-30}]})");
  const std::string fast = Write(
      "scripts/fast.json", R"({"steps": [{"frame": 0, "do": "set", "path": "timeScale", "value": 1e30}]})");
  struct Case {
    std::string args;
    int code;
    std::string said;
  } cases[] = {
      {"check '" + crowd + "'", vesk::kExitBadFile, "more than 200000 objects"},
      {"run '" + crowd + "' --frames 1" + Prefs(), vesk::kExitBadFile, "more than 200000 objects"},
      {"check '" + heap + "'", vesk::kExitBadFile,
       "the rigid body of \"Heap\" gathers 1025 colliders (at most 1024)"},
      {"run '" + heap + "' --frames 1" + Prefs(), vesk::kExitBadFile, "gathers 1025 colliders"},
      {"check '" + crowded + "'", vesk::kExitBadFile,
       "10001 steps fall due at the start of frame 3 (at most 10000"},
      {"run Yard --frames 5 --script '" + crowded + "'" + Prefs(), vesk::kExitBadFile,
       "10001 steps fall due"},
      // Spread over frames at the usual frame time, all in the first of a one-second frame.
      {"check '" + spreadOut + "'", vesk::kExitOk, ""},
      {"run Yard --frames 2 --dt 1 --script '" + spreadOut + "'" + Prefs(), vesk::kExitBadFile,
       "fall due at the start of frame 1"},
      {"check '" + tiny + "'", vesk::kExitBadFile, "/steps/0/value: Time.fixedDeltaTime must be"},
      {"run Yard --frames 1 --script '" + tiny + "'" + Prefs(), vesk::kExitBadFile, "at least 0.0001"},
      {"check '" + fast + "'", vesk::kExitBadFile, "Time.timeScale must be from 0 to 100"},
  };
  for (const Case& c : cases) {
    Result r = Vesk(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err.substr(0, 2000);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err.substr(0, 2000);
  }
}

// A template emptied (still valid JSON) breaks the references into its copies: the messages name
// the template as the file at fault. Outside values past 200 characters are quoted cut.
TEST_F(HostileInput, MessagesNameTheFileAtFaultAndCutLongValues) {
  // The game's own assets are copied here, not the small test set, because the check needs a
  // shipped scene that refers into its HUD copy.
  const fs::path assets = tmp_ / "assets";
  fs::copy(std::string(VESK_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
  Write("assets/prefabs/HUD.json", "{}");
  Result r = Vesk("check '" + (assets / "scenes/Airfield.json").string() + "'");
  EXPECT_EQ(r.code, vesk::kExitBadFile) << r.err;
  EXPECT_NE(r.err.find("\"HUD\" is a copy of the template " + (assets / "prefabs/HUD.json").string()),
            std::string::npos)
      << r.err.substr(0, 3000);

  // The long text stands in three places: as an object's key, as its tag and as a component type.
  // Each gives one message, hence the three lines counted at the end; quoted in full they would
  // come to over 210000 characters.
  const std::string huge(70000, 'k');
  const std::string scene = Write("long.json", R"({"objects": [{")" + huge + R"(": 1, "tag": ")" + huge +
                                                   R"(", "components": [{"type": ")" + huge + R"("}]}]})");
  r = Vesk("check '" + scene + "'");
  EXPECT_EQ(r.code, vesk::kExitBadFile) << r.err.substr(0, 3000);
  EXPECT_LT(r.err.size(), 3000u) << r.err.substr(0, 3000);
  // A cut quote still states the full length of the value.
  EXPECT_NE(r.err.find("(70000 bytes)"), std::string::npos) << r.err.substr(0, 3000);
  std::istringstream lines(r.err);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_LT(line.size(), 1000u) << line.substr(0, 300);
  EXPECT_EQ(count, 3) << r.err.substr(0, 3000);
}

TEST(LastResort, AnEscapedFaultBecomesAMessageAndExitSeventy) {
  ::testing::internal::CaptureStderr();
  // The return type is written out because the lambda only throws: without it the type would be
  // deduced as void, not the int exit code.
  const int code = vesk::RunGuarded([]() -> int { throw std::runtime_error("File name too long"); });
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The number itself is pinned here, while the next case goes by the constant.
  EXPECT_EQ(code, 70);
  EXPECT_NE(err.find("vesk: internal error: \"File name too long\""), std::string::npos) << err;
  ::testing::internal::CaptureStderr();
  // An int is no std::exception and has no what() text, so only a handler for everything turns it
  // into an exit code.
  EXPECT_EQ(vesk::RunGuarded([]() -> int { throw 42; }), vesk::kExitInternal);
  ::testing::internal::GetCapturedStderr();
  // Without a fault the function's own result comes back unchanged.
  EXPECT_EQ(vesk::RunGuarded([] { return 5; }), 5);
}

}  // namespace
