// `vesk check` from the outside: every problem of a file listed, exit 3, and a
// file read against the assets folder it lives in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program in a shell and judges it by its exit code and what it wrote to standard
// error. A test puts its input into the scratch folder with Write, passes the returned path to
// Run, and then hands the same path to ExpectLines. Run replaces err_ each time, so ExpectLines
// and the failure messages speak of the latest run only and must come before the next one.
class VeskCheck : public ::testing::Test {
 protected:
  // A scratch folder named after the test (a parameterised test's "/" made safe), removed after it.
  void SetUp() override {
    // The folder must exist before tmp_ is set, since Write and Run build their paths from tmp_.
    dir_.emplace("check");
    tmp_ = dir_->path();
  }
  void TearDown() override { dir_.reset(); }

  // Runs the program from the test data folder (assets/ is there).
  int Run(const std::string& args) {
    // The arguments go into the command unquoted, so one call can carry several; a caller whose
    // path may hold spaces adds its own quotes. Relative paths, such as the "assets" given to
    // --assets, are looked up in the data folder because of the cd. The two output streams go to
    // separate files, which keeps ordinary output out of the line count in ExpectLines.
    std::string cmd = "cd '" + std::string(VESK_SOURCE_DIR) + "/tests/app/data' && '" +
                      std::string(VESK_EXE) + "' " + args + " >'" + (tmp_ / "out").string() + "' 2>'" +
                      (tmp_ / "err").string() + "'";
    int status = std::system(cmd.c_str());
    // The shell's redirection empties this file at the start of each command, so nothing of an
    // earlier run is left in it.
    std::ifstream in(tmp_ / "err", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    err_ = ss.str();
    // -1 stands for a shell that did not exit normally and equals none of the codes the tests
    // expect. If only the program is killed by a signal, the shell normally reports 128 plus the
    // signal number, which is not 0, 3 or 4 either.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Creates the folders in `rel` first, because opening an output file does not create them. The
  // stream is a temporary and closes at the end of its statement, so the text is on disk before a
  // later Run reads it. Writing to the same `rel` again replaces the file.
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
    // The count makes the list complete: a surplus line fails here even when each expected message
    // is found below. This is also how a test shows that a valid part of its input was passed over
    // in silence.
    EXPECT_EQ(lines.size(), expected.size()) << err_;
    for (const std::string& e : expected) {
      // rfind with position 0 can match only at the start of the line, so the line has to begin
      // with the file's path and a colon. The message itself may stand anywhere after that, which
      // lets a test give just the telling part of a long line.
      int found = 0;
      for (const std::string& line : lines)
        found += line.rfind(file + ": ", 0) == 0 && line.find(e) != line.npos;
      EXPECT_EQ(found, 1) << "\"" << e << "\" in\n" << err_;
    }
  }

  // Optional so that SetUp decides when the folder is made and TearDown when its owner is
  // destroyed. Paths built from tmp_ are of use only between the two.
  std::optional<vesk::test::TempDir> dir_;
  fs::path tmp_;
  // Standard error of the latest Run, whole and with its line breaks.
  std::string err_;
};

TEST_F(VeskCheck, ListsEveryProblemOfASceneIncludingFieldLimitsAndSceneNames) {
  // The limits differ by field: BlendSpeed has to be above 0, while RagdollDrag is 0 here and must
  // draw no message. The two level names fail in different ways, one refused for its form and the
  // other well formed but unknown.
  const std::string scene = Write("Bad.json", R"({"objects": [
    {"name": "Body", "components": [
      {"type": "AdvancedRagdollController", "TimeToGetUp": -5, "BlendSpeed": 0, "RagdollDrag": 0}]},
    {"name": "Exit", "components": [{"type": "SimpleLevelTransition", "DesiredLevelName": "../../etc/passwd"}]},
    {"name": "Gate", "components": [{"type": "SimpleLevelTransition", "DesiredLevelName": "Nowhere"}]},
    {"name": "Eye", "components": [{"type": "Camera", "fieldOfView": "wide"}]},
    {"name": "Screen", "components": [{"type": "PixelQualityScale", "ResolutionQuality": 0.5}]}]})");
  EXPECT_EQ(Run("check " + scene), 3) << err_;
  // The numbers in a path count from 0, so /objects/1 is the second object, "Exit".
  ExpectLines(scene, {"/objects/0/components/0/TimeToGetUp: expected a number of 0 or more, got -5",
                      "/objects/0/components/0/BlendSpeed: expected a number above 0, got 0",
                      "/objects/1/components/0/DesiredLevelName: scene name \"../../etc/passwd\" is refused",
                      "/objects/2/components/0/DesiredLevelName: unknown scene \"Nowhere\"",
                      "/objects/3/components/0/fieldOfView: expected a number, got \"wide\"",
                      "/objects/4/components/0/ResolutionQuality: expected a number of 1 or more, got 0.5"});
  // The same limits hold for `vesk run`: the scene is refused, not run with a broken ragdoll.
  EXPECT_EQ(Run("run " + scene + " --frames 1"), 3);
  // Only the one message is looked for here, so `run` may print other lines as well.
  EXPECT_NE(err_.find("TimeToGetUp: expected a number of 0 or more, got -5"), std::string::npos) << err_;
}

// A scene author's note is part of the scene like any component, checked like one, and does nothing.
TEST_F(VeskCheck, AnAuthorsNoteIsCheckedAndDoesNothing) {
  const std::string good = Write("Noted.json", R"({"objects": [
    {"name": "Sign", "components": [{"type": "Note", "text": "The ramp is 4 m high: keep the car's jump.",
                                     "color": [1, 0.5, 0, 1]}]}]})");
  EXPECT_EQ(Run("check " + good), 0) << err_;
  // The watch names the note's own field, so the run also shows that a note's text can be watched
  // like another component's field.
  EXPECT_EQ(Run("run " + good + " --frames 3 --watch Sign:Note.text"), 0) << err_;
  const std::string bad = Write("BadNote.json", R"({"objects": [
    {"name": "Sign", "components": [{"type": "Note", "text": 5, "colour": [1, 0, 0]}]}]})");
  EXPECT_EQ(Run("check " + bad), 3);
  // A wrong type and an unknown field in one component give two lines: the first must not hide the
  // second.
  ExpectLines(bad, {"/objects/0/components/0/text: expected a string, got 5",
                    "/objects/0/components/0/colour: unknown field of Note"});
}

TEST_F(VeskCheck, OutsideNumbersAndNestingAreRefusedWithoutACrash) {
  struct Case {
    std::string file, text, message;
  };
  // The brackets balance, so the depth is the only thing wrong with this text. With a limit of 256
  // levels, the bracket in column 257 is the first one too many.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The numbers fail at different stages. 1e999 is too large even for a double, so parsing stops
  // and the message gives a line and column; column 25 is where the number begins. 1e300 fits a
  // double and parses, but lies far above the largest 32-bit float, about 3.4e38, so that message
  // gives a JSON path instead. As a frame number, 1e300 breaks the whole-number range. The deep
  // text is tried under three folders, so that animations, scripts and scenes are each covered.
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
    // Exit 3 is what tells a refusal from a crash, since a program brought down by the nesting
    // would end with another code.
    EXPECT_EQ(Run("check --assets assets " + path), 3) << c.file << "\n" << err_;
    ExpectLines(path, {c.message});
  }
}

TEST_F(VeskCheck, EveryBadStepOfAScriptIsListed) {
  // Each step has a single fault of its own, so four lines prove that checking goes on after a bad
  // step. The value 1e39 is an ordinary double but just too large for a 32-bit float.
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
  // Step 0 loads "Other" and must give no line, so scene names are looked up and not simply all
  // rejected.
  ExpectLines(trip, {"/steps/1/scene: scene name \"../../etc/passwd\" is refused",
                     "/steps/2/scene: unknown scene \"Nowhere\""});
}

TEST_F(VeskCheck, AFileIsReadAgainstTheAssetsFolderItLivesIn) {
  // A tag this project does not list: the data folder's project.json lists it, this one does not.
  Write("game/project.json", R"({"tags": ["Mud"], "defaultScene": "Field"})");
  // "Grass" is missing from the tags of the project.json just written, so it is unknown under
  // game/ whatever other projects list.
  const std::string scene =
      Write("game/scenes/Field.json", R"({"objects": [{"name": "a", "tag": "Grass"}]})");
  Write("game/prefabs/Rock.json", R"({"name": "Rock", "tag": "Mud"})");
  // This scene is valid only if both the template and its "Mud" tag are looked up under game/.
  const std::string uses =
      Write("game/scenes/Quarry.json", R"({"objects": [{"prefab": "prefabs/Rock.json"}]})");
  // Both files go into one run. ExpectLines allows one line in total, so it also shows that the
  // second scene added no problem of its own.
  EXPECT_EQ(Run("check " + scene + " " + uses), 3) << err_;
  ExpectLines(scene, {"/objects/0/tag: unknown tag \"Grass\""});
  // Checked alone against the data folder, the tag would pass and the template would be missing.
  EXPECT_EQ(Run("check " + uses), 0) << err_;
  // An explicit --assets wins over the folder the file lives in: the template is now sought in the
  // data folder's assets/prefabs, where there is no Rock.json.
  EXPECT_EQ(Run("check --assets assets " + uses), 3);
  EXPECT_NE(err_.find("/objects/0/prefab: assets/prefabs/Rock.json: cannot open the file"), std::string::npos)
      << err_;
}

TEST_F(VeskCheck, ASetStepOutsideAFieldsLimitsIsRefusedAndTheFieldKeepsItsValue) {
  const std::string scene = Write("Gate.json", R"({"objects": [
    {"name": "Exit", "components": [{"type": "SimpleLevelTransition", "DesiredLevelName": "Yard"}]}]})");
  // The refused value comes one frame before a valid one, so the trace shows the field first
  // keeping its old value and then still accepting a new one.
  const std::string script = Write("scripts/s.json", R"({"steps": [
    {"frame": 1, "do": "set", "path": "Exit:SimpleLevelTransition.DesiredLevelName", "value": "../../etc/passwd"},
    {"frame": 2, "do": "set", "path": "Exit:SimpleLevelTransition.DesiredLevelName", "value": "Other"}]})");
  const std::string trace = (tmp_ / "t.jsonl").string();
  // The scene itself is valid, so the run goes ahead and ends with 4, not the 3 of a file refused
  // before it starts. This is an ASSERT because the rest of the test needs the trace.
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
  // One trace line per frame: --frames 4 gives indexes 0 to 3. The lookups below index the vector
  // unchecked and rely on this.
  ASSERT_EQ(frames.size(), 4u);
  auto name = [&](size_t f) {
    return frames[f].Find("values")->Find("Exit:SimpleLevelTransition.DesiredLevelName")->asString();
  };
  // The frame 1 step was refused, so the name from the scene file is still there.
  EXPECT_EQ(name(1), "Yard");
  // A valid step shows in the trace line of the very frame it is set for.
  EXPECT_EQ(name(2), "Other");
  // The log is compared as JSON text, in which each quote inside the message is written as a
  // backslash and a quote. The C++ literal has to escape both characters, hence three backslashes
  // before each quote.
  EXPECT_NE(frames[1].Find("log")->ToJson().find("scene name \\\"../../etc/passwd\\\" is refused"),
            std::string::npos)
      << frames[1].ToJson();
}

}  // namespace

// What a player would see, one small failing scene per rule: each problem once, with the
// file and the JSON path of what it is about, and exit 3. Each scene also holds a near
// miss the rule must let pass.
struct SeenCase {
  // Used as the scene's file name and as the test's name, so it may hold only letters, digits and
  // underscores, and no two cases may share one.
  const char* name;
  // The inside of the scene's "objects" array, without its brackets; the test adds them.
  const char* objects;
  // The complete list of messages, with their figures worked out. A grey of 0.2 per channel is 0.2
  // × 255 = 51, printed as #333333. The blue panel's 0.15, 0.45 and 0.75 become #2673BF, with its
  // alpha left out of the printed colour.
  std::vector<std::string> expected;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one VeskCheck already has.
class VeskCheckSeen : public VeskCheck, public ::testing::WithParamInterface<SeenCase> {};

TEST_P(VeskCheckSeen, ReportsWhatAPlayerWouldSee) {
  const SeenCase& c = GetParam();
  const std::string scene =
      Write(std::string(c.name) + ".json", std::string(R"({"objects": [)") + c.objects + "]}");
  EXPECT_EQ(Run("check " + scene), 3) << err_;
  // Because the number of lines has to match, a message about one of the near misses fails the
  // case as surely as a missing one.
  ExpectLines(scene, c.expected);
}

// A screen-space canvas laid out for 1280×720 that scales between width and height.
#define VESK_CANVAS                                                                            \
  R"({"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasScaler", "uiScaleMode": )" \
  R"("ScaleWithScreenSize", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5})"

// Sizes are compared after scaling: the kerb collides over 10 m and is drawn 12 m long, a fifth
// more, so it passes the limit of a quarter. In the Layout case the canvas width follows the
// screen's shape. Matching width and height equally gives √(1280 × 720 × aspect), about 1108 units
// at 4:3, or 554 on each side of the centre. "Edge" reaches 520 + 50 = 570 and leaves that screen,
// but fits the 640 of 16:9. "Fire" spans -50 to 50 and "Jump" 10 to 110, so they overlap by 40.
INSTANTIATE_TEST_SUITE_P(
    Rules, VeskCheckSeen,
    ::testing::Values(
        SeenCase{
            "Meshes",
            R"({"name": "Wall", "components": [{"type": "BoxCollider", "size": [4, 2, 1]}, {"type": "MeshRenderer"}]},
                    {"name": "Ghost", "components": [{"type": "MeshFilter", "sharedMesh": "primitives/box"}]},
                    {"name": "Crate", "components": [{"type": "BoxCollider"}, {"type": "MeshFilter", "sharedMesh": "primitives/box"}, {"type": "MeshRenderer"}]})",
            {"/objects/0/components/1: \"Wall\" has a MeshRenderer but no MeshFilter with a mesh: it draws "
             "nothing",
             "/objects/1/components/0: \"Ghost\" has a MeshFilter but no MeshRenderer: its mesh is never "
             "drawn"}},
        SeenCase{
            "DrawnSizes",
            // A pad drawn as a unit cube; a wall whose shape lies across it (x and z swapped);
            // a kerb drawn a fifth too long and a trigger volume drawn small both pass.
            R"({"name": "Pad", "components": [{"type": "BoxCollider", "size": [12, 0.1, 12]}, {"type": "MeshFilter", "sharedMesh": "primitives/box"}, {"type": "MeshRenderer"}]},
                    {"name": "Wall", "position": [5, 0, 0], "rotation": [0, 30, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 1]}],
                     "children": [{"name": "Wall Shape", "scale": [1, 1, 4], "components": [{"type": "MeshFilter", "sharedMesh": "primitives/box"}, {"type": "MeshRenderer"}]}]},
                    {"name": "Kerb", "scale": [2, 1, 1], "components": [{"type": "BoxCollider", "size": [1, 0.2, 10]}],
                     "children": [{"name": "Kerb Shape", "scale": [1, 0.2, 12], "components": [{"type": "MeshFilter", "sharedMesh": "primitives/box"}, {"type": "MeshRenderer"}]}]},
                    {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]}, {"type": "MeshFilter", "sharedMesh": "primitives/box"}, {"type": "MeshRenderer"}]})",
            {"/objects/0/components/0: \"Pad\" is drawn 1 × 1 × 1 m but collides as 12 × 0.1 × 12 m (more "
             "than a "
             "quarter apart on x, y, z)",
             "/objects/1/components/0: \"Wall\" is drawn 1 × 1 × 4 m but collides as 4 × 1 × 1 m (more than "
             "a "
             "quarter apart on x, z)"}},
        SeenCase{"Languages",
                 R"({"name": "Menu", "components": [)" VESK_CANVAS R"(], "children": [
                      {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Game", "outlineColor": [0, 0, 0, 1]}]},
                      {"name": "Help", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Press Tab", "outlineColor": [0, 0, 0, 1]}]},
                      {"name": "Ammo", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "7/120", "outlineColor": [0, 0, 0, 1]}]},
                      {"name": "Farsi", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "ﺵﺮﭘ", "outlineColor": [0, 0, 0, 1]}]},
                      {"name": "Named", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Jump", "outlineColor": [0, 0, 0, 1]}]}]},
                    {"name": "Language", "components": [{"type": "SelectLanguageBehavior", "GameTitle": "Menu/Title"},
                      {"type": "LabelTable", "Labels": [{"Label": "Menu/Named", "English": "Jump", "Farsi": "ﺵﺮﭘ"}]}]})",
                 {"/objects/0/children/1/components/1: \"Help\" reads \"Press Tab\" in both languages",
                  "/objects/0/children/3/components/1: \"Farsi\" reads \"ﺵﺮﭘ\" in both languages"}},
        SeenCase{"Contrast",
                 R"({"name": "Menu", "components": [)" VESK_CANVAS R"(], "children": [
                      {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0.15, 0.45, 0.75, 0.85]}], "children": [
                        {"name": "Grey", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "1", "color": [0.2, 0.2, 0.2]}]},
                        {"name": "White", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "2"}]}]},
                      {"name": "Glass", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [1, 1, 1, 0.35]}], "children": [
                        {"name": "Pale", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "3"}]},
                        {"name": "Outlined", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "4", "outlineColor": [0, 0, 0, 0.9]}]}]},
                      {"name": "Bare", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "5"}]}]})",
                 {"/objects/0/children/0/children/0/components/1: \"Grey\" is drawn #333333 on its panel "
                  "\"Panel\" "
                  "(#2673BF): a contrast of 2.6:1, below 4.5:1",
                  "/objects/0/children/1/children/0/components/1: \"Pale\" is drawn #FFFFFF on its panel "
                  "\"Glass\" "
                  "(#FFFFFF): a contrast of 1.0:1, below 4.5:1",
                  "/objects/0/children/2/components/1: \"Bare\" is drawn over the world with neither a panel "
                  "behind it "
                  "nor an outline"}},
        SeenCase{"Layout",
                 // A button near the right edge fits the wide screens only; two buttons on top of
                 // one another; a button of a hidden sibling panel shows instead, never with them.
                 // A picture over the whole screen may run past its sides (a scope's black surround)
                 // unless it takes the pointer.
                 R"({"name": "Menu", "components": [)" VESK_CANVAS R"(], "children": [
                      {"name": "Edge", "components": [{"type": "RectTransform", "anchoredPosition": [520, 0], "sizeDelta": [100, 50]}, {"type": "Image"}, {"type": "Button"}]},
                      {"name": "Surround", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [20000, 0]}, {"type": "Image", "raycastTarget": false, "preserveAspect": true}]},
                      {"name": "Blocker", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [20000, 0]}, {"type": "Image"}]},
                      {"name": "Shown", "components": [{"type": "RectTransform"}], "children": [
                        {"name": "Fire", "components": [{"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [100, 100]}, {"type": "Image"}, {"type": "Button"}]},
                        {"name": "Jump", "components": [{"type": "RectTransform", "anchoredPosition": [60, -200], "sizeDelta": [100, 100]}, {"type": "Image"}, {"type": "Button"}]}]},
                      {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}], "children": [
                        {"name": "Brake", "components": [{"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [100, 100]}, {"type": "Image"}, {"type": "Button"}]}]}]})",
                 {"/objects/0/children/0/components/0: \"Edge\" leaves the screen at 4:3",
                  "/objects/0/children/2/components/0: \"Blocker\" leaves the screen at 16:9, 19.5:9, 4:3",
                  "/objects/0/children/3/children/0/components/0: the buttons \"Fire\" and \"Jump\" "
                  "(/objects/0/children/3/children/1) overlap at 16:9, 19.5:9, 4:3"}},
        SeenCase{"Character",
                 R"({"name": "Player", "tag": "Player", "components": [{"type": "ThirdPersonController"}]})",
                 {"/objects: the scene has the player character but no HUD (a GameManagerAndUI)",
                  "/objects: the scene has the player character but no SelectLanguageBehavior",
                  "/objects: the scene has the player character but no PixelQualityScale"}}),
    [](const ::testing::TestParamInfo<SeenCase>& p) { return std::string(p.param.name); });

#undef VESK_CANVAS

TEST_F(VeskCheck, EveryShippedSceneShowsWhatIsThere) {
  // Run changes to the test data folder, which has its own assets, so the shipped scenes are named
  // from the source folder.
  const std::string scenes = std::string(VESK_SOURCE_DIR) + "/assets/scenes/";
  // The quotes keep each path one shell argument even if the source folder's name holds a space.
  // All the scenes share one run, so a problem in one of them fails the test, and err_ then names
  // the file.
  EXPECT_EQ(Run("check '" + scenes + "Airfield.json' '" + scenes + "Garage.json' '" + scenes + "Hub.json' '" +
                scenes + "Playground.json' '" + scenes + "Roads.json'"),
            0)
      << err_;
}
