/*
 * Writes small scene, template and project files into a temporary assets folder and checks what
 * loading builds from them or which message it gives. Two routes are used: the fixture's Load
 * builds the scene in the test world and returns the error text, while SceneFile::Check examines a
 * file by path and lists its problems. Component fields are read through the reflection data
 * registered at the top, which also supplies the limits that the error cases run into. A failed
 * load must leave the running scene as it was, so several tests look at the world after the error
 * as well. The last test covers SceneManager, whose request waits for the end of a frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "io_test_components.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/world.h"
#include "platform/io/json_file.h"
#include "platform/io/project_file.h"
#include "platform/io/scene_file.h"
#include "platform/io/scene_manager.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace vesk {

// Scene files name components by type, and the registration is what lets "Crate" be found. The
// misspelt "Crat" in the error cases has none.
VESK_REGISTER(Crate)

void Crate::Reflect(TypeBuilder<Crate>& t) {
  // A limit applies to the field just before it in the chain: Min(0) belongs to Speed and Range(0,
  // 10) to Hits, so moving a line moves the limit. Hidden makes runtimeOnly known without making
  // it readable, which gives a file that sets it a message of its own instead of "unknown field".
  t.Field(VESK_MEMBER(Crate, Speed))
      .Min(0)
      .Field(VESK_MEMBER(Crate, Hits))
      .Range(0, 10)
      .Field(VESK_MEMBER(Crate, Label))
      .Field(VESK_MEMBER(Crate, Offset))
      .Field(VESK_MEMBER(Crate, Turn))
      .Field(VESK_MEMBER(Crate, Tint))
      .Field(VESK_MEMBER(Crate, mood))
      .Field(VESK_MEMBER(Crate, Mask))
      .Field(VESK_MEMBER(Crate, Contents))
      .Field(VESK_MEMBER(Crate, Target))
      .Field(VESK_MEMBER(Crate, Partner))
      .Field(VESK_MEMBER(Crate, Spawn))
      .Hidden(VESK_MEMBER(Crate, runtimeOnly));
}

// A level exit: its field names the scene to load.
class SceneSign : public Behaviour {
  VESK_COMPONENT(SceneSign, Behaviour)

 public:
  // SceneName marks the string as the name of a scene, so it is held to the rules for scene names
  // and Check can report a scene that does not exist.
  static void Reflect(TypeBuilder<SceneSign>& t) { t.Field(VESK_MEMBER(SceneSign, Next)).SceneName(); }
  std::string Next = "Hub";
};
VESK_REGISTER(SceneSign)

namespace {

// Each test gets its own assets folder with the files it writes.
class SceneFileTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    dir_ = temp_.path();
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "prefabs");
    // Set before anything loads, because scene names and prefab paths are looked up under this
    // root.
    Assets::SetRoot(dir_.string());
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  // Loads at once instead of at the end of a frame. An empty result means success, so tests
  // compare it with "" or search it for a message.
  std::string Load(const std::string& name) {
    std::string error;
    world.LoadSceneNow(name, &error);
    return error;
  }
  // Returns null both for a missing object and for an object without a Crate, so a test can use it
  // to show that something is absent. The name may be a path, such as "Placed/Tip".
  Crate* CrateAt(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<Crate>() : nullptr;
  }

  test::TempDir temp_{"scene"};
  std::filesystem::path dir_;
  // Captures from the fixture's construction on, so its counts cover the whole test.
  LogCapture log_;
};

TEST_F(SceneFileTest, FieldsOfEveryKindReadAndDefaultsStay) {
  Write("scenes/A.json", R"({"objects": [
    {"name": "Box", "tag": "Player", "layer": "Walls", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Crate", "Speed": 5.5, "Label": "ammo", "Offset": {"y": 2},
                     "Turn": [30, 0, 0], "Tint": [1, 0, 0], "mood": "Angry", "Mask": ["Walls", "Terrain"],
                     "Contents": [{"item": "rifle"}, {"item": "shell", "count": 30}],
                     "Target": {"ref": "Box/Lid"}, "Partner": "Other"}],
     "children": [{"name": "Lid", "position": [0, 1, 0]}]},
    {"name": "Other", "components": [{"type": "Crate", "enabled": false}]}
  ]})");
  ASSERT_EQ(Load("A"), "");
  Crate* c = CrateAt("Box");
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->Speed, 5.5f);
  EXPECT_EQ(c->Hits, 0);  // not in the file: class default
  EXPECT_EQ(c->Label, "ammo");
  // The object form sets only the parts it names; x and z keep their default of 0.
  EXPECT_EQ(c->Offset, Vector3(0, 2, 0));
  // A turn of 30 degrees about x tips forward downwards: y becomes -sin 30 = -0.5 and z becomes
  // cos 30 = 0.866.
  EXPECT_EQ(c->Turn * Vector3::forward, Vector3(0, -0.5f, 0.8660254f));
  // The file gives three numbers, and the alpha left out becomes 1.
  EXPECT_EQ(c->Tint, Color(1, 0, 0, 1));
  EXPECT_EQ(c->mood, Mood::Angry);
  // Walls is layer 9 and Terrain layer 8, so the names combine into the bits 512 + 256 = 768.
  EXPECT_EQ(c->Mask.value, (1 << 9) | (1 << 8));
  ASSERT_EQ(c->Contents.size(), 2u);
  EXPECT_EQ(c->Contents[1].count, 30);
  EXPECT_EQ(c->Contents[0].count, 1);
  ASSERT_TRUE(c->Target);
  EXPECT_EQ(c->Target->name(), "Lid");
  // Other comes later in the file than the field that names it, so references can be resolved only
  // once all objects exist. A bare string and the ref form are both accepted.
  ASSERT_TRUE(c->Partner);
  EXPECT_FALSE(c->Partner->enabled());
  GameObject* box = c->gameObject();
  EXPECT_EQ(box->tag(), "Player");
  EXPECT_EQ(box->layer(), 9);
  EXPECT_EQ(box->transform()->position(), Vector3(1, 2, 3));
  // Lid sits 1 above its parent at (1, 2, 3). The parent's quarter turn about y leaves an offset
  // along y unchanged, which gives (1, 3, 3).
  EXPECT_EQ(c->Target->transform()->position(), Vector3(1, 3, 3));
  EXPECT_EQ(c->awakes, 1);
  EXPECT_EQ(world.activeScene().name(), "A");
}

// The name becomes the suffix of the generated test's name, so it must be unique among the cases
// and use only letters and digits.
struct BadFile {
  const char* name;
  const char* json;
  const char* message;  // expected tail of "file: message"
};

// Takes the folder and helpers from SceneFileTest and adds only the parameter, so a new kind of
// bad file needs just another entry in the list.
class SceneFileErrors : public SceneFileTest, public ::testing::WithParamInterface<BadFile> {};

// A good scene is loaded first so that there is something to lose: after the failure it must still
// be active with its one object.
TEST_P(SceneFileErrors, FailWithFileAndPathAndLeaveTheRunningSceneAlone) {
  Write("scenes/Good.json", R"({"objects": [{"name": "Keep", "components": [{"type": "Crate"}]}]})");
  ASSERT_EQ(Load("Good"), "");
  Write("scenes/Bad.json", GetParam().json);
  std::string error = Load("Bad");
  std::string file = (dir_ / "scenes/Bad.json").string();
  // The whole text is compared, so each case must hold exactly one problem; a second one would add
  // to the message.
  EXPECT_EQ(error, file + ": " + GetParam().message);
  EXPECT_EQ(world.activeScene().name(), "Good");
  EXPECT_NE(CrateAt("Keep"), nullptr);
  EXPECT_EQ(world.activeScene().objects().size(), 1u);
}

// Indexes in the paths count from 0, so the second component of the fourth object is
// /objects/3/components/1. Numbers fail at different stages. 1e39 fits a double but not a 32-bit
// float, whose largest value is about 3.4e38, so the field reader reports it with its path. 1e999
// does not fit a double either, so parsing itself stops, and only a line and column are known.
// Limits are tried just past their edge, as with 11 for a range that ends at 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BadFile{"WrongType", R"({"objects": [{"name": "a"}, {"name": "b"}, {"name": "c"},
                  {"name": "d", "components": [{"type": "Crate"}, {"type": "Crate", "Speed": "fast"}]}]})",
                "/objects/3/components/1/Speed: expected a number, got \"fast\""},
        BadFile{"UnknownComponent", R"({"objects": [{"components": [{"type": "Crat"}]}]})",
                "/objects/0/components/0/type: unknown component type \"Crat\""},
        BadFile{"UnknownField", R"({"objects": [{"components": [{"type": "Crate", "Sped": 1}]}]})",
                "/objects/0/components/0/Sped: unknown field of Crate"},
        BadFile{"RuntimeField", R"({"objects": [{"components": [{"type": "Crate", "runtimeOnly": 1}]}]})",
                "/objects/0/components/0/runtimeOnly: runtimeOnly is runtime state of Crate and is not read "
                "from files"},
        BadFile{"Dangling", R"({"objects": [{"components": [{"type": "Crate", "Target": "Nobody/Here"}]}]})",
                "/objects/0/components/0/Target: dangling reference: no object at \"Nobody/Here\""},
        BadFile{
            "NestedPath",
            R"({"objects": [{"children": [{"components": [{"type": "Crate", "Contents": [{"item": 3}]}]}]}]})",
            "/objects/0/children/0/components/0/Contents/0/item: expected a string, got 3"},
        BadFile{"BadEnum", R"({"objects": [{"components": [{"type": "Crate", "mood": "Sad"}]}]})",
                "/objects/0/components/0/mood: unknown value \"Sad\" (one of: Calm, Angry)"},
        BadFile{"UnknownTag", R"({"objects": [{"tag": "Nope"}]})",
                "/objects/0/tag: unknown tag \"Nope\" (tags are listed in project.json)"},
        BadFile{"LayerPastTheLast", R"({"objects": [{"layer": 31}, {"layer": 32}]})",
                "/objects/1/layer: expected a layer (0..31 or a layer name), got 32"},
        BadFile{"LayerBelowTheFirst", R"({"objects": [{"layer": 0}, {"layer": -1}]})",
                "/objects/1/layer: expected a layer (0..31 or a layer name), got -1"},
        BadFile{"UnknownKey", R"({"objects": [{"nmae": "x"}]})",
                "/objects/0/nmae: unknown key \"nmae\" of an object"},
        BadFile{"BelowMinimum", R"({"objects": [{"components": [{"type": "Crate", "Speed": -0.5}]}]})",
                "/objects/0/components/0/Speed: expected a number of 0 or more, got -0.5"},
        BadFile{"AboveMaximum", R"({"objects": [{"components": [{"type": "Crate", "Hits": 11}]}]})",
                "/objects/0/components/0/Hits: expected a number from 0 to 10, got 11"},
        BadFile{
            "RecordFieldLimit",
            R"({"objects": [{"components": [{"type": "Crate", "Contents": [{"item": "a", "count": 0}]}]}]})",
            "/objects/0/components/0/Contents/0/count: expected a number of 1 or more, got 0"},
        BadFile{"BeyondFloat",
                R"({"objects": [{"components": [{"type": "Crate", "Offset": [0, 1e39, 0]}]}]})",
                "/objects/0/components/0/Offset/1: number out of range: 1e+39 does not fit a 32-bit float"},
        BadFile{"BeyondInt", R"({"objects": [{"components": [{"type": "Crate", "Hits": 1e300}]}]})",
                "/objects/0/components/0/Hits: expected a whole number from -2147483648 to 2147483647, got "
                "1e+300"},
        BadFile{"BeyondDouble",
                "{\"objects\": [{\"components\": [{\"type\": \"Crate\",\n \"Speed\": -1e999}]}]}",
                "line 2, column 11: number out of range (number overflow parsing '-1e999')"},
        BadFile{"OverrideIndex",
                R"({"objects": [{"name": "x", "overrides": [{"component": "Crate", "index": 1e300}]}]})",
                "/objects/0/overrides/0/index: expected a whole number from 0 to 65536, got "
                "1e+300"},
        BadFile{"NotJson", "{\"objects\": [\n  {\"name\": }\n]}",
                "line 2, column 12: not valid JSON (syntax error while parsing value - unexpected '}'; "
                "expected '[', '{', or a literal)"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SceneFileTest, EveryProblemOfAFileIsListedInFileOrder) {
  Write("scenes/Many.json", R"({"objects": [
      {"name": "a", "tag": "Nope", "components": [{"type": "Crate", "Speed": "fast", "Hits": 12}]},
      {"name": "b", "components": [{"type": "Crat"}, {"type": "Crate", "Target": "Nobody"}]},
      {"name": "c", "active": 1}]})");
  const std::string file = (dir_ / "scenes/Many.json").string();
  std::string error;
  EXPECT_FALSE(SceneFile::Check(file, error));
  // The order is that of two passes. Problems with objects and component types come first, then
  // those with field values, each group in file order. That is why /objects/2/active stands before
  // the Speed of object 0.
  const std::vector<std::string> expected = {
      "/objects/0/tag: unknown tag \"Nope\"",
      "/objects/1/components/0/type: unknown component type \"Crat\"",
      "/objects/2/active: expected true or false, got 1",
      "/objects/0/components/0/Speed: expected a number, got \"fast\"",
      "/objects/0/components/0/Hits: expected a number from 0 to 10, got 12",
      "/objects/1/components/1/Target: dangling reference: no object at \"Nobody\"",
  };
  size_t at = 0, lines = 0;
  for (const std::string& e : expected) {
    // Searching from the previous match checks the order as well as the presence. If a message is
    // missing, the position stays where it was, so the remaining ones are still looked for.
    size_t found = error.find(file + ": " + e, at);
    EXPECT_NE(found, std::string::npos) << e << "\n" << error;
    if (found != std::string::npos) at = found;
  }
  for (char c : error) lines += c == '\n';
  // Six messages are parted by five line breaks, so an unexpected extra problem or a trailing line
  // break fails here.
  EXPECT_EQ(lines + 1, expected.size()) << error;
}

TEST_F(SceneFileTest, NestingBeyondTheLimitIsRefusedInEveryFileKind) {
  // Places the given number of nested arrays in the Label field, with every bracket closed, so
  // depth is the only thing that varies.
  auto nested = [](int depth) {
    return R"({"objects": [{"components": [{"type": "Crate", "Label": )" + std::string(depth, '[') +
           std::string(depth, ']') + "}]}]}";
  };
  // 5 levels of the scene around the value: 251 of the value's own reach the limit exactly.
  Write("scenes/AtLimit.json", nested(251));
  Write("scenes/Deep.json", nested(200000));
  // A bare array is no template either, but the depth must be reported before the content is
  // looked at.
  Write("prefabs/Deep.json", std::string(200000, '[') + std::string(200000, ']'));
  std::string error;
  EXPECT_FALSE(SceneFile::Check((dir_ / "scenes/AtLimit.json").string(), error));
  // The complaint is about the type of Label, which shows that a file exactly at the limit was
  // parsed and went on to the field checks.
  EXPECT_NE(error.find("Label: expected a string, got an array"), std::string::npos) << error;
  for (const char* file : {"scenes/Deep.json", "prefabs/Deep.json"}) {
    EXPECT_FALSE(SceneFile::Check((dir_ / file).string(), error));
    EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
  }
  Write("project.json", std::string(100000, '{') + "\"a\":" + std::string(100000, '}'));
  EXPECT_FALSE(ProjectFile::Load((dir_ / "project.json").string(), error));
  // Each opening brace takes one column, so the first one past 256 levels stands in column 257.
  EXPECT_NE(error.find("line 1, column 257: nested deeper than 256 levels"), std::string::npos) << error;
}

TEST_F(SceneFileTest, SceneNameFieldsFollowTheSceneRule) {
  Write("scenes/Exit.json",
        R"({"objects": [{"components": [{"type": "SceneSign", "Next": "../../etc/passwd"}]}]})");
  Write("scenes/Lost.json", R"({"objects": [{"components": [{"type": "SceneSign", "Next": "Nowhere"}]}]})");
  // A name that could leave the scenes folder already fails the load, while the merely missing
  // scene below does not.
  EXPECT_NE(Load("Exit").find("/objects/0/components/0/Next: scene name \"../../etc/passwd\" is refused"),
            std::string::npos);
  // A scene that does not exist is only a failed transition when the game runs, but check names it.
  EXPECT_EQ(Load("Lost"), "");
  std::string error;
  EXPECT_FALSE(SceneFile::Check((dir_ / "scenes/Lost.json").string(), error));
  EXPECT_NE(error.find("Next: unknown scene \"Nowhere\""), std::string::npos) << error;
}

TEST_F(SceneFileTest, ErrorsDoNotWakeTheHalfBuiltScene) {
  Write("scenes/Half.json", R"({"objects": [{"name": "Early", "components": [{"type": "Crate"}]},
                                          {"components": [{"type": "Crate", "Speed": true}]}]})");
  EXPECT_NE(Load("Half"), "");
  // Early was valid and came before the faulty object, so finding it would mean that part of the
  // failed scene had reached the world.
  EXPECT_EQ(GameObject::Find("Early"), nullptr);
  EXPECT_EQ(Object::Resolve(ObjectHandle{}), nullptr);
}

TEST_F(SceneFileTest, TemplatesArePlacedWithOverridesAndReferencedFromFields) {
  // Inside a template "." means the template's root, whichever object holds the field: Partner on
  // Tip refers to the Crate on the root, not to the one on Tip.
  Write("prefabs/Bullet.json", R"({"components": [{"type": "Crate", "Label": "bullet", "Target": "."}],
                                  "children": [{"name": "Tip", "components": [{"type": "Crate", "Partner": "."}]}]})");
  // The override's path starts at the placed object, so "Tip" is its direct child, and only the
  // fields it names are changed. Gun uses the same template as a field value, which places
  // nothing.
  Write("scenes/P.json", R"({"objects": [
      {"prefab": "prefabs/Bullet.json", "name": "Placed", "position": [5, 0, 0],
       "overrides": [{"path": "Tip", "component": "Crate", "Speed": 9}]},
      {"name": "Gun", "components": [{"type": "Crate", "Spawn": {"prefab": "prefabs/Bullet.json"}}]}]})");
  ASSERT_EQ(Load("P"), "");
  Crate* placed = CrateAt("Placed");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->Label, "bullet");
  // The template's reference to its own root now points at the placed copy.
  EXPECT_EQ(placed->Target.get(), placed->gameObject());
  Crate* tip = CrateAt("Placed/Tip");
  ASSERT_NE(tip, nullptr);
  EXPECT_FLOAT_EQ(tip->Speed, 9);
  EXPECT_EQ(tip->Partner.get(), placed);
  // Tip has no position of its own, so it stands where the placed root does.
  EXPECT_EQ(tip->transform()->position(), Vector3(5, 0, 0));

  Crate* gun = CrateAt("Gun");
  ASSERT_TRUE(gun->Spawn);
  // The field holds the template itself, not a copy in the scene, so it can be instantiated as
  // often as needed.
  EXPECT_TRUE(gun->Spawn->isTemplate());
  EXPECT_EQ(gun->Spawn->GetComponent<Crate>()->awakes, 0);  // templates never wake
  GameObject* shot = Instantiate(gun->Spawn.get(), Vector3(0, 1, 0), Quaternion::identity());
  ASSERT_NE(shot, nullptr);
  // Copying at run time redirects inner references just as placing does: the shot's Target is the
  // shot, not the template it came from.
  EXPECT_EQ(shot->GetComponent<Crate>()->Target.get(), shot);
  // Awake has already run when Instantiate returns, as no tick lies in between.
  EXPECT_EQ(shot->GetComponent<Crate>()->awakes, 1);
}

TEST_F(SceneFileTest, TemplateThatPlacesItselfIsRefused) {
  // Expanding this template would need the template again without end, so the load has to notice
  // the repetition and stop with an error.
  Write("prefabs/Loop.json", R"({"children": [{"prefab": "prefabs/Loop.json"}]})");
  Write("scenes/L.json", R"({"objects": [{"prefab": "prefabs/Loop.json"}]})");
  EXPECT_NE(Load("L").find("places itself"), std::string::npos);
}

TEST_F(SceneFileTest, SceneNamesStayInsideTheScenesFolder) {
  for (const char* name : {"../secret", "a/b", "..", "x\\y"}) {
    // The four names try a parent folder, a subfolder, the bare ".." and a backslash. Each must be
    // turned down at the request, before a load is pending.
    SceneManager::LoadScene(name);
    EXPECT_FALSE(world.sceneLoadPending()) << name;
  }
  EXPECT_EQ(log_.Count("is refused"), 4);
  // This name is well formed but has no file, so it gets a different message and does not add to
  // the refusals counted above.
  SceneManager::LoadScene("Missing");
  EXPECT_TRUE(log_.Contains("unknown scene \"Missing\""));
}

TEST_F(SceneFileTest, LinksThatLeadOutOfTheAssetsFolderAreRefused) {
  // A scene and a template outside the assets folder, reached through links inside it.
  const std::filesystem::path outside = dir_.string() + "-outside";
  // The path of this folder begins with the full text of the assets folder's path, so comparing
  // the two as plain text would wrongly place it inside. Clearing it first removes what an
  // interrupted run may have left.
  std::filesystem::remove_all(outside);
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "Evil.json") << R"({"objects": [{"name": "E"}]})";
  std::ofstream(outside / "Box.json") << R"({"name": "Box"})";
  std::filesystem::create_symlink(outside / "Evil.json", dir_ / "scenes" / "Evil.json");
  // Here the link is a folder in the middle of the path, so "prefabs/far/Box.json" looks ordinary
  // and only following the link shows where it leads.
  std::filesystem::create_directory_symlink(outside, dir_ / "prefabs" / "far");
  EXPECT_NE(Load("Evil").find("leads outside the assets folder"), std::string::npos);
  EXPECT_EQ(GameObject::Find("E"), nullptr);
  Write("scenes/Uses.json", R"({"objects": [{"prefab": "prefabs/far/Box.json"}]})");
  EXPECT_NE(Load("Uses").find("leads outside the assets folder"), std::string::npos);
  // A link that stays inside is followed as before.
  Write("scenes/Real.json", R"({"objects": [{"name": "R"}]})");
  std::filesystem::create_symlink(dir_ / "scenes" / "Real.json", dir_ / "scenes" / "Alias.json");
  EXPECT_EQ(Load("Alias"), "");
  EXPECT_NE(GameObject::Find("R"), nullptr);
  // The folder lies beside the temporary one, not in it, so the test removes it itself.
  std::filesystem::remove_all(outside);
}

TEST_F(SceneFileTest, LoadRequestedDuringAFrameHappensAtItsEnd) {
  Write("scenes/One.json", R"({"objects": [{"name": "A", "components": [{"type": "Crate"}]}]})");
  Write("scenes/Two.json", R"({"objects": [{"name": "B", "components": [{"type": "Crate"}]}]})");
  ASSERT_EQ(Load("One"), "");
  // A Ref turns false once its object is destroyed, which lets the test see when the old scene
  // goes without touching a dead object.
  Ref<Crate> old = CrateAt("A");
  SceneManager::LoadScene("Two");
  // The request alone must not destroy anything, since code still running in the frame may hold
  // objects of the old scene.
  EXPECT_TRUE(old);
  // One tick finishes the frame and carries out the load: the old Crate is gone and the new scene
  // is active straight afterwards.
  world.Tick(0.02f);
  EXPECT_FALSE(old);
  EXPECT_NE(CrateAt("B"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Two");
}

}  // namespace
}  // namespace vesk
