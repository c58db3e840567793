// The aiming view of every weapon the character can hold, played in-process from the Playground's
// range table: over the shoulder the camera keeps clear of the arms with the character to the left
// of the crosshair; through the bolt-action rifle's scope the rifle, its muzzle flash and the arms
// are hidden and nothing of the character shows, and they come back when the scope comes down.
// Drawn headless, the scope stays round at 16:9 and at a phone's 19.5:9, black on both sides.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/script.h"
#include "app/script_player.h"
#include "app/session.h"
#include "camera/cam_pivot_controller.h"
#include "combat/weapon.h"
#include "platform/animation/animator.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/renderer.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "platform/math/mathf.h"
#include "player/third_person_controller.h"
#include "support/temp_dir.h"

namespace vesk::test {
namespace {

constexpr double kDt = 1.0 / 60.0;

// The character's arm bones, shoulder to hand.
constexpr HumanBodyBones kArmBones[] = {HumanBodyBones::LeftUpperArm,  HumanBodyBones::LeftLowerArm,
                                        HumanBodyBones::LeftHand,      HumanBodyBones::RightUpperArm,
                                        HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand};

void Renderers(Transform* t, std::vector<MeshRenderer*>& out) {
  if (!t) return;
  if (auto* r = t->gameObject()->GetComponent<MeshRenderer>()) out.push_back(r);
  for (Transform* child : t->children()) Renderers(child, out);
}

bool Under(const Transform* t, const Transform* root) {
  for (; t; t = t->parent())
    if (t == root) return true;
  return false;
}

// Whether any of a renderer's mesh could show in the camera's view: false when all eight corners
// of its bounds lie behind the near plane or beyond one side of the view.
bool MayShow(const MeshRenderer& r, const Camera& cam) {
  const auto* filter = r.gameObject()->GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return false;
  const Mesh& m = *filter->sharedMesh;
  const float tanY = std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad), tanX = tanY * cam.aspect();
  int behind = 0, left = 0, right = 0, below = 0, above = 0;
  for (int i = 0; i < 8; ++i) {
    const Vector3 local((i & 1) ? m.boundsMax.x : m.boundsMin.x, (i & 2) ? m.boundsMax.y : m.boundsMin.y,
                        (i & 4) ? m.boundsMax.z : m.boundsMin.z);
    const Vector3 v = cam.transform()->InverseTransformPoint(r.transform()->TransformPoint(local));
    behind += v.z < cam.nearClipPlane;
    left += v.x < -v.z * tanX;
    right += v.x > v.z * tanX;
    below += v.y < -v.z * tanY;
    above += v.y > v.z * tanY;
  }
  return behind < 8 && left < 8 && right < 8 && below < 8 && above < 8;
}

// What the aiming views of one weapon showed over the frames it was aimed.
struct AimedWeapon {
  int frames = 0;
  float closestArm = 1e9f;      // metres from the camera to the nearest arm bone
  float rightmostHips = -1e9f;  // the hips along the camera's right axis, metres
  float reach = 0;              // the near plane's reach in those frames
  int scopedFrames = 0, flashFrames = 0;
  std::vector<std::string> shownInScope;  // renderers that were drawn in the view through the scope
};

class AimingView : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.scene = "Playground";
    options_.assets = VESK_SOURCE_DIR "/assets";
    options_.prefs = (dir_.path() / "prefs.json").string();
    options_.seed = 3;
    ASSERT_EQ(session_.SetUpEngine(), 0);
    std::string error;
    ASSERT_TRUE(Script::Load(VESK_SOURCE_DIR "/tests/app/data/scripts/aim_every_weapon.json", script_, error))
        << error;
    ASSERT_EQ(session_.ResolveScene(), 0);
    World& world = session_.Begin();
    auto owned = std::make_unique<ScriptedInputDevice>();
    device_ = owned.get();
    world.GetSubsystem<InputSystem>()->SetDevice(std::move(owned));
    ASSERT_EQ(session_.LoadScene(), 0);
    player_ = std::make_unique<ScriptPlayer>(script_, kDt, kFrames, *device_);
  }

  static constexpr long kFrames = 1080;  // the script's 18 s
  TempDir dir_{"aiming-view"};
  SessionOptions options_;
  Session session_{"run", options_};
  Script script_;
  ScriptedInputDevice* device_ = nullptr;
  std::unique_ptr<ScriptPlayer> player_;
};

TEST_F(AimingView, EveryWeaponsAimKeepsTheCharacterOutOfTheWayAndTheScopeHidesTheRifleAndArms) {
  World& world = session_.world();
  std::map<std::string, AimedWeapon> seen;
  int hiddenWhileDown = 0;
  for (long frame = 0; frame < kFrames; ++frame) {
    player_->ApplyDue(frame, world);
    const long frameNumber = Time::frameCount();
    world.Tick(static_cast<float>(kDt));
    session_.EndFrame(frameNumber);

    auto* player = FindObjectOfType<ThirdPersonController>();
    auto* rig = FindObjectOfType<CamPivotController>();
    ASSERT_TRUE(player && rig && rig->mCamera && player->anim);
    const Camera& cam = *rig->mCamera;
    const Animator& body = *player->anim;
    std::vector<MeshRenderer*> all;
    Renderers(player->transform(), all);
    const Weapon* weapon = player->WeaponInUse;
    const bool scoped = player->IsAiming && weapon && weapon->LooksThroughScope();
    if (!scoped) {
      // Down (or never up): everything of the character and its weapons is drawn as authored.
      for (const MeshRenderer* r : all) hiddenWhileDown += !r->enabled();
    }
    if (!player->IsAiming || !weapon || weapon->AimMode == WeaponAimMode::None) continue;

    AimedWeapon& a = seen[weapon->WeaponName];
    ++a.frames;
    const Transform* view = cam.transform();
    a.reach = CamPivotController::NearPlaneReach(cam);
    for (HumanBodyBones b : kArmBones)
      if (const Transform* bone = body.GetBoneTransform(b))
        a.closestArm = std::min(a.closestArm, (bone->position() - view->position()).magnitude());
    const Vector3 hips = body.GetBoneTransform(HumanBodyBones::Hips)->position();
    a.rightmostHips = std::max(a.rightmostHips, Vector3::Dot(view->right(), hips - view->position()));
    if (!scoped) continue;

    ++a.scopedFrames;
    const Transform* held = weapon->transform();
    for (const Transform* child : held->children())
      if (child->gameObject()->name().rfind("Muzzle Flash", 0) == 0) ++a.flashFrames;
    for (const MeshRenderer* r : all) {
      const Transform* t = r->transform();
      const bool arm = Under(t, body.GetBoneTransform(HumanBodyBones::LeftUpperArm)) ||
                       Under(t, body.GetBoneTransform(HumanBodyBones::RightUpperArm));
      if (Under(t, held) || arm) {
        if (r->enabled()) a.shownInScope.push_back(r->gameObject()->name() + " (not hidden)");
      } else if (r->enabled() && r->gameObject()->activeInHierarchy() && MayShow(*r, cam)) {
        a.shownInScope.push_back(r->gameObject()->name());
      }
    }
  }

  ASSERT_EQ(seen.size(), 4u) << "each of the four weapons was aimed";
  for (const auto& [name, a] : seen) {
    SCOPED_TRACE(name);
    EXPECT_GT(a.frames, 60) << "aimed for over a second";
    EXPECT_LT(a.rightmostHips, 0.0f) << "the character is not left of the crosshair";
    if (a.scopedFrames == 0) {
      // Over the shoulder no arm comes within the near plane's reach: the forearm does not fill
      // the screen.
      EXPECT_GT(a.closestArm, a.reach) << "an arm bone inside the near plane's reach";
    } else {
      EXPECT_EQ(a.scopedFrames, a.frames) << "the scope is up whenever this weapon is aimed";
      EXPECT_GT(a.flashFrames, 0) << "a shot fired through the scope";
      EXPECT_TRUE(a.shownInScope.empty()) << "drawn in the scope's view: " << a.shownInScope.front();
    }
  }
  EXPECT_EQ(seen["Bolt-Action Rifle"].scopedFrames, seen["Bolt-Action Rifle"].frames);
  EXPECT_EQ(hiddenWhileDown, 0) << "renderers left hidden after the scope came down";
}

// The headless picture after the bolt-action rifle's scope has come up (the range script): the
// lens measured from the pixels is a circle as wide as it is high, centred, with black beside it.
struct ScopeShot {
  const char* name;
  int width, height;
};

class ScopePicture : public ::testing::TestWithParam<ScopeShot> {};

TEST_P(ScopePicture, TheLensIsRoundCentredAndBlackAtTheSides) {
  const ScopeShot& s = GetParam();
  TempDir dir{std::string("scope-") + s.name};
  const std::string prefs = (dir.path() / "prefs.json").string(), shot = (dir.path() / "shot.png").string();
  std::ofstream(prefs) << "{\"SLanguage\": 1, \"Lang\": 1, \"screenresolutionWid\": " << s.width
                       << ", \"screenresolutionHi\": " << s.height << "}";
  const std::string cmd =
      "cd '" + std::string(VESK_SOURCE_DIR) + "' && '" + std::string(VESK_EXE) +
      "' run Playground --script assets/scripts/range.json --seconds 21.9 --screenshot '" + shot +
      "' --prefs '" + prefs + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  ASSERT_EQ(w, s.width);
  ASSERT_EQ(h, s.height);
  auto black = [&](int x, int y) {
    const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
    return p[0] < 6 && p[1] < 6 && p[2] < 6;
  };
  // From the middle outward to the first long run of black, or black up to the screen's edge: the
  // lens's edge (its rim included). The lines are taken a little off the cross hairs.
  const int run = 24, off = h / 60;
  auto edge = [&](int x, int y, int dx, int dy) {
    for (;; x += dx, y += dy) {
      if (x < 0 || y < 0 || x >= w || y >= h) return dx ? x : y;
      bool all = true;
      for (int k = 0; k < run && all; ++k) {
        const int xx = x + dx * k, yy = y + dy * k;
        all = xx < 0 || yy < 0 || xx >= w || yy >= h || black(xx, yy);
      }
      if (all) return dx ? x : y;
    }
  };
  const int cx = w / 2, cy = h / 2;
  const int left = edge(cx, cy + off, -1, 0), right = edge(cx, cy + off, 1, 0);
  const int top = edge(cx + off, cy, 0, -1), bottom = edge(cx + off, cy, 0, 1);
  const int across = right - left, down = bottom - top;
  const bool sidesBlack =
      black(2, cy) && black(w - 3, cy) && black(w / 8, h / 4) && black(w - w / 8, h * 3 / 4);
  stbi_image_free(px);
  std::printf("%s: lens %d px across, %d px high, from x %d to %d, y %d to %d\n", s.name, across, down, left,
              right, top, bottom);
  EXPECT_NEAR(static_cast<double>(across) / down, 1.0, 0.03) << "the scope is not round";
  EXPECT_GT(down, h * 0.85) << "the lens fills the screen's height";
  EXPECT_NEAR((left + right) / 2.0, w / 2.0, w * 0.01) << "the lens is off centre across";
  EXPECT_NEAR((top + bottom) / 2.0, h / 2.0, h * 0.01) << "the lens is off centre up and down";
  EXPECT_TRUE(sidesBlack) << "the screen beside the lens is not black";
}

INSTANTIATE_TEST_SUITE_P(Ratios, ScopePicture,
                         ::testing::Values(ScopeShot{"16x9", 1280, 720}, ScopeShot{"19x9", 2340, 1080}),
                         [](const ::testing::TestParamInfo<ScopeShot>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace vesk::test
