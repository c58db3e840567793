// Hot reload in a running world, on a copy of the game's assets: a saved scene reloads in place
// around the player and the camera, a broken save keeps the running scene and names its
// problems, a saved template rebuilds the copies the scene places (spawned ones run on), and
// saved input bindings, sounds and pictures reach what uses them.
#include "app/hot_reload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/setup.h"
#include "camera/cam_pivot_controller.h"
#include "combat/destructible_object.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/renderer.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "platform/io/project_file.h"
#include "platform/io/scene_file.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "player/third_person_controller.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

void Spit(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// A small yard: the camera rig, the player, the HUD, a crate placed from its template (the scene
// makes it lighter), a breakable that names the crate template, and a speaker.
const char* kYard = R"({
  "objects": [
    {"prefab": "prefabs/CameraRig.json", "position": [0, 1.6, -3]},
    {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]},
    {"name": "Ground", "tag": "Grass", "layer": "Terrain", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
    {"prefab": "prefabs/Player.json", "name": "Player", "position": [0, 0, 0]},
    {"prefab": "prefabs/HUD.json"},
    {"name": "Input", "components": [{"type": "VeskInputSystem"}]},
    {"name": "Crates", "position": [-3, 0, 3], "children": [
      {"prefab": "prefabs/Crate.json", "name": "Crate", "position": [0, 0.5, 0],
       "overrides": [{"path": ".", "component": "Rigidbody", "mass": 5}]}]},
    {"name": "Breaker", "position": [20, 0, 20], "components": [
      {"type": "DestructibleObject", "FracturedObject": {"prefab": "prefabs/Crate.json"}}]},
    {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "sounds/crash_thump.wav"}]},
    {"prefab": "prefabs/Shell.json"}
  ]
})";

class HotReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(VESK_SOURCE_DIR) / "assets", assets_, fs::copy_options::recursive);
    Spit(assets_ / "scenes/Yard.json", kYard);
    std::string error;
    ASSERT_TRUE(SetUpEngine(assets_.string(), (dir_ / "prefs.json").string(), error)) << error;
    world_.emplace();
    hot_.emplace(*world_);
    ASSERT_TRUE(world_->LoadSceneNow("Yard", &error)) << error;
  }
  void TearDown() override {
    hot_.reset();
    world_.reset();
    Assets::SetRoot("assets");
    ProjectSettings::Get().ResetToDefaults();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world_->Tick(1.0f / 60.0f);
      hot_->FrameDone();
    }
  }
  ScriptedInputDevice& Pad() { return *world_->GetSubsystem<InputSystem>()->scripted(); }
  GameObject* Find(const std::string& path) { return GameObject::Find(path); }
  // The yard's file with `from` replaced by `to` (which must be there).
  void Edit(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = Slurp(assets_ / file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    Spit(assets_ / file, text.replace(at, from.size(), to));
  }
  static Color ColorOf(GameObject* go) { return go->GetComponent<MeshRenderer>()->color; }

  TempDir dir_{"hot-reload"};
  fs::path assets_ = dir_ / "assets";
  std::optional<World> world_;
  std::optional<HotReload> hot_;
};

TEST_F(HotReloadTest, ASavedSceneReloadsAroundThePlayerAndTheCamera) {
  // Walk forward and to the right while turning the camera, so the pose is nothing the file says.
  Frames(10);
  Pad().SetKey(KeyCode::W, true);
  Pad().SetKey(KeyCode::D, true);
  for (int i = 0; i < 40; ++i) {
    Pad().MoveMouse(6, -2);
    Frames(1);
  }
  Pad().ReleaseAll();
  Frames(30);
  auto* player = FindObjectOfType<ThirdPersonController>();
  auto* rig = FindObjectOfType<CamPivotController>();
  ASSERT_TRUE(player && rig);
  const Vector3 stood = player->transform()->position();
  const Quaternion faced = player->transform()->rotation();
  const Vector3 pivot = rig->transform()->position();
  const float yaw = rig->rotY, pitch = rig->rotX;
  ASSERT_GT(Vector3::Distance(stood, Vector3(0, 0, 0)), 1.0f) << "the walk went somewhere";
  ASSERT_GT(std::fabs(yaw), 10.0f) << "the camera turned";

  Edit("scenes/Yard.json", R"("name": "Crate", "position": [0, 0.5, 0])",
       R"("name": "Crate", "position": [0, 0.5, -4])");
  const Scene* before = &world_->activeScene();
  ASSERT_TRUE(hot_->Reload("scenes/Yard.json"));
  EXPECT_NE(&world_->activeScene(), before) << "built anew through the scene loader";
  EXPECT_TRUE(hot_->problems().empty());
  EXPECT_LT(Vector3::Distance(Find("Crates/Crate")->transform()->position(), Vector3(-3, 0.5f, -1)), 1e-4f)
      << "the edited crate stands where the file now says";

  player = FindObjectOfType<ThirdPersonController>();
  rig = FindObjectOfType<CamPivotController>();
  ASSERT_TRUE(player && rig);
  EXPECT_LT(Vector3::Distance(player->transform()->position(), stood), 1e-4f);
  EXPECT_GT(Quaternion::Dot(player->transform()->rotation(), faced), 0.9999f);
  EXPECT_LT(Vector3::Distance(rig->transform()->position(), pivot), 1e-4f);
  EXPECT_FLOAT_EQ(rig->rotY, yaw);
  EXPECT_FLOAT_EQ(rig->rotX, pitch);
  // The body went with the transform: standing still, the player stays where it was.
  Frames(20);
  EXPECT_LT(Vector3::Distance(FindObjectOfType<ThirdPersonController>()->transform()->position(), stood),
            0.2f);
  EXPECT_LT(std::fabs(FindObjectOfType<CamPivotController>()->rotY - yaw), 0.5f) << "the camera looks on";
}

TEST_F(HotReloadTest, ABrokenSaveKeepsTheRunningSceneAndNamesItsProblemsUntilItReads) {
  Frames(5);
  const Scene* running = &world_->activeScene();
  GameObject* crate = Find("Crates/Crate");
  const std::string good = Slurp(assets_ / "scenes/Yard.json");
  int logged = 0;
  const int sink = Log::AddSink([&](const LogEntry& e) {
    logged += e.level == LogLevel::Error && e.text.find("NoSuchPart") != std::string::npos;
  });
  Edit("scenes/Yard.json", R"({"type": "Light"})", R"({"type": "NoSuchPart"})");
  EXPECT_FALSE(hot_->Reload("scenes/Yard.json"));
  Log::RemoveSink(sink);
  EXPECT_EQ(&world_->activeScene(), running);
  EXPECT_EQ(Find("Crates/Crate"), crate) << "the running scene plays on";
  ASSERT_EQ(hot_->problems().size(), 1u);
  EXPECT_EQ(hot_->problems()[0].file, "scenes/Yard.json");
  EXPECT_NE(hot_->problems()[0].message.find("NoSuchPart"), std::string::npos) << hot_->problems()[0].message;
  EXPECT_NE(hot_->problems()[0].message.find("/objects/1/components/0"), std::string::npos)
      << "where in the file: " << hot_->problems()[0].message;
  EXPECT_EQ(logged, 1) << "logged once";
  Frames(5);  // the game goes on

  // Half a file (a save caught mid-write by another tool) is a problem too, replacing the last one.
  Spit(assets_ / "scenes/Yard.json", good.substr(0, good.size() / 2));
  EXPECT_FALSE(hot_->Reload("scenes/Yard.json"));
  ASSERT_EQ(hot_->problems().size(), 1u);
  EXPECT_EQ(Find("Crates/Crate"), crate);

  Spit(assets_ / "scenes/Yard.json", good);
  EXPECT_TRUE(hot_->Reload("scenes/Yard.json"));
  EXPECT_TRUE(hot_->problems().empty()) << "the file reads again";
}

TEST_F(HotReloadTest, ASavedTemplateRebuildsThePlacedCopiesAndWhatNamesIt) {
  Frames(5);
  // A copy spawned while playing, and the crate nudged from where the scene placed it.
  const GameObject* tmpl = FindObjectOfType<DestructibleObject>()->FracturedObject;
  ASSERT_TRUE(tmpl);
  GameObject* spawned = Instantiate(tmpl, Vector3(10, 0.5f, 10), Quaternion::identity());
  // And one spawned and destroyed: it waits in the template's spawn pool.
  Destroy(Instantiate(tmpl, Vector3(12, 0.5f, 10), Quaternion::identity()));
  Frames(2);
  ASSERT_EQ(world_->spawnPools().waiting(tmpl), 1u);
  GameObject* old = Find("Crates/Crate");

  Edit("prefabs/Crate.json", R"("color": [0.55, 0.38, 0.2])", R"("color": [0.1, 0.2, 0.9])");
  Edit("prefabs/Crate.json", R"("size": [1, 1, 1])", R"("size": [1, 2, 1])");
  ASSERT_TRUE(hot_->Reload("prefabs/Crate.json"));
  EXPECT_TRUE(hot_->problems().empty());
  EXPECT_EQ(world_->spawnPools().waiting(tmpl), 0u) << "the pooled copy of the old template is let go";

  GameObject* crate = Find("Crates/Crate");
  ASSERT_TRUE(crate);
  EXPECT_NE(crate, old);
  EXPECT_EQ(crate->transform()->parent(), Find("Crates")->transform()) << "under the same parent";
  EXPECT_LT(Vector3::Distance(crate->transform()->position(), Vector3(-3, 0.5f, 3)), 0.05f);
  EXPECT_EQ(ColorOf(crate), Color(0.1f, 0.2f, 0.9f)) << "the new template";
  EXPECT_FLOAT_EQ(crate->GetComponent<Rigidbody>()->mass(), 5.0f) << "with the scene's change to it";
  EXPECT_EQ(world_->activeScene().objects().end(),
            std::find_if(world_->activeScene().objects().begin(), world_->activeScene().objects().end(),
                         [&](const auto& o) { return o.get() == old; }))
      << "the old copy is gone";
  // Spawned copies run on; the field that names the template names the new one.
  EXPECT_EQ(ColorOf(spawned), Color(0.55f, 0.38f, 0.2f));
  const GameObject* now = FindObjectOfType<DestructibleObject>()->FracturedObject;
  ASSERT_TRUE(now);
  EXPECT_NE(now, tmpl);
  EXPECT_EQ(ColorOf(const_cast<GameObject*>(now)), Color(0.1f, 0.2f, 0.9f));
  EXPECT_EQ(ColorOf(Instantiate(now, Vector3(14, 0.5f, 10), Quaternion::identity())), Color(0.1f, 0.2f, 0.9f))
      << "the next spawn is a copy of the new template";
  Frames(30);
  EXPECT_LT(Vector3::Distance(Find("Crates/Crate")->transform()->position(), Vector3(-3, 1.0f, 3)), 0.1f)
      << "the taller crate settles on the ground";

  // A broken template: the copies keep the last good one.
  Edit("prefabs/Crate.json", R"("mass": 20)", R"("mass": "heavy")");
  EXPECT_FALSE(hot_->Reload("prefabs/Crate.json"));
  EXPECT_EQ(Find("Crates/Crate"), crate);
  ASSERT_EQ(hot_->problems().size(), 1u);
  EXPECT_NE(hot_->problems()[0].message.find("Crate.json"), std::string::npos) << hot_->problems()[0].message;
}

TEST_F(HotReloadTest, SavedBindingsSoundsAndPicturesReachWhatUsesThem) {
  Frames(2);
  auto* source = Find("Speaker")->GetComponent<AudioSource>();
  const AudioClip* oldClip = source->clip.get();
  ASSERT_TRUE(oldClip);
  Image* crosshair = nullptr;
  for (const auto& go : world_->activeScene().objects())
    if (auto* img = go->GetComponent<Image>();
        img && img->sprite && img->sprite->name() == "ui/crosshair.png")
      crosshair = img;
  ASSERT_TRUE(crosshair);
  const Sprite* oldSprite = crosshair->sprite.get();  // freed by the reload: compared, never read
  const int oldWidth = oldSprite->width();
  const Sprite* released = nullptr;
  hot_->onSpriteReplaced = [&](const Sprite& s) { released = &s; };

  // Another sound and another picture saved over the ones in use.
  fs::copy_file(assets_ / "sounds/footstep_grass_1.wav", assets_ / "sounds/crash_thump.wav",
                fs::copy_options::overwrite_existing);
  ASSERT_TRUE(hot_->Reload("sounds/crash_thump.wav"));
  EXPECT_NE(source->clip.get(), oldClip);
  std::string error;
  auto step = AudioClip::Load((assets_ / "sounds/footstep_grass_1.wav").string(), error);
  ASSERT_TRUE(step) << error;
  EXPECT_EQ(source->clip->samples(), step->samples()) << "the new sound";
  std::string png;
  for (const auto& e : fs::directory_iterator(assets_ / "ui"))
    if (e.path().extension() == ".png" && e.path().filename() != "crosshair.png" &&
        Sprite::Load(e.path().string(), error)->width() != oldWidth)
      png = e.path().string();
  ASSERT_FALSE(png.empty());
  fs::copy_file(png, assets_ / "ui/crosshair.png", fs::copy_options::overwrite_existing);
  ASSERT_TRUE(hot_->Reload("ui/crosshair.png"));
  EXPECT_EQ(released, oldSprite) << "the window lets go of the old texture";
  EXPECT_NE(crosshair->sprite.get(), oldSprite);
  EXPECT_NE(crosshair->sprite->width(), oldWidth);

  // A binding changed: Jump on J instead of the space bar.
  Edit("input.json", R"("name": "Jump", "positive": ["Space")", R"("name": "Jump", "positive": ["J")");
  ASSERT_TRUE(hot_->Reload("input.json"));
  Pad().SetKey(KeyCode::J, true);
  Frames(1);
  EXPECT_TRUE(Input::GetButton("Jump"));
  Pad().SetKey(KeyCode::J, false);
  Pad().SetKey(KeyCode::Space, true);
  Frames(1);
  EXPECT_FALSE(Input::GetButton("Jump")) << "the space bar no longer jumps";
  Pad().SetKey(KeyCode::Space, false);

  // A damaged bindings file keeps the ones in use.
  Edit("input.json", R"("name": "Jump", "positive": ["J")", R"("name": "Jump", "positive": ["NoSuchKey")");
  EXPECT_FALSE(hot_->Reload("input.json"));
  Pad().SetKey(KeyCode::J, true);
  Frames(1);
  EXPECT_TRUE(Input::GetButton("Jump")) << "J still jumps";
  ASSERT_EQ(hot_->problems().size(), 1u);
  EXPECT_NE(hot_->problems()[0].message.find("NoSuchKey"), std::string::npos) << hot_->problems()[0].message;
}

}  // namespace
}  // namespace vesk::test
