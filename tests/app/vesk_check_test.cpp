// `vesk check` from the outside: every problem of a file listed, exit 3, and a
// file read against the assets folder it lives in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/json.h"

namespace {

namespace fs = std::filesystem;

class VeskCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_ = fs::temp_directory_path() / ("vesk-check-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(tmp_);
    fs::create_directories(tmp_);
  }
  void TearDown() override { fs::remove_all(tmp_); }

  // Runs the program from the test data folder (assets/ is there).
  int Run(const std::string& args) {
    std::string cmd = "cd '" + std::string(VESK_SOURCE_DIR) + "/tests/app/data' && '" +
                      std::string(VESK_EXE) + "' " + args + " >'" + (tmp_ / "out").string() + "' 2>'" +
                      (tmp_ / "err").string() + "'";
    int status = std::system(cmd.c_str());
    std::ifstream in(tmp_ / "err", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    err_ = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Write(const std::string& rel, const std::string& text) {
    fs::path p = tmp_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  // Every expected message appears once, on a line of its own that names `file`.
  void ExpectLines(const std::string& file, const std::vector<std::string>& expected) {
    std::istringstream in(err_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines.size(), expected.size()) << err_;
    for (const std::string& e : expected) {
      int found = 0;
      for (const std::string& line : lines)
        found += line.rfind(file + ": ", 0) == 0 && line.find(e) != line.npos;
      EXPECT_EQ(found, 1) << "\"" << e << "\" in\n" << err_;
    }
  }

  fs::path tmp_;
  std::string err_;
};

TEST_F(VeskCheck, ListsEveryProblemOfASceneIncludingFieldLimitsAndSceneNames) {
  const std::string scene = Write("Bad.json", R"({"objects": [
    {"name": "Body", "components": [
      {"type": "AdvancedRagdollController", "TimeToGetUp": -5, "BlendSpeed": 0, "RagdollDrag": 0}]},
    {"name": "Exit", "components": [{"type": "SimpleLevelTransition", "DesiredLevelName": "../../etc/passwd"}]},
    {"name": "Gate", "components": [{"type": "SimpleLevelTransition", "DesiredLevelName": "Nowhere"}]},
    {"name": "Eye", "components": [{"type": "Camera", "fieldOfView": "wide"}]},
    {"name": "Screen", "components": [{"type": "PixelQualityScale", "ResolutionQuality": 0.5}]}]})");
  EXPECT_EQ(Run("check " + scene), 3) << err_;
  ExpectLines(scene, {"/objects/0/components/0/TimeToGetUp: expected a number of 0 or more, got -5",
                      "/objects/0/components/0/BlendSpeed: expected a number above 0, got 0",
                      "/objects/1/components/0/DesiredLevelName: scene name \"../../etc/passwd\" is refused",
                      "/objects/2/components/0/DesiredLevelName: unknown scene \"Nowhere\"",
                      "/objects/3/components/0/fieldOfView: expected a number, got \"wide\"",
                      "/objects/4/components/0/ResolutionQuality: expected a number of 1 or more, got 0.5"});
  // The same limits hold for `vesk run`: the scene is refused, not run with a broken ragdoll.
  EXPECT_EQ(Run("run " + scene + " --frames 1"), 3);
  EXPECT_NE(err_.find("TimeToGetUp: expected a number of 0 or more, got -5"), std::string::npos) << err_;
}

TEST_F(VeskCheck, OutsideNumbersAndNestingAreRefusedWithoutACrash) {
  struct Case {
    std::string file, text, message;
  };
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  for (const Case& c : std::vector<Case>{
           {"animation/walk.json", R"({"name": "x", "length": 1e999})",
            "line 1, column 25: number out of range (number overflow parsing '1e999')"},
           {"animation/run.json", R"({"name": "x", "length": 1e300})",
            "/length: number out of range: 1e+300 does not fit a 32-bit float"},
           {"animation/deep.json", deep, "line 1, column 257: nested deeper than 256 levels"},
           {"scripts/far.json", R"({"steps": [{"frame": 1e300, "do": "key", "key": "W", "state": "down"}]})",
            "/steps/0/frame: expected a whole number from 0 to 1000000000000, got 1e+300"},
           {"scripts/deep.json", deep, "nested deeper than 256 levels"},
           {"input.json",
            R"({"axes": [{"name": "Look", "type": "mouseMotion", "axis": "x", "sensitivity": 1e999}]})",
            "number out of range"},
           {"scenes/deep.json", deep, "nested deeper than 256 levels"},
       }) {
    const std::string path = Write(c.file, c.text);
    EXPECT_EQ(Run("check --assets assets " + path), 3) << c.file << "\n" << err_;
    ExpectLines(path, {c.message});
  }
}

TEST_F(VeskCheck, EveryBadStepOfAScriptIsListed) {
  const std::string script = Write("scripts/tour.json", R"({"steps": [
    {"at": -1, "do": "key", "key": "W", "state": "down"},
    {"at": 1, "do": "key", "key": "Q!", "state": "down"},
    {"at": 2, "do": "pointer", "id": 1e12, "phase": "down", "x": 0, "y": 0},
    {"at": 3, "do": "axis", "name": "Horizontal", "value": 1e39}]})");
  EXPECT_EQ(Run("check " + script), 3);
  ExpectLines(
      script,
      {"/steps/0/at: expected a number of 0 or more, got -1 (seconds)", "/steps/1/key: unknown key \"Q!\"",
       "/steps/2/id: expected a whole number from 0 to 999", "/steps/3/value: number out of range"});
  // Steps that read well are checked against the scenes too.
  const std::string trip = Write("scripts/trip.json", R"({"steps": [{"at": 0, "do": "load", "scene": "Other"},
    {"at": 1, "do": "load", "scene": "../../etc/passwd"}, {"at": 2, "do": "load", "scene": "Nowhere"}]})");
  EXPECT_EQ(Run("check " + trip), 3);
  ExpectLines(trip, {"/steps/1/scene: scene name \"../../etc/passwd\" is refused",
                     "/steps/2/scene: unknown scene \"Nowhere\""});
}

TEST_F(VeskCheck, AFileIsReadAgainstTheAssetsFolderItLivesIn) {
  // A tag this project does not list: the data folder's project.json lists it, this one does not.
  Write("game/project.json", R"({"tags": ["Mud"], "defaultScene": "Field"})");
  const std::string scene =
      Write("game/scenes/Field.json", R"({"objects": [{"name": "a", "tag": "Grass"}]})");
  Write("game/prefabs/Rock.json", R"({"name": "Rock", "tag": "Mud"})");
  const std::string uses =
      Write("game/scenes/Quarry.json", R"({"objects": [{"prefab": "prefabs/Rock.json"}]})");
  EXPECT_EQ(Run("check " + scene + " " + uses), 3) << err_;
  ExpectLines(scene, {"/objects/0/tag: unknown tag \"Grass\""});
  // Checked alone against the data folder, the tag would pass and the template would be missing.
  EXPECT_EQ(Run("check " + uses), 0) << err_;
  EXPECT_EQ(Run("check --assets assets " + uses), 3);
  EXPECT_NE(err_.find("/objects/0/prefab: assets/prefabs/Rock.json: cannot open the file"), std::string::npos)
      << err_;
}

TEST_F(VeskCheck, ASetStepOutsideAFieldsLimitsIsRefusedAndTheFieldKeepsItsValue) {
  const std::string scene = Write("Gate.json", R"({"objects": [
    {"name": "Exit", "components": [{"type": "SimpleLevelTransition", "DesiredLevelName": "Yard"}]}]})");
  const std::string script = Write("scripts/s.json", R"({"steps": [
    {"frame": 1, "do": "set", "path": "Exit:SimpleLevelTransition.DesiredLevelName", "value": "../../etc/passwd"},
    {"frame": 2, "do": "set", "path": "Exit:SimpleLevelTransition.DesiredLevelName", "value": "Other"}]})");
  const std::string trace = (tmp_ / "t.jsonl").string();
  ASSERT_EQ(Run("run " + scene + " --frames 4 --script " + script +
                " --watch Exit:SimpleLevelTransition.DesiredLevelName --trace " + trace),
            4)  // the refused step fails the run once it has played
      << err_;
  std::ifstream in(trace);
  std::vector<vesk::Value> frames;
  for (std::string line; std::getline(in, line);) {
    vesk::Value v;
    std::string error;
    ASSERT_TRUE(vesk::ParseJson(line, v, error)) << error;
    frames.push_back(v);
  }
  ASSERT_EQ(frames.size(), 4u);
  auto name = [&](size_t f) {
    return frames[f].Find("values")->Find("Exit:SimpleLevelTransition.DesiredLevelName")->asString();
  };
  EXPECT_EQ(name(1), "Yard");
  EXPECT_EQ(name(2), "Other");
  EXPECT_NE(frames[1].Find("log")->ToJson().find("scene name \\\"../../etc/passwd\\\" is refused"),
            std::string::npos)
      << frames[1].ToJson();
}

}  // namespace
