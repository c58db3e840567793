// Controllers and clips read from files: the happy path through the asset
// cache and scene-style field loading, and the messages for broken files.
#include <string>

#include "anim_fixture.h"
#include "platform/animation/animation_assets.h"
#include "platform/animation/animation_clip.h"
#include "platform/core/asset.h"

namespace vesk::test {
namespace {

// These tests load controllers and clips through the asset cache, through reflected fields and
// straight from JSON text, then check either the loaded data or the wording of the error. The
// fixture points the process-wide asset root at the test data for the length of one test, so the
// "animation/..." paths resolve there. The file-based tests build on the world fixture because
// they play or bind what they load. The text-based ones need no world and call FromJson directly.
// A refused file gives a null result and an error made of the file name, a JSON path and a
// message.
class AnimationAssetTest : public AnimFixture {
 protected:
  AnimationAssetTest() { Assets::SetRoot(std::string(VESK_SOURCE_DIR) + "/tests/platform/animation/data"); }
  // The root is static state shared by all tests in the process, so it is put back here. Otherwise
  // later tests would resolve their asset paths against this data folder.
  ~AnimationAssetTest() override { Assets::SetRoot("assets"); }
};

TEST_F(AnimationAssetTest, ControllerLoadsItsClipFilesThroughTheCache) {
  std::string error;
  auto ctrl = Assets::Load<AnimatorController>("animation/walker.json", error);
  ASSERT_TRUE(ctrl) << error;
  // Loaded a second time by path, after the controller has already pulled it in, so that the
  // comparisons below can tell a shared object from an equal copy.
  auto clip = Assets::Load<AnimationClip>("animation/clips/walk.json", error);
  ASSERT_TRUE(clip) << error;
  ASSERT_EQ(ctrl->layers.size(), 1u);
  EXPECT_EQ(ctrl->layers[0].name, "Base Layer");
  EXPECT_EQ(ctrl->layers[0].states[1].motion.clip, clip) << "one clip object shared by name and by path";
  EXPECT_EQ(ctrl->layers[0].states[2].motion.clip, clip);
  EXPECT_EQ(clip->name, "Walk");
  EXPECT_TRUE(clip->loop);
  EXPECT_EQ(clip->events.size(), 2u);

  // The controller text is a throwaway that is replaced on the next line. It still holds one empty
  // layer, because a controller with no layers is refused.
  Animator* a = MakeAnimated("{\"layers\": [{}]}");
  a->controller = ctrl;
  a->applyRootMotion = true;
  // The probe overrides OnAnimatorMove and would take the root motion over without moving the
  // object. With it gone the animator applies the motion itself. The fixture's probe pointer must
  // not be used after this.
  DestroyImmediate(probe);
  a->SetFloat("velocity", 1);
  // 61 frames of 1/60 s are a little more than one second, enough for the state change driven by
  // velocity and for more than a metre of travel.
  Step(61);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  EXPECT_GT(a->transform()->position().z, 1.0f);
}

TEST_F(AnimationAssetTest, AnimatorFieldsReadFromASceneStyleValue) {
  GameObject* go = MakeHumanoid();
  Animator* a = go->AddComponent<Animator>();
  Value v = Value::MakeObject();
  v.Set("controller", "animation/walker.json");
  v.Set("applyRootMotion", true);
  v.Set("updateMode", "AnimatePhysics");
  v.Set("speed", 1.5);
  // The skeleton also has a bone called "Head", so getting "Neck" back at the end shows that this
  // explicit path wins over the match by name.
  Value bone = Value::MakeObject();
  bone.Set("bone", "Head");
  bone.Set("path", "Hips/Spine/Chest/Neck");
  Value bones = Value::MakeArray();
  bones.Push(bone);
  v.Set("humanBones", bones);
  ReadContext ctx("scene.json");
  for (const auto& [name, value] : v.asObject()) {
    const FieldInfo* f = Animator::StaticType().FindField(name);
    // An unknown name must stop the test here, since the field is dereferenced just below.
    ASSERT_TRUE(f) << name;
    PathScope s(ctx, name);
    // The value is written straight into the animator, at the address that access returns for this
    // field.
    ASSERT_TRUE(f->type->fromValue(*f->type, f->access(a), value, ctx)) << ctx.error();
  }
  ASSERT_TRUE(a->controller);
  EXPECT_TRUE(a->applyRootMotion);
  EXPECT_EQ(a->updateMode, AnimatorUpdateMode::AnimatePhysics);
  EXPECT_FLOAT_EQ(a->speed, 1.5f);
  // Rebinding comes after the fields are filled, so that the bone lookup below works from the new
  // humanBones entry.
  a->Rebind();
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head)->name(), "Neck");
  EXPECT_TRUE(Animator::StaticType().disallowMultiple);
}

TEST_F(AnimationAssetTest, BrokenControllerFileNamesFileAndPath) {
  std::string error;
  const std::string dir = Assets::Root() + "/animation/";
  // CheckAnimationFile takes a path that includes the root, unlike Assets::Load, which takes one
  // relative to it. It accepts a controller file and a clip file alike.
  EXPECT_TRUE(CheckAnimationFile(dir + "walker.json", error)) << error;
  EXPECT_TRUE(CheckAnimationFile(dir + "clips/walk.json", error)) << error;
  EXPECT_FALSE(CheckAnimationFile(dir + "broken.json", error));
  EXPECT_NE(error.find("broken.json: /layers/0/states/0/motion: unknown clip \"rol\""), std::string::npos)
      << error;
  // The same problem has to surface when the file comes through the cache, this time under its
  // path relative to the root.
  EXPECT_FALSE(Assets::Load<AnimatorController>("animation/broken.json", error));
  EXPECT_NE(error.find("animation/broken.json: /layers/0/states/0/motion: unknown clip \"rol\""),
            std::string::npos)
      << error;
  // A file that is not there is also reported through the error string and a null result.
  EXPECT_FALSE(Assets::Load<AnimatorController>("animation/missing.json", error));
  EXPECT_NE(error.find("missing.json: cannot open the file"), std::string::npos) << error;
}

// One refused document, with a piece of text that its error must contain. The message is searched
// for as a substring, so it may leave out the file name or the tail.
struct BadFile {
  const char* json;
  const char* message;
};

class BadControllerTest : public ::testing::TestWithParam<BadFile> {};

// The JSON comes from the parameter. The path passed beside it is the name that the messages start
// with.
TEST_P(BadControllerTest, IsRefusedWithFileAndJsonPath) {
  std::string error;
  EXPECT_FALSE(AnimatorController::FromJson(GetParam().json, "assets/animation/player.json", error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Numbers in the JSON paths are array positions counted from zero. A key or event out of order is
// blamed on the later entry: times 0.5 then 0.2 point at rotation/1. The two number ranges differ
// because an Int default reaches 2147483647, while a threshold stops at 2147483520, the largest
// float below 2^31.
INSTANTIATE_TEST_SUITE_P(
    Messages, BadControllerTest,
    ::testing::Values(
        BadFile{"{", "assets/animation/player.json: line 1, column 2: not valid JSON"},
        BadFile{R"({"layers": []})", "/layers: a controller needs at least one layer"},
        BadFile{R"({"layers": [{"states": [{"name": "A", "motion": "rol"}]}]})",
                "player.json: /layers/0/states/0/motion: unknown clip \"rol\""},
        BadFile{R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]}]})",
                "/layers/0/states/0/transitions/0/to: unknown state \"B\""},
        BadFile{R"({"parameters": [{"name": "v", "type": "Float"}], "layers": [{"states": [{"name": "A",
                  "transitions": [{"to": "A", "conditions": [{"parameter": "v", "mode": "If"}]}]}]}]})",
                "/layers/0/states/0/transitions/0/conditions/0/mode: mode \"If\" does not apply to the Float "
                "parameter"},
        BadFile{R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
                "/layers/0/states/0/transitions/0: a transition needs conditions or an exit time"},
        BadFile{R"({"parameters": [{"name": "v", "type": "Number"}], "layers": [{}]})",
                "/parameters/0/type: unknown parameter type \"Number\""},
        BadFile{R"({"layers": [{"stats": []}]})", "/layers/0/stats: unknown member \"stats\""},
        BadFile{R"({"parameters": [{"name": "n", "type": "Int", "default": 1e30}], "layers": [{}]})",
                "/parameters/0/default: expected a whole number from -2147483648 to 2147483647, got 1e+30"},
        BadFile{
            R"({"parameters": [{"name": "n", "type": "Int"}], "layers": [{"states": [{"name": "A",
                  "transitions": [{"to": "A", "conditions": [{"parameter": "n", "mode": "Equals", "threshold": 3e9}]}]}]}]})",
            "/layers/0/states/0/transitions/0/conditions/0/threshold: expected a number from -2147483520 to "
            "2147483520, got 3000000000"},
        BadFile{R"({"layers": [{"mask": ["Spine", "Tail"]}]})",
                "/layers/0/mask/1: unknown bone role \"Tail\""},
        BadFile{R"({"parameters": [{"name": "s", "type": "Bool"}], "layers": [{"states": [{"name": "A",
                  "motion": {"blendTree": "1D", "parameter": "s", "children": [{"motion": "x", "threshold": 0}]}}]}]})",
                "/layers/0/states/0/motion/parameter: parameter \"s\" must be a Float"},
        BadFile{R"({"clips": {"c": {"bones": {"Hips": {"rotation": [{"t": 0.5, "euler": [0, 0, 0]},
                  {"t": 0.2, "euler": [0, 1, 0]}]}}}}, "layers": [{}]})",
                "/clips/c/bones/Hips/rotation/1/t: key times must increase"},
        BadFile{
            R"({"clips": {"c": {"length": 0.5, "events": [{"time": 0.8, "function": "x"}]}}, "layers": [{}]})",
            "/clips/c/length: is shorter than the key or event at /clips/c/events/0/time"},
        BadFile{R"({"clips": {"c": {"bones": {"Tail": {}}}}, "layers": [{}]})",
                "/clips/c/bones/Tail: unknown bone role \"Tail\""},
        BadFile{
            R"({"clips": {"c": {"bones": {"Hips": {"rotation": [{"t": 0, "q": [0, 0, 0, 0]}]}}}}, "layers": [{}]})",
            "/clips/c/bones/Hips/rotation/0/q: a rotation of zero length"},
        BadFile{
            R"({"clips": {"c": {"bones": {"Hips": {"rotation": [{"t": 0, "euler": [0, 0, 0], "q": [0, 0, 0, 1]}]}}}},
                  "layers": [{}]})",
            "/clips/c/bones/Hips/rotation/0: a rotation key needs exactly one of \"euler\""},
        BadFile{R"({"clips": {"c": "animation/none.json"}, "layers": [{}]})",
                "/clips/c: cannot load clip \"animation/none.json\""}));

TEST(AnimationClipFile, ReportsEveryProblemNotJustTheFirst) {
  std::string error;
  // The misspelt member, the negative time and the position with two numbers are separate problems
  // in one text. Parsing has to carry on past each of them for all three to reach the same error
  // string.
  EXPECT_FALSE(AnimationClip::FromJson(
      R"({"lenght": 1, "bones": {"Hips": {"position": [{"t": -1, "p": [0, 0]}]}}})", "clip.json", error));
  EXPECT_NE(error.find("clip.json: /lenght: unknown member"), std::string::npos) << error;
  // The expected text ends at the minus sign, so the test does not depend on how the number is
  // printed.
  EXPECT_NE(error.find("clip.json: /bones/Hips/position/0/t: expected a number of 0 or more, got -"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("clip.json: /bones/Hips/position/0/p: expected a position"), std::string::npos)
      << error;
}

TEST(AnimationClipFile, TransformCurvesAreCheckedLikeBoneKeys) {
  std::string error;
  EXPECT_FALSE(AnimationClip::FromJson(
      R"({"transforms": {"Gun/Slide": {"position": [{"t": 0.5, "p": [0, 0, 1]}, {"t": 0.2, "p": [0, 0, 0]}],
                                      "scale": []},
                        "/Gun": {"position": [{"t": 0, "p": [0, 0, 0]}]}}})",
      "clip.json", error));
  // A slash inside a member name is written ~1 in a JSON pointer. That keeps "Gun/Slide" a single
  // step of the path instead of two.
  EXPECT_NE(error.find("clip.json: /transforms/Gun~1Slide/scale: unknown member"), std::string::npos)
      << error;
  EXPECT_NE(error.find("/transforms/Gun~1Slide/position/1/t: key times must increase"), std::string::npos)
      << error;
  // Paths are relative to the animated object, so one that starts with a slash is refused.
  EXPECT_NE(error.find("/transforms/~1Gun: a transform path names children"), std::string::npos) << error;

  // Cleared so that a failure below prints just the messages of the second parse.
  error.clear();
  auto clip = AnimationClip::FromJson(
      R"({"transforms": {"Gun/Slide": {"position": [{"t": 0, "p": [0, 0, 1]}, {"t": 0.4, "p": [0, 0, 0]}]}}})",
      "clip.json", error);
  ASSERT_TRUE(clip) << error;
  ASSERT_EQ(clip->transforms.size(), 1u);
  EXPECT_EQ(clip->transforms[0].path, "Gun/Slide");
  EXPECT_FLOAT_EQ(clip->length, 0.4f) << "the last key gives the length";
}

}  // namespace
}  // namespace vesk::test
