// The vesk program from the outside: arguments, exit codes, traces, determinism.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/play_tally.h"
#include "platform/io/json_file.h"
#include "player/third_person_controller.h"
#include "support/file_text.h"
#include "support/script_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Outcome of one program run. The streams are held as copies because the next run in the same test
// overwrites the files they were read from.
struct Result {
  int code;
  std::string out, err;
};

using vesk::test::Slurp;

// googletest builds a new fixture object for each test. Within one test, successive runs write to
// the same out and err files, so anything that must outlive the next run needs a file name of its
// own, as the traces have.
class VeskRun : public ::testing::Test {
 protected:
  void SetUp() override { tmp_ = temp_.path(); }

  // Runs the program from the test data folder (assets/ is there).
  Result Run(const std::string& args) {
    // Goes through the shell: the cd makes relative paths such as assets/ resolve in the data
    // folder, and && stops the program from starting elsewhere if the cd fails. The args are
    // pasted in unquoted so the shell splits them; a caller must put its own single quotes round
    // paths. Two runs in one test share prefs.json, so the second starts from whatever the first
    // left there.
    std::string cmd = "cd '" + std::string(VESK_SOURCE_DIR) + "/tests/app/data' && '" +
                      std::string(VESK_EXE) + "' " + args + " --prefs '" + (tmp_ / "prefs.json").string() +
                      "' >'" + (tmp_ / "out").string() + "' 2>'" + (tmp_ / "err").string() + "'";
    int status = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code, and WEXITSTATUS has a meaning only when
    // WIFEXITED is true. The -1 for the other case matches none of the codes the tests expect.
    Result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(tmp_ / "out"), Slurp(tmp_ / "err")};
    return r;
  }
  // Same as Run but adds no --prefs, for tests that pass their own or that need the argument
  // string to be the whole command line.
  Result RunBare(const std::string& args) {
    std::string cmd = "cd '" + std::string(VESK_SOURCE_DIR) + "/tests/app/data' && '" +
                      std::string(VESK_EXE) + "' " + args + " >'" + (tmp_ / "out").string() + "' 2>'" +
                      (tmp_ / "err").string() + "'";
    int status = std::system(cmd.c_str());
    return Result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(tmp_ / "out"), Slurp(tmp_ / "err")};
  }
  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file, so a program started with the returned path reads the whole text.
  std::string WriteFile(const std::string& name, const std::string& text) {
    fs::path p = tmp_ / name;
    std::ofstream(p) << text;
    return p.string();
  }
  // Parses a trace with one JSON value per line, in order, so that index i is frame i. A line that
  // fails to parse fails the test but is still pushed, which keeps the later indices right. EXPECT
  // is used since googletest's ASSERT macros cannot return from a function with a value. A missing
  // trace gives an empty vector, so callers assert the size before indexing.
  std::vector<vesk::Value> TraceLines(const std::string& path) {
    std::vector<vesk::Value> lines;
    std::istringstream in(Slurp(path));
    std::string line;
    while (std::getline(in, line)) {
      vesk::Value v;
      std::string error;
      EXPECT_TRUE(vesk::ParseJson(line, v, error)) << error;
      lines.push_back(v);
    }
    return lines;
  }
  vesk::test::TempDir temp_{"app"};
  fs::path tmp_;
};

TEST_F(VeskRun, DefaultSceneRunsAndSummarises) {
  // With no --dt, one second must come out as 60 frames. No trace is asked for, so the watched
  // values are looked for in the printed summary, where a string appears in JSON quotes.
  Result r = Run("run --seconds 1 --watch Camera:Camera.fieldOfView --watch scene");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("scene Yard: 60 frames"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Camera:Camera.fieldOfView = 50"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("scene = \"Yard\""), std::string::npos) << r.out;
}

// One bad command line, the exit code it must give and a piece of text that must occur somewhere
// in stderr.
struct BadArgs {
  const char* args;
  int code;
  const char* message;
};

// Combines the fixture's run helpers with googletest's parameter access, so each table entry runs
// as a test with its own fixture.
class VeskRunExitCodes : public VeskRun, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(VeskRunExitCodes, NameTheProblem) {
  Result r = RunBare(GetParam().args);
  EXPECT_EQ(r.code, GetParam().code) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

// Code 2 goes with a command line that is itself wrong; code 3 with one that reads well but names
// a scene, folder or file that cannot be used. The broken scene is tried through both run and
// check, and the run case pins the full message: file, JSON path to the value, what was expected
// and what was found.
INSTANTIATE_TEST_SUITE_P(
    Cases, VeskRunExitCodes,
    ::testing::Values(BadArgs{"run --frames 3 --seconds 2", 2, "not both"},
                      BadArgs{"run --dt 0", 2, "--dt needs"}, BadArgs{"run --frames -1", 2, "--frames needs"},
                      BadArgs{"run --bogus", 2, "unknown option \"--bogus\""},
                      BadArgs{"run --watch Nothing", 2, "must look like"},
                      BadArgs{"run Yard Other", 2, "only one scene"}, BadArgs{"fly", 2, "unknown command"},
                      BadArgs{"run Nowhere", 3, "unknown scene \"Nowhere\""},
                      BadArgs{"run ../etc/passwd", 3, "no scene file"},
                      BadArgs{"run Broken", 3,
                              "assets/scenes/Broken.json: /objects/0/components/0/fieldOfView: expected a "
                              "number, got \"wide\""},
                      BadArgs{"run --assets nowhere", 3, "does not exist"},
                      BadArgs{"check assets/scenes/Broken.json", 3, "fieldOfView: expected a number"}));

TEST_F(VeskRun, TraceHasOneLinePerFrameWithWatchesAndLog) {
  std::string trace = (tmp_ / "t.jsonl").string();
  // Mixes both ways of timing a step: by frame number and by seconds. At 0.02 s a frame the six
  // frames start at 0, 0.02, 0.04, 0.06, 0.08 and 0.10 s.
  std::string script = WriteFile("s.json", R"({"steps": [
    {"frame": 2, "do": "set", "path": "Camera:Camera.fieldOfView", "value": 70},
    {"at": 0.05, "do": "set", "path": "Camera:Transform.position.y", "value": 5},
    {"frame": 4, "do": "load", "scene": "Other"}]})");
  Result r = Run("run Yard --frames 6 --dt 0.02 --script '" + script + "' --trace '" + trace +
                 "' --watch Camera:Camera.fieldOfView --watch Camera:Transform.position.y --watch "
                 "Marker:Transform.position --watch time");
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = TraceLines(trace);
  // Must be an ASSERT: the fixed indices below would read past the end of a shorter trace.
  ASSERT_EQ(lines.size(), 6u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].Find("frame")->asNumber(), static_cast<double>(i));
    for (const char* key : {"time", "unscaledTime", "timeScale", "scene", "values", "log"})
      EXPECT_NE(lines[i].Find(key), nullptr) << key;
  }
  // Frame 1 comes before the first step, so the field of view is still the scene's 50. Marker does
  // not exist in Yard, and its watch must then be present with a null value, not left out of the
  // line.
  const auto* v1 = lines[1].Find("values");
  EXPECT_EQ(v1->Find("Camera:Camera.fieldOfView")->asNumber(), 50);
  EXPECT_TRUE(v1->Find("Marker:Transform.position")->isNull());
  // A step set for frame 2 already shows in the line for frame 2, so steps are applied before that
  // frame's values are recorded.
  EXPECT_EQ(lines[2].Find("values")->Find("Camera:Camera.fieldOfView")->asNumber(), 70);
  // "at" 0.05 applies at the first frame starting at or after 0.05 s: frame 3 (starts 0.06).
  EXPECT_EQ(lines[2].Find("values")->Find("Camera:Transform.position.y")->asNumber(), 2);
  EXPECT_EQ(lines[3].Find("values")->Find("Camera:Transform.position.y")->asNumber(), 5);
  // The load happens at the end of frame 4: its line already shows the new scene.
  EXPECT_EQ(lines[3].Find("scene")->asString(), "Yard");
  EXPECT_EQ(lines[4].Find("scene")->asString(), "Other");
  // The same watch that gave null in Yard now finds Marker, so paths are looked up again after a
  // scene change and not bound once at the start.
  EXPECT_EQ(lines[5].Find("values")->Find("Marker:Transform.position")->ToJson(), "[1,2,3]");
  // A line carries the time at the end of its frame: frame 5 starts at 0.10 s and reports 6 x 0.02
  // = 0.12. The scene load in frame 4 does not set the clock back.
  EXPECT_NEAR(lines[5].Find("time")->asNumber(), 0.12, 1e-6);
  // The warning is expected even though the watch found its object by the end of the run.
  EXPECT_NE(r.err.find("Marker:Transform.position resolved to nothing"), std::string::npos);
}

TEST_F(VeskRun, SameSceneScriptAndSeedGiveTheSameTrace) {
  std::string script = WriteFile("s.json", R"({"steps": [
    {"at": 0.1, "do": "key", "key": "Space", "state": "down"},
    {"at": 0.2, "do": "mouse", "dx": 5, "dy": -3},
    {"at": 0.3, "do": "call", "path": "Nobody:Camera.Nothing"}]})");
  std::string args = "run Yard --seconds 1 --seed 7 --keep-going --script '" + script +
                     "' --watch Camera:Transform.rotation --trace '";
  ASSERT_EQ(Run(args + (tmp_ / "a.jsonl").string() + "'").code, 0);
  ASSERT_EQ(Run(args + (tmp_ / "b.jsonl").string() + "'").code, 0);
  std::string a = Slurp(tmp_ / "a.jsonl");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, Slurp(tmp_ / "b.jsonl"));
  // The failed call is in the trace's log, not a crash.
  EXPECT_NE(a.find("no Camera at \\\"Nobody\\\""), std::string::npos);
}

// A script step that fails plays the run to its end and then exits 4, so a scene author's checks
// catch a broken script; --keep-going keeps 0 for exploratory runs.
TEST_F(VeskRun, AFailedScriptStepExitsFourAfterTheRun) {
  struct Case {
    const char* step;
    const char* message;
  };
  const Case cases[] = {
      {R"({"frame": 1, "do": "set", "path": "Nobody:Camera.fieldOfView", "value": 70})",
       "resolves to nothing"},
      {R"({"frame": 1, "do": "set", "path": "Camera:Camera.fieldOfView", "value": "wide"})",
       "expected a number"},
      {R"({"frame": 1, "do": "set", "path": "Camera:Rigidbody.mass", "value": 2})", "resolves to nothing"},
      {R"({"frame": 1, "do": "call", "path": "Camera:Rigidbody.WakeUp"})", "no Rigidbody at"},
      {R"({"frame": 1, "do": "call", "path": "Camera:Camera.Nothing"})", "no method \"Nothing\""},
      {R"({"frame": 1, "do": "tap", "ui": "Nowhere/Button"})", "no UI element"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    std::string script = WriteFile("f.json", std::string(R"({"steps": [)") + c.step + "]}");
    Result r = Run("run Yard --frames 3 --watch Camera:Camera.fieldOfView --script '" + script + "'");
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_NE(r.err.find("1 script step failed"), std::string::npos) << r.err;
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("scene Yard: 3 frames"), std::string::npos) << r.out;  // played to its end
    r = Run("run Yard --frames 3 --keep-going --script '" + script + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("1 script step failed (--keep-going"), std::string::npos) << r.err;
  }
  // Steps that succeed leave 0.
  std::string good = WriteFile("g.json", R"({"steps": [
    {"frame": 1, "do": "set", "path": "Camera:Camera.fieldOfView", "value": 70}]})");
  Result r = Run("run Yard --frames 3 --script '" + good + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.find("failed"), std::string::npos) << r.err;
}

// The third part of a vector (.z) and of a colour (.b) are read and set as themselves: the other
// parts stay as they were.
TEST_F(VeskRun, WatchesAndSetsReachTheZOfAVectorAndTheBOfAColour) {
  std::string trace = (tmp_ / "z.jsonl").string();
  std::string script = WriteFile("z.json", R"({"steps": [
    {"frame": 1, "do": "set", "path": "Camera:Transform.position.z", "value": 4},
    {"frame": 1, "do": "set", "path": "Ground:MeshRenderer.color.b", "value": 0.9}]})");
  Result r = Run("run Yard --frames 2 --script '" + script + "' --trace '" + trace +
                 "' --watch Camera:Transform.position.z --watch Ground:MeshRenderer.color.b"
                 " --watch Camera:Transform.position --watch Ground:MeshRenderer.color");
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = TraceLines(trace);
  ASSERT_EQ(lines.size(), 2u);
  auto at = [&](size_t frame, const char* path) { return lines[frame].Find("values")->Find(path); };
  EXPECT_EQ(at(0, "Camera:Transform.position.z")->asNumber(), -6);
  EXPECT_NEAR(at(0, "Ground:MeshRenderer.color.b")->asNumber(), 0.3, 1e-6);
  EXPECT_EQ(at(1, "Camera:Transform.position.z")->asNumber(), 4);
  EXPECT_EQ(at(1, "Camera:Transform.position")->ToJson(), "[0,2,4]");
  EXPECT_NEAR(at(1, "Ground:MeshRenderer.color.b")->asNumber(), 0.9, 1e-6);
  const auto& colour = at(1, "Ground:MeshRenderer.color")->asArray();
  EXPECT_NEAR(colour[0].asNumber(), 0.3, 1e-6);
  EXPECT_NEAR(colour[1].asNumber(), 0.6, 1e-6);
  EXPECT_NEAR(colour[2].asNumber(), 0.9, 1e-6);
}

// The lower bounds of --frames and --seed are taken: no frame at all, and seed 0.
TEST_F(VeskRun, NoFramesAndSeedZeroAreAllowed) {
  Result r = Run("run Yard --frames 0 --seed 0 --watch Camera:Camera.fieldOfView");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("scene Yard: 0 frames, 0.000 s"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Camera:Camera.fieldOfView = 50"), std::string::npos) << r.out;
  r = Run("run Yard --frames 3 --seed 0");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("scene Yard: 3 frames"), std::string::npos) << r.out;
}

// A headless run never opens the window's libraries (SDL2, SDL2_ttf and the sixty they bring),
// nor those of pictures, fonts, meshes and text direction: the program starts without them. A
// picture of the run needs SDL (which opens the driver's OpenGL) and stb's PNG writer, and they
// are opened then.
TEST_F(VeskRun, AHeadlessRunOpensTheWindowsLibrariesOnlyForAPicture) {
  const std::vector<std::string> libraries = {"libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0", "libstb.so.0",
                                              "libfribidi.so.0",  "libtinyobjloader",     "libepoxy"};
  auto loaded = [&](const std::string& args) {
    const std::string cmd = "cd '" + std::string(VESK_SOURCE_DIR) + "/tests/app/data' && LD_DEBUG=files '" +
                            std::string(VESK_EXE) + "' " + args + " --prefs '" +
                            (tmp_ / "prefs.json").string() + "' >'" + (tmp_ / "out").string() + "' 2>'" +
                            (tmp_ / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << Slurp(tmp_ / "err");
    const std::string err = Slurp(tmp_ / "err");
    std::vector<std::string> found;
    for (const std::string& l : libraries)
      if (err.find("file=" + l) != std::string::npos) found.push_back(l);
    return found;
  };
  EXPECT_EQ(loaded("run Yard --frames 2"), std::vector<std::string>{});
  EXPECT_EQ(loaded("run Yard --frames 2 --screenshot '" + (tmp_ / "yard.png").string() + "'"),
            (std::vector<std::string>{"libSDL2-2.0.so.0", "libstb.so.0"}));  // the yard has no text
  EXPECT_TRUE(fs::exists(tmp_ / "yard.png"));
}

TEST_F(VeskRun, FallingStackIsTheSameEveryRun) {
  std::string args =
      "run Stack --seconds 3 --watch A:Transform.position --watch B:Transform.rotation "
      "--watch C:Transform.position --watch C:Rigidbody.velocity --trace '";
  // Both runs use the default step and no script, so what is compared is the physics alone:
  // positions, a rotation and a velocity of the stacked bodies.
  ASSERT_EQ(Run(args + (tmp_ / "a.jsonl").string() + "'").code, 0);
  ASSERT_EQ(Run(args + (tmp_ / "b.jsonl").string() + "'").code, 0);
  std::string a = Slurp(tmp_ / "a.jsonl");
  EXPECT_EQ(a, Slurp(tmp_ / "b.jsonl"));
  auto lines = TraceLines((tmp_ / "a.jsonl").string());
  // 3 s at 60 frames a second. It also rules out that the two traces matched only because both
  // were empty.
  ASSERT_EQ(lines.size(), 180u);
  // The top box fell and came to rest on the others.
  const vesk::Value* last = lines.back().Find("values");
  // Vectors are traced as [x, y, z], so element 1 is the height. The lower bound catches a box
  // that sank or slid off to the floor, the upper one a box that stayed up.
  double y = last->Find("C:Transform.position")->asArray()[1].asNumber();
  EXPECT_GT(y, 0.4);
  EXPECT_LT(y, 3.0);
}

// A script that sets a body's velocity moves the body, and watching the velocity reads the
// simulation's, not the value last set.
TEST_F(VeskRun, SettingABodysVelocityMovesItAndTheWatchReadsTheSimulation) {
  std::string trace = (tmp_ / "v.jsonl").string();
  // Frame 150 is 3 s in at this step, which gives the stack time to settle; frame 149 is the last
  // one before the push and serves as the reference.
  std::string script = WriteFile("v.json", R"({"steps": [
    {"frame": 150, "do": "set", "path": "C:Rigidbody.velocity", "value": [0, 6, 0]}]})");
  Result r = Run("run Stack --frames 160 --dt 0.02 --script '" + script + "' --trace '" + trace +
                 "' --watch C:Transform.position --watch C:Rigidbody.velocity");
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = TraceLines(trace);
  ASSERT_EQ(lines.size(), 160u);
  auto y = [&](size_t frame, const char* path) {
    return lines[frame].Find("values")->Find(path)->asArray()[1].asNumber();
  };
  const double rest = y(149, "C:Transform.position");
  // Confirms the starting point: if the box were still moving here, the comparisons after the push
  // would prove nothing.
  EXPECT_NEAR(y(149, "C:Rigidbody.velocity"), 0, 0.05);
  EXPECT_GT(y(151, "C:Rigidbody.velocity"), 4.5);  // thrown up, gravity taking its share
  // Frames 150 to 159 cover 0.2 s, so 6 m/s could lift the box by 1.2 m at most; 0.4 leaves room
  // for gravity. A watch that only echoed the value last set would stay at 6 and fail the
  // comparison after this one.
  EXPECT_GT(y(159, "C:Transform.position"), rest + 0.4);
  EXPECT_LT(y(159, "C:Rigidbody.velocity"), y(151, "C:Rigidbody.velocity"));  // slowing on the way up
}

TEST_F(VeskRun, TheShippedTourRunsWholeThroughTheWallTheZonesAndTheReload) {
  const std::string repo = VESK_SOURCE_DIR;
  const std::string tour = "run Playground --assets '" + repo + "/assets' --script '" + repo +
                           "/assets/scripts/tour.json' --seconds 90";
  {
    vesk::test::ScriptRun run("Playground", "tour.json", 90);
    ASSERT_TRUE(run.Play());
    EXPECT_EQ(run.frame(), 5400);
    const vesk::summary::CharacterSection& character = run.summary().character();
    EXPECT_GT(character.distance, 20.0);
    using C = vesk::ThirdPersonController;
    for (bool C::*state : {&C::IsRunning, &C::IsJumping, &C::IsCrouched, &C::IsRolling, &C::IsDead})
      EXPECT_TRUE(character.Saw(state));
    EXPECT_TRUE(character.sawRagdolled());
    EXPECT_GT(run.tally().footstepCount(), 0);
    EXPECT_EQ(run.session().log().warnings(), 0);
    EXPECT_EQ(run.session().log().errors(), 0);
  }

  const std::string camera = "CameraRig/Main Camera:Transform.position";
  const std::string trace = (tmp_ / "tour.jsonl").string();
  Result r = Run(
      tour + " --watch scene --watch Player:Transform.position --watch Player:ThirdPersonController.IsDead" +
      " --watch Player:AdvancedRagdollController.State --watch '" + camera +
      "' --watch '*:CamPivotController.rotY' --trace '" + trace + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<vesk::Value> lines = TraceLines(trace);
  ASSERT_EQ(lines.size(), 5400u);

  struct Frame {
    double time;
    std::string scene, state;
    bool dead;
    double x, z, cameraZ, yaw;
    std::vector<std::string> log;
  };
  std::vector<Frame> frames;
  for (const vesk::Value& line : lines) {
    const vesk::Value& v = *line.Find("values");
    Frame f{line.Find("time")->asNumber(), line.Find("scene")->asString(), "", false, 0, 0, 0, 0, {}};
    if (const vesk::Value* s = v.Find("Player:AdvancedRagdollController.State"); s && s->isString())
      f.state = s->asString();
    if (const vesk::Value* d = v.Find("Player:ThirdPersonController.IsDead"); d && d->isBool())
      f.dead = d->asBool();
    if (const vesk::Value* p = v.Find("Player:Transform.position"); p && p->isArray()) {
      f.x = p->asArray()[0].asNumber();
      f.z = p->asArray()[2].asNumber();
    }
    if (const vesk::Value* c = v.Find(camera); c && c->isArray()) f.cameraZ = c->asArray()[2].asNumber();
    if (const vesk::Value* y = v.Find("*:CamPivotController.rotY"); y && y->isNumber()) f.yaw = y->asNumber();
    for (const vesk::Value& e : line.Find("log")->asArray()) {
      EXPECT_EQ(e.Find("level")->asString(), "info") << f.time << ": " << e.Find("text")->asString();
      f.log.push_back(e.Find("text")->asString());
    }
    frames.push_back(f);
  }
  auto during = [&](double from, double to) {
    std::vector<const Frame*> out;
    for (const Frame& f : frames)
      if (f.time >= from && f.time < to) out.push_back(&f);
    return out;
  };
  auto logged = [](const std::vector<const Frame*>& span, const std::string& text) {
    int n = 0;
    for (const Frame* f : span)
      for (const std::string& l : f->log) n += l == text;
    return n;
  };

  // The wall (its near face at z = 11.75): the view turns a circle and a half
  // with the character right against it, and the camera never passes behind it.
  const auto wall = during(46.3, 50.0);
  ASSERT_FALSE(wall.empty());
  for (const Frame* f : wall) {
    EXPECT_EQ(f->scene, "Playground");
    EXPECT_LT(f->cameraZ, 11.75) << "camera behind the wall at " << f->time << " s";
  }
  EXPECT_NEAR(wall.back()->yaw - wall.front()->yaw, 540, 5);

  // The ragdoll zone: knocked down once, up again and walking before the next stage.
  const auto ragdoll = during(50.0, 62.0);
  EXPECT_EQ(logged(ragdoll, "Ragdolled"), 1);
  double downAt = -1, upAt = -1;
  for (const Frame* f : ragdoll) {
    EXPECT_FALSE(f->dead);
    if (downAt < 0 && f->state == "Ragdolled") downAt = f->time;
    if (downAt >= 0 && upAt < 0 && f->state == "Animated") upAt = f->time;
  }
  ASSERT_GT(downAt, 0) << "never knocked down";
  ASSERT_GT(upAt, 0) << "never got up";
  EXPECT_EQ(ragdoll.back()->state, "Animated");

  // The dead zone: death, then the scene reloads SecondsToReset (4 s) later
  // with a fresh character at the start, alive to the end of the tour.
  const auto death = during(62.0, 90.0);
  double diedAt = -1, reloadedAt = -1;
  for (const Frame* f : death) {
    if (diedAt < 0 && f->dead) diedAt = f->time;
    if (diedAt >= 0 && reloadedAt < 0 && !f->dead) reloadedAt = f->time;
  }
  ASSERT_GT(diedAt, 62.5) << "never died";
  EXPECT_GE(logged(death, "Killed by Dead Zone"), 1);
  ASSERT_GT(reloadedAt, 0) << "the level never reloaded";
  EXPECT_NEAR(reloadedAt - diedAt, 4.0, 0.1);
  for (const Frame* f : during(reloadedAt, 90.0)) {
    EXPECT_FALSE(f->dead) << f->time;
    EXPECT_EQ(f->state, "Animated") << f->time;
    EXPECT_NEAR(f->x, 0, 0.01) << f->time;
    EXPECT_NEAR(f->z, -12, 0.01) << f->time;
  }
}

// The driving script, whole: from the Playground into the Roads, the car round the loop,
// the motorcycle over the ramp and the banked curve, a car rolled and righted, a crash.
TEST_F(VeskRun, TheShippedDriveFromStartToEnd) {
  std::string repo = VESK_SOURCE_DIR;
  const std::string trace = (tmp_ / "drive.jsonl").string();
  const std::string drive = "run Playground --assets '" + repo + "/assets' --script '" + repo +
                            "/assets/scripts/drive.json' --seconds 92";
  {
    // What the vehicles counted: the car round the loop, the motorcycle over the ramp, the car
    // rolled, righted and driven into the wall (one crash).
    vesk::test::ScriptRun run("Playground", "drive.json", 92);
    ASSERT_TRUE(run.Play());
    EXPECT_EQ(run.session().log().warnings(), 0);
    EXPECT_EQ(run.session().log().errors(), 0);
    const vesk::PlayTally::Driving& d = run.tally().driving;
    EXPECT_EQ(d.vehicles, 3) << "the car, the parked car and the motorcycle";
    EXPECT_GT(d.metres, 550.0) << "the road loop alone is 551 m";
    EXPECT_GT(d.topSpeed, 14.0f);
    EXPECT_LT(d.topSpeed, 30.0f);
    EXPECT_GT(d.overturnedSeconds, 0.5);
    EXPECT_LT(d.overturnedSeconds, 10.0);
    EXPECT_EQ(d.crashes, 1);
  }

  // The run traced frame by frame.
  Result r =
      Run(drive + " --trace '" + trace +
          "' --watch Player:ThirdPersonController.IsDriving --watch Player:ThirdPersonController.IsDead"
          " --watch Car:Transform.position --watch Car:Transform.eulerAngles --watch Car:Vehicle.IsOverturned"
          " --watch Motorcycle:Transform.position --watch Motorcycle:Vehicle.IsOn"
          " --watch Motorcycle:Vehicle.ControllRotation");
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = TraceLines(trace);
  ASSERT_EQ(lines.size(), 5520u);
  auto value = [&](size_t frame, const char* name) -> const vesk::Value& {
    return *lines[frame].Find("values")->Find(name);
  };
  auto frameAt = [](double seconds) { return static_cast<size_t>(seconds * 60); };
  auto num = [](const vesk::Value& v, size_t i) { return v.asArray()[i].asNumber(); };
  EXPECT_EQ(lines[frameAt(3)].Find("scene")->asString(), "Roads");
  // Round the loop: out at the far end of the north curve, on the east straight, and back.
  EXPECT_TRUE(value(frameAt(10), "Player:ThirdPersonController.IsDriving").asBool());
  EXPECT_GT(num(value(frameAt(20.5), "Car:Transform.position"), 2), 100.0);
  EXPECT_GT(num(value(frameAt(30), "Car:Transform.position"), 0), 30.0);
  EXPECT_LT(num(value(frameAt(39), "Car:Transform.position"), 2), -110.0);
  EXPECT_LT(num(value(frameAt(48), "Car:Transform.position"), 0), -20.0);
  EXPECT_FALSE(value(frameAt(51), "Player:ThirdPersonController.IsDriving").asBool()) << "got out";
  // The motorcycle: airborne off the ramp's lip, then on the banked curve tagged "Loop".
  double highest = 0;
  bool onLoop = false;
  for (size_t f = frameAt(54); f < frameAt(64); ++f) {
    highest = std::max(highest, num(value(f, "Motorcycle:Transform.position"), 1));
    onLoop = onLoop || !value(f, "Motorcycle:Vehicle.ControllRotation").asBool();
  }
  EXPECT_GT(highest, 1.8);
  EXPECT_TRUE(onLoop);
  EXPECT_FALSE(value(frameAt(65), "Motorcycle:Vehicle.IsOn").asBool());
  // Rolled onto its roof at 66 s, upright again before 78 s.
  EXPECT_TRUE(value(frameAt(66.5), "Car:Vehicle.IsOverturned").asBool());
  const double roll = num(value(frameAt(77), "Car:Transform.eulerAngles"), 2);
  EXPECT_TRUE(roll < 10.0 || roll > 350.0) << roll;
  EXPECT_FALSE(value(frameAt(77), "Car:Vehicle.IsOverturned").asBool());
  // Into the wall at z = 149.5 slower than a crash that kills.
  EXPECT_GT(num(value(frameAt(87), "Car:Transform.position"), 2), 145.0);
  EXPECT_FALSE(value(lines.size() - 1, "Player:ThirdPersonController.IsDead").asBool());
  EXPECT_FALSE(value(lines.size() - 1, "Player:ThirdPersonController.IsDriving").asBool());
}

TEST_F(VeskRun, BadScriptNamesFileAndPath) {
  // The state is a string, as it should be, but not one of the two allowed words. The message has
  // to name the file and the path to the value, with steps counted from 0.
  std::string script =
      WriteFile("bad.json", R"({"steps": [{"at": 0, "do": "key", "key": "Space", "state": "pressed"}]})");
  Result r = Run("run --frames 1 --script '" + script + "'");
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("bad.json: /steps/0/state: expected \"down\" or \"up\", got \"pressed\""),
            std::string::npos)
      << r.err;
  std::string unknownKey =
      WriteFile("key.json", R"({"steps": [{"frame": 0, "do": "key", "key": "Hyper", "state": "down"}]})");
  r = Run("run --frames 1 --script '" + unknownKey + "'");
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("/steps/0/key: unknown key \"Hyper\""), std::string::npos) << r.err;
}

TEST_F(VeskRun, StepsApplyWhenTheyFallDueWhateverTheirPlaceInTheFile) {
  // Written out of time order; two steps share frame 10 and apply in file order.
  std::string script = WriteFile("order.json", R"({"steps": [
    {"at": 0.5, "do": "set", "path": "Camera:Camera.fieldOfView", "value": 10},
    {"frame": 10, "do": "set", "path": "Camera:Camera.fieldOfView", "value": 20},
    {"at": 1e300, "do": "set", "path": "Camera:Camera.fieldOfView", "value": 99},
    {"frame": 10, "do": "set", "path": "Camera:Camera.fieldOfView", "value": 30}]})");
  // Expected course: 50 from the scene for frames 0 to 9, 30 for frames 10 to 29, 10 from frame 30
  // on. The step at 1e300 s is accepted but never falls due; a time that overflowed into a small
  // frame number would show up as 99.
  Result r = Run("run Yard --frames 40 --script '" + script +
                 "' --watch Camera:Camera.fieldOfView --trace '" + (tmp_ / "t.jsonl").string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = TraceLines((tmp_ / "t.jsonl").string());
  ASSERT_EQ(lines.size(), 40u);
  auto fov = [&](size_t f) { return lines[f].Find("values")->Find("Camera:Camera.fieldOfView")->asNumber(); };
  EXPECT_EQ(fov(9), 50);
  // Both steps of frame 10 have run, 20 first and then 30. Applied in the opposite order they
  // would leave 20.
  EXPECT_EQ(fov(10), 30);
  EXPECT_EQ(fov(29), 30);
  EXPECT_EQ(fov(30), 10);  // 0.5 s at 60 frames a second
  EXPECT_EQ(fov(39), 10);
}

TEST_F(VeskRun, HugeNumbersInScriptsAndArgumentsAreRefused) {
  // 1e300 is a valid JSON number but fits no integer type, and in C++ converting such a double to
  // an integer is undefined. The range has to be checked on the double. A time in seconds has no
  // such limit, as the test before this one shows.
  std::string frame =
      WriteFile("f.json", R"({"steps": [{"frame": 1e300, "do": "key", "key": "P", "state": "down"}]})");
  Result r = Run("run Yard --frames 1 --script '" + frame + "'");
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("/steps/0/frame: expected a whole number from 0 to 1000000000000"), std::string::npos)
      << r.err;
  std::string pointer = WriteFile(
      "p.json", R"({"steps": [{"at": 0, "do": "pointer", "id": 1e30, "phase": "down", "x": 1, "y": 1}]})");
  r = Run("run Yard --frames 1 --script '" + pointer + "'");
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("/steps/0/id: expected a whole number from 0 to 999"), std::string::npos) << r.err;
  // The same kind of value on the command line gives code 2 rather than 3, because here the
  // arguments are at fault and not a file.
  r = Run("run Yard --seconds 1e300");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("more than 1000000000 frames"), std::string::npos) << r.err;
}

TEST_F(VeskRun, SceneGivenAsAPathLoadsUnderItsStem) {
  // The object lists no components, yet its Transform can be watched and sits at the origin.
  std::string scene = WriteFile("Garden.json", R"({"objects": [{"name": "Gnome"}]})");
  Result r = Run("run '" + scene + "' --frames 2 --watch scene --watch Gnome:Transform.position");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("scene = \"Garden\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Gnome:Transform.position = [0,0,0]"), std::string::npos) << r.out;
}

TEST_F(VeskRun, TheFirstStartAsksForTheLanguageAndTheNextOneRemembersEnglish) {
  std::string repo = VESK_SOURCE_DIR;
  const std::string watches =
      " --watch Menu/LanguagePanel:GameObject.activeSelf --watch Menu/MainMenu/GameTitle:Text.text"
      " --watch 'Menu/MainMenu/Customise Button/CustomiseCar:Text.text'";
  // Both runs below use this one file, and it is the only thing that carries the language choice
  // from the first to the second. The fixture's Run would add a --prefs of its own, hence RunBare.
  const std::string prefs = (tmp_ / "player-prefs.json").string();
  auto run = [&](const std::string& extra, const std::string& trace) {
    return RunBare("run Hub --assets '" + repo + "/assets' --prefs '" + prefs + "' --trace '" +
                   (tmp_ / trace).string() + "'" + watches + extra);
  };
  Result first = run(" --script '" + repo + "/assets/scripts/language.json' --seconds 1", "first.jsonl");
  ASSERT_EQ(first.code, 0) << first.err;
  auto lines = TraceLines((tmp_ / "first.jsonl").string());
  ASSERT_EQ(lines.size(), 60u);
  // Returns a copy, not a reference, so a result stays valid when lines is replaced by the second
  // trace.
  auto value = [](const vesk::Value& line, const char* path) { return *line.Find("values")->Find(path); };
  // Before the tap: the chooser, and the menu in its Farsi texts.
  EXPECT_TRUE(value(lines[10], "Menu/LanguagePanel:GameObject.activeSelf").asBool());
  EXPECT_NE(value(lines[10], "Menu/MainMenu/GameTitle:Text.text").asString(), "Drivora 2022");
  // The tap on English at 0.5 s (released the frame after): the chooser goes and the labels turn
  // English in that frame.
  EXPECT_TRUE(value(lines[30], "Menu/LanguagePanel:GameObject.activeSelf").asBool());
  // 0.5 s at 60 frames a second is frame 30, where the press lands and the chooser is still open;
  // the release in frame 31 is what makes the choice.
  EXPECT_FALSE(value(lines[31], "Menu/LanguagePanel:GameObject.activeSelf").asBool());
  EXPECT_EQ(value(lines[31], "Menu/MainMenu/GameTitle:Text.text").asString(), "Drivora 2022");
  EXPECT_EQ(value(lines[31], "Menu/MainMenu/Customise Button/CustomiseCar:Text.text").asString(),
            "Customize Car");
  // Read after the program has ended. The choice is stored under two keys, and both must hold it.
  const std::string saved = Slurp(prefs);
  EXPECT_NE(saved.find("\"SLanguage\": 1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"Lang\": 1"), std::string::npos) << saved;

  Result second = run(" --frames 2", "second.jsonl");
  ASSERT_EQ(second.code, 0) << second.err;
  lines = TraceLines((tmp_ / "second.jsonl").string());
  EXPECT_FALSE(value(lines[0], "Menu/LanguagePanel:GameObject.activeSelf").asBool());
  EXPECT_EQ(value(lines[0], "Menu/MainMenu/GameTitle:Text.text").asString(), "Drivora 2022");
}

// --mobile plays phone mode headless: the HUD, the camera rig's copy and the "Touch" look area
// agree from the first frame, in the first scene and in one loaded later; a thumb on the stick
// walks the character. Without it the scenes keep their desktop mode and the same thumb
// moves nothing (the touch panel is hidden).
TEST_F(VeskRun, MobileSwitchesPhoneModeOnInEverySceneFromItsFirstFrame) {
  std::string repo = VESK_SOURCE_DIR;
  const std::string script = WriteFile("thumb.json", R"({"steps": [
    {"frame": 10, "do": "pointer", "id": 0, "phase": "down", "x": 140, "y": 140},
    {"frame": 12, "do": "pointer", "id": 0, "phase": "move", "x": 140, "y": 230},
    {"frame": 100, "do": "pointer", "id": 0, "phase": "up", "x": 140, "y": 230},
    {"frame": 120, "do": "load", "scene": "Roads"}]})");
  const char* hud = "*:GameManagerAndUI.IsMobile";
  const char* rig = "*:CamPivotController.IsMobile";
  const char* look = "HUD/All_UI/TouchControls/MobileUIPanel/Touch:GameObject.activeSelf";
  for (bool mobile : {true, false}) {
    SCOPED_TRACE(mobile ? "--mobile" : "desktop");
    const std::string trace = (tmp_ / "mobile.jsonl").string();
    Result r = Run("run Playground --assets '" + repo + "/assets' --frames 130 --script '" + script + "'" +
                   (mobile ? " --mobile" : "") + " --trace '" + trace + "' --watch '" + hud + "' --watch '" +
                   rig + "' --watch '" + look + "' --watch Player:Transform.position --watch scene");
    ASSERT_EQ(r.code, 0) << r.err;
    auto lines = TraceLines(trace);
    ASSERT_EQ(lines.size(), 130u);
    auto value = [&](size_t frame, const char* path) { return *lines[frame].Find("values")->Find(path); };
    size_t roads = 0;
    while (roads < lines.size() && value(roads, "scene").asString() != "Roads") ++roads;
    ASSERT_LT(roads + 1, lines.size()) << "the script loads the Roads";
    // The load happens at the end of the frame that asks for it; the Roads play from the next.
    for (size_t frame : {size_t{0}, roads + 1}) {
      EXPECT_EQ(value(frame, hud).asBool(), mobile) << frame;
      EXPECT_EQ(value(frame, rig).asBool(), mobile) << frame;
      EXPECT_EQ(value(frame, look).asBool(), mobile) << frame;
    }
    auto at = [&](size_t frame) { return value(frame, "Player:Transform.position").asArray(); };
    const double walked = std::hypot(at(100)[0].asNumber() - at(10)[0].asNumber(),
                                     at(100)[2].asNumber() - at(10)[2].asNumber());
    if (mobile)
      EXPECT_GT(walked, 1.5);
    else
      EXPECT_LT(walked, 0.05);
  }
}

// What a phone player sees in each shipped scene: the picture in phone mode against the same
// seconds with the phone controls off (the desktop; in the garage, whose car panel shows either
// way, that panel switched off). The controls fill the bottom corners; the middle third of the
// view, with the crosshair and the character, is the same picture (the garage's drag area over
// it is a faint 4 % veil).
TEST_F(VeskRun, PhoneModeScreenshotsShowTheControlsAtTheEdgesAndNothingOverTheCentre) {
  std::string repo = VESK_SOURCE_DIR;
  const std::string noPanel = WriteFile("no-panel.json", R"({"steps": [
    {"frame": 0, "do": "set", "path": "Car Panel:GameObject.activeSelf", "value": false}]})");
  struct Picture {
    int w = 0, h = 0;
    std::vector<stbi_uc> rgb;
  };
  auto shoot = [&](const std::string& scene, const std::string& extra, const std::string& name) {
    const fs::path prefs = tmp_ / (name + ".prefs.json"), shot = tmp_ / (name + ".png");
    std::ofstream(prefs) << R"({"SLanguage": 1})";  // no language chooser over the Hub
    Result r = RunBare("run " + scene + " --assets '" + repo + "/assets' --frames 120 --seed 3 --prefs '" +
                       prefs.string() + "' --screenshot '" + shot.string() + "'" + extra);
    EXPECT_EQ(r.code, 0) << r.err;
    Picture p;
    int n = 0;
    if (stbi_uc* d = stbi_load(shot.c_str(), &p.w, &p.h, &n, 3)) {
      p.rgb.assign(d, d + static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 3);
      stbi_image_free(d);
    }
    return p;
  };
  // The share of pixels in a region that differ by more than a faint veil.
  auto changed = [](const Picture& a, const Picture& b, int x0, int x1, int y0, int y1) {
    int n = 0, differ = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2, ++n) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(a.w) + static_cast<size_t>(x)) * 3;
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int{a.rgb[i + k]} - int{b.rgb[i + k]}));
        differ += d > 16;
      }
    return static_cast<double>(differ) / n;
  };
  for (const char* scene : {"Playground", "Hub", "Roads", "Garage", "Airfield"}) {
    SCOPED_TRACE(scene);
    const bool garage = std::string(scene) == "Garage";
    const Picture phone = shoot(scene, " --mobile", std::string(scene) + "-phone");
    const Picture off =
        shoot(scene, garage ? " --mobile --script '" + noPanel + "'" : "", std::string(scene) + "-desktop");
    ASSERT_EQ(phone.w, 1280);
    ASSERT_EQ(phone.h, 720);
    ASSERT_EQ(off.w, 1280);
    const int w = phone.w, h = phone.h;  // rows from the top
    EXPECT_LT(changed(phone, off, w / 3, 2 * w / 3, h / 3, 2 * h / 3), 0.005) << "something over the centre";
    EXPECT_GT(changed(phone, off, 0, w / 3, 2 * h / 3, h), 0.1) << "no controls bottom left";
    EXPECT_GT(changed(phone, off, 2 * w / 3, w, 2 * h / 3, h), 0.1) << "no controls bottom right";
  }
}

TEST_F(VeskRun, TheAirfieldScriptBoardsFliesIsRefusedInTheAirLandsAndLeaves) {
  std::string repo = VESK_SOURCE_DIR;
  Result r = RunBare("run Airfield --assets '" + repo + "/assets' --script '" + repo +
                     "/assets/scripts/airfield.json' --seconds 24 --prefs '" + (tmp_ / "p.json").string() +
                     "' --trace '" + (tmp_ / "air.jsonl").string() +
                     "' --watch HUD:GameObject.activeSelf --watch Helicopter:Transform.position"
                     " --watch Player:Transform.position --watch 'Helicopter UI:GameObject.activeSelf'");
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = TraceLines((tmp_ / "air.jsonl").string());
  ASSERT_EQ(lines.size(), 1440u);
  auto at = [&](double seconds, const char* path) {
    return *lines[static_cast<size_t>(seconds * 60)].Find("values")->Find(path);
  };
  auto height = [&](double seconds) {
    return at(seconds, "Helicopter:Transform.position").asArray()[1].asNumber();
  };
  // On foot at the door, then aboard: the HUD gives way to the helicopter's controls.
  EXPECT_TRUE(at(6.0, "HUD:GameObject.activeSelf").asBool());
  EXPECT_FALSE(at(7.0, "HUD:GameObject.activeSelf").asBool());
  EXPECT_TRUE(at(7.0, "Helicopter UI:GameObject.activeSelf").asBool());
  EXPECT_TRUE(at(7.0, "Player:Transform.position").isNull());  // carried inside
  // Up on the collective; the exit control at 11 s, in the air, changes nothing.
  EXPECT_GT(height(11.5), 10);
  EXPECT_FALSE(at(11.5, "HUD:GameObject.activeSelf").asBool());
  // Down again, and out at 21 s: the character stands beside the door on the ground.
  EXPECT_LT(height(20.5), 1.2);
  EXPECT_TRUE(at(23.0, "HUD:GameObject.activeSelf").asBool());
  EXPECT_FALSE(at(23.0, "Helicopter UI:GameObject.activeSelf").asBool());
  const vesk::Value p = at(23.5, "Player:Transform.position");
  const vesk::Value h = at(23.5, "Helicopter:Transform.position");
  EXPECT_NEAR(p.asArray()[1].asNumber(), 0.1, 0.1);
  EXPECT_NEAR(p.asArray()[0].asNumber() - h.asArray()[0].asNumber(), -2.6, 0.2);
  for (const auto& line : lines)
    EXPECT_TRUE(line.Find("log")->asArray().empty() || line.Find("frame")->asNumber() == 0);

  // What the helicopter counted: boarded once (the refused exit in the air is no new boarding),
  // up more than 10 m, and in the air from the lift-off at about 8 s to the landing before 20.5 s.
  vesk::test::ScriptRun run("Airfield", "airfield.json", 24);
  ASSERT_TRUE(run.Play());
  const vesk::PlayTally::Helicopter& heli = run.tally().helicopter;
  EXPECT_EQ(heli.helicopters, 1);
  EXPECT_EQ(heli.boardings, 1);
  EXPECT_GT(heli.climbed, 10.0f);
  EXPECT_LT(heli.climbed, height(11.5) + 5) << "no higher than it was seen";
  EXPECT_GT(heli.airborneSeconds, 6.0);
  EXPECT_LT(heli.airborneSeconds, 13.0);
}

TEST_F(VeskRun, TheTargetsScriptBreaksCollectsPunchesAndClimbs) {
  std::string repo = VESK_SOURCE_DIR;
  vesk::test::ScriptRun run("Playground", "targets.json", 25, 1);
  ASSERT_TRUE(run.Play());
  const vesk::PlayTally& t = run.tally();
  // A crate by the rifle's burst and a crate under the dropped barrel; the two boxes' 64 rounds.
  EXPECT_EQ(t.objectsBroken, 2);
  EXPECT_EQ(t.ammunitionCollected, 64);
  EXPECT_EQ(t.punchesLanded, 3);
  // The burst at the sliding targets, aimed where they slide while the trigger is held, leaves
  // holes in their boards.
  EXPECT_GE(t.targetHits, 2);
  // Up the stairs with the foot placement on, then off: the standing feet measured on the steps,
  // each close to its step.
  for (const std::vector<float>* gaps : {&t.stairs.gapsOn, &t.stairs.gapsOff}) {
    ASSERT_GT(gaps->size(), 20u) << (gaps == &t.stairs.gapsOn ? "on" : "off");
    std::vector<float> sorted = *gaps;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_LT(sorted[sorted.size() / 2], 0.05f) << "the usual stance is on the step";
    EXPECT_LT(sorted.back(), 0.3f) << "no foot stands a step away from the one under it";
  }
  EXPECT_EQ(run.session().log().warnings(), 0);
  EXPECT_EQ(run.session().log().errors(), 0);
}

TEST_F(VeskRun, TheHubScriptWalksToTheGarageDrivesTheCarFromItsTouchPanelAndCustomisesIt) {
  std::string repo = VESK_SOURCE_DIR;
  Result r =
      RunBare("run Hub --assets '" + repo + "/assets' --script '" + repo +
              "/assets/scripts/hub.json' --seconds 43 --prefs '" + (tmp_ / "p.json").string() +
              "' --trace '" + (tmp_ / "garage.jsonl").string() +
              "' --watch Car:Transform.position --watch Car:Transform.eulerAngles"
              " --watch Car:CarkitCar.forwardSpeed --watch Car:CarkitCar.slipAngle"
              " --watch 'Car Panel/Grip Button/Grip Text:Text.text'"
              " --watch 'Car Panel/Grip Button/Grip Logo:Image.sprite'"
              " --watch 'Car Camera:CarkitCamera.mode' --watch 'Car Settings:CarkitSettings.behaviorType'"
              " --watch Customiser:CarCustomiseScreen.isOpen --watch Car:CarkitCar.canControl"
              " --watch 'Customise/Screen/Wheels Page/FrontCamberTEXT:Text.text'"
              " --watch 'Car/Body:MeshRenderer.color' --watch 'Car/Headlight L:Light.color'"
              " --watch 'Car/Wheel FL:CarkitWheel.camber' --watch 'Car/Wheel RR:CarkitWheel.camber'"
              " --watch 'Car/Wheel RL:WheelCollider.suspensionDistance'"
              " --watch Car:CarkitTyreSmoke.puffsEmitted");
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = TraceLines((tmp_ / "garage.jsonl").string());
  ASSERT_EQ(lines.size(), 2580u);
  auto at = [&](double seconds, const char* path) {
    return *lines[static_cast<size_t>(seconds * 60)].Find("values")->Find(path);
  };
  auto scene = [&](double seconds) {
    return lines[static_cast<size_t>(seconds * 60)].Find("scene")->asString();
  };
  auto coord = [&](double seconds, int i) {
    return at(seconds, "Car:Transform.position").asArray()[i].asNumber();
  };
  auto speed = [&](double seconds) { return at(seconds, "Car:CarkitCar.forwardSpeed").asNumber(); };
  auto heading = [&](double seconds) {
    return at(seconds, "Car:Transform.eulerAngles").asArray()[1].asNumber();
  };
  // Walked out of the Hub through the way to the garage.
  EXPECT_EQ(scene(5.0), "Hub");
  EXPECT_EQ(scene(6.5), "Garage");
  EXPECT_NEAR(coord(6.9, 2), -70, 0.1) << "standing where the scene has it until the gas";
  // Gas held from 7 s: straight up the yard (+z), fast.
  EXPECT_GT(speed(10.0), 10);
  EXPECT_GT(coord(10.0, 2) - coord(7.0, 2), 15);
  EXPECT_NEAR(coord(10.0, 0), 0, 0.2);
  // Right held 10..12 s: the heading turns right (up from 0).
  EXPECT_GT(heading(12.0), 25);
  EXPECT_LT(std::fabs(at(11.5, "Car:CarkitCar.slipAngle").asNumber()), 5) << "grip holds the line";
  // Drift on at 12.5 s, the handbrake kick and left held: the rear slides out wide.
  EXPECT_EQ(at(12.4, "Car Panel/Grip Button/Grip Text:Text.text").asString(), "Grip")
      << "the label table gives the grip label its English text from the scene's load";
  EXPECT_EQ(at(12.6, "Car Panel/Grip Button/Grip Text:Text.text").asString(), "Drift");
  EXPECT_EQ(at(12.6, "Car Panel/Grip Button/Grip Logo:Image.sprite").asString(), "ui/drift_icon.png");
  EXPECT_EQ(at(12.6, "Car Settings:CarkitSettings.behaviorType").asString(), "Drift");
  double widest = 0;
  for (double t = 13.5; t < 16.5; t += 0.1)
    widest = std::max(widest, std::fabs(at(t, "Car:CarkitCar.slipAngle").asNumber()));
  EXPECT_GT(widest, 20);
  // Grip again at 16.5 s, then the brake to a stop.
  EXPECT_EQ(at(16.6, "Car Panel/Grip Button/Grip Text:Text.text").asString(), "Grip");
  EXPECT_EQ(at(16.6, "Car Panel/Grip Button/Grip Logo:Image.sprite").asString(), "ui/grip_icon.png");
  EXPECT_EQ(at(16.6, "Car Settings:CarkitSettings.behaviorType").asString(), "Simulator");
  EXPECT_LT(std::fabs(speed(19.3)), 1.5);
  // The next camera view, then the teleport: standing on the spot, facing east.
  EXPECT_EQ(at(20.4, "Car Camera:CarkitCamera.mode").asString(), "Chase");
  EXPECT_EQ(at(20.6, "Car Camera:CarkitCamera.mode").asString(), "Hood");
  EXPECT_NEAR(coord(21.1, 0), -60, 0.1);
  EXPECT_NEAR(coord(21.1, 2), 40, 0.1);
  EXPECT_NEAR(speed(21.1), 0, 0.05);
  EXPECT_NEAR(heading(21.1), 90, 0.5);
  // Gas once more: off to the east from the spot.
  EXPECT_GT(coord(23.9, 0), -55);
  EXPECT_NEAR(coord(23.9, 2), 40, 0.3);
  // "Customize Car" at 24 s: the screens in English, the car held to a standstill.
  auto number = [&](double seconds, const char* path) { return at(seconds, path).asNumber(); };
  auto colour = [&](double seconds, const char* path, int i) {
    return at(seconds, path).asArray()[i].asNumber();
  };
  EXPECT_FALSE(at(23.9, "Customiser:CarCustomiseScreen.isOpen").asBool());
  EXPECT_TRUE(at(24.1, "Customiser:CarCustomiseScreen.isOpen").asBool());
  EXPECT_FALSE(at(24.1, "Car:CarkitCar.canControl").asBool());
  EXPECT_EQ(at(24.1, "Customise/Screen/Wheels Page/FrontCamberTEXT:Text.text").asString(), "Front Camber");
  EXPECT_LT(std::fabs(speed(26.9)), 0.05);
  // Front tops in by 3 degrees, the rear by 2; the whole car three steps down: 6 cm lower.
  EXPECT_EQ(number(24.9, "Car/Wheel FL:CarkitWheel.camber"), 0);
  EXPECT_EQ(number(26.0, "Car/Wheel FL:CarkitWheel.camber"), -3);
  EXPECT_EQ(number(26.5, "Car/Wheel RR:CarkitWheel.camber"), -2);
  EXPECT_NEAR(number(26.9, "Car/Wheel RL:WheelCollider.suspensionDistance"), 0.2, 1e-5);
  EXPECT_NEAR(number(28.6, "Car/Wheel RL:WheelCollider.suspensionDistance"), 0.08, 1e-5);
  EXPECT_NEAR(coord(26.9, 1), 0.55, 0.005);
  EXPECT_NEAR(coord(36.9, 1), 0.49, 0.005);
  // Blue paint at 30 s, xenon headlights at 33 s.
  EXPECT_NEAR(colour(29.9, "Car/Body:MeshRenderer.color", 0), 0.75, 1e-3);
  EXPECT_NEAR(colour(30.1, "Car/Body:MeshRenderer.color", 0), 0x1E / 255.0, 1e-3);
  EXPECT_NEAR(colour(30.1, "Car/Body:MeshRenderer.color", 2), 0xC8 / 255.0, 1e-3);
  EXPECT_NEAR(colour(33.1, "Car/Headlight L:Light.color", 0), 0xBF / 255.0, 1e-3);
  // The smoke preview at 34 s smokes the standing car.
  const double puffsBefore = number(33.9, "Car:CarkitTyreSmoke.puffsEmitted");
  EXPECT_GT(number(36.5, "Car:CarkitTyreSmoke.puffsEmitted") - puffsBefore, 60);
  EXPECT_LT(std::fabs(speed(36.5)), 0.05);
  // "Drive !" at 37 s: driving again, and the handbrake spin from 39.5 s smokes.
  EXPECT_FALSE(at(37.1, "Customiser:CarCustomiseScreen.isOpen").asBool());
  EXPECT_TRUE(at(37.1, "Car:CarkitCar.canControl").asBool());
  EXPECT_GT(speed(39.4), 5);
  EXPECT_GT(
      number(41.5, "Car:CarkitTyreSmoke.puffsEmitted") - number(39.5, "Car:CarkitTyreSmoke.puffsEmitted"),
      20);
  for (const auto& line : lines)
    for (const auto& entry : line.Find("log")->asArray())
      EXPECT_EQ(entry.Find("level")->asString(), "info") << entry.Find("text")->asString();
  // The run again with a picture at 35 s, its preferences kept.
  Result shown = RunBare("run Hub --assets '" + repo + "/assets' --script '" + repo +
                         "/assets/scripts/hub.json' --seconds 43 --prefs '" + (tmp_ / "p2.json").string() +
                         "' --screenshot-at 35 --screenshot '" + (tmp_ / "garage.png").string() + "'");
  ASSERT_EQ(shown.code, 0) << shown.err;
  // What the player sees at 35 s: the colours page over the circling view of the car, now blue.
  int w = 0, h = 0, n = 0;
  stbi_uc* shot = stbi_load((tmp_ / "garage.png").c_str(), &w, &h, &n, 3);
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(w, 1280);
  auto px = [&](int x, int y) {
    return shot + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
  };
  EXPECT_EQ(px(367, 117)[0], 0x1E) << "the body colour chip";
  EXPECT_EQ(px(367, 117)[1], 0x64);
  EXPECT_EQ(px(367, 117)[2], 0xC8);
  int blue = 0, red = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 480; x < w; ++x) {  // right of the screens
      const stbi_uc* p = px(x, y);
      if (p[0] < 70 && p[2] > 150 && p[2] > p[1] + 40) ++blue;
      if (p[0] > 140 && p[1] < 60 && p[2] < 60) ++red;
    }
  stbi_image_free(shot);
  EXPECT_GT(blue, 5000) << "the painted body in view";
  EXPECT_LT(red, 50) << "none of the old red paint";
  const std::string saved = Slurp((tmp_ / "p2.json").string());
  EXPECT_NE(saved.find("\"CarFrontCamber\": -3"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"CarBodyColor\": 1991880"), std::string::npos) << saved;

  // What the car counted, and what the customisation screen changed, played in this process.
  vesk::test::ScriptRun run("Hub", "hub.json", 43);
  ASSERT_TRUE(run.Play());
  const vesk::PlayTally::Car& car = run.tally().car;
  EXPECT_EQ(car.cars, 1);
  EXPECT_GT(car.metres, 100.0);
  EXPECT_GT(car.topSpeed, 10.0f);
  EXPECT_EQ(car.driftOn, 1);
  EXPECT_EQ(car.driftOff, 1);
  EXPECT_EQ(car.teleports, 1);
  const vesk::summary::CustomisationSection& c = run.summary().customisation();
  EXPECT_EQ(c.changes, 16);
  EXPECT_EQ(
      c.customised,
      "wheel style 3, camber front -3 deg rear -2 deg, suspension front -3 rear -3, body #1E64C8, smoke "
      "#FF60D0, headlights #BFD9FF");
  EXPECT_NEAR(c.rideBefore, 0.55f, 0.0005f);
  EXPECT_NEAR(c.rideAfter, 0.49f, 0.0005f) << "three steps down, 6 cm lower";
  EXPECT_GT(c.smokePuffs, 100);
  EXPECT_EQ(run.session().log().warnings(), 0);
  EXPECT_EQ(run.session().log().errors(), 0);
}

// The saved settings hold in headless runs too: with "SettingsInvertY" 1 in the preferences the
// same scripted mouse motion turns the view the other way up.
TEST_F(VeskRun, SavedInvertYTurnsTheScriptedMouseTheOtherWay) {
  const std::string repo = VESK_SOURCE_DIR;
  const std::string script = WriteFile("look.json", R"({"steps": [
    {"frame": 30, "do": "mouse", "dx": 0, "dy": 12}, {"frame": 31, "do": "mouse", "dx": 0, "dy": 12},
    {"frame": 32, "do": "mouse", "dx": 0, "dy": 12}]})");
  auto pitch = [&](bool inverted) {
    std::ofstream(tmp_ / "prefs.json") << (inverted ? R"({"SettingsInvertY": 1})" : "{}");
    const std::string trace = (tmp_ / "look.jsonl").string();
    Result r = Run("run Playground --assets '" + repo + "/assets' --script '" + script +
                   "' --frames 40 --watch '*:CamPivotController.rotxtarget' --trace '" + trace + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    auto lines = TraceLines(trace);
    EXPECT_EQ(lines.size(), 40u);
    return lines.empty() ? 0.0
                         : lines.back().Find("values")->Find("*:CamPivotController.rotxtarget")->asNumber();
  };
  const double normal = pitch(false), inverted = pitch(true);
  EXPECT_GT(std::abs(normal), 1.0);
  EXPECT_NEAR(inverted, -normal, 1e-3);
}

}  // namespace
