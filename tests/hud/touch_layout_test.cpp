// The phone controls of every shipped scene as a phone player meets them, at 16:9, at a
// current phone's 19.5:9 and at a tablet's 4:3: each control on screen, in its side's half
// and off the middle of the view, big enough for a thumb, clear of every other control shown
// with it, and pressed by a finger on its centre (a control may sit at the top or bottom centre,
// as the pause button does, but never over the crosshair and the character). The states are those in which
// the most controls show at once: on foot with a weapon in hand, a weapon to pick up and a vehicle near;
// driving; flying the helicopter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "hud/game_manager_and_ui.h"
#include "platform/carkit/carkit_touch_button.h"
#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/heli/heli_control_button.h"
#include "platform/io/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "player/button_virtual.h"
#include "player/joystick_virtual.h"
#include "support/game_fixture.h"
#include "support/shipped_assets.h"

namespace vesk::test {
namespace {

struct Aspect {
  int width, height;
  const char* name;
};
const Aspect kAspects[] = {{1280, 720, "16x9"}, {2340, 1080, "19_5x9"}, {1024, 768, "4x3"}};
const char* const kScenes[] = {"Playground", "Hub", "Roads", "Garage", "Airfield"};

// The thumb-sized minimum, in units of the canvas laid out for 1280x720.
constexpr float kMinimumSize = 56;

enum class Side { Left, Right, Either };

// Where a player looks for each control: the stick and the steering under the left thumb, the
// action buttons and the pedals under the right one.
Side SideOf(const std::string& name) {
  for (const char* left : {"Joystick", "RightRunButton", "LeftButton", "RightButton", "Left", "Right",
                           "Forward", "Back", "Bank Left", "Bank Right"})
    if (name == left) return Side::Left;
  for (const char* right : {"ShotButton",
                            "JumpButton",
                            "CrouchButton",
                            "RollButton",
                            "RunButton",
                            "AimingButton",
                            "ReloadButton",
                            "WeaponButton",
                            "NextWeaponButton",
                            "PreviousWeaponButton",
                            "VehicleButton",
                            "ForwardButton",
                            "BackButton",
                            "BrakeButton",
                            "Gas",
                            "Brake",
                            "Handbrake",
                            "Up",
                            "Down",
                            "Turn Left",
                            "Turn Right"})
    if (name == right) return Side::Right;
  return Side::Either;
}

// Shown on screen: active, and under no switched-off canvas.
bool Drawn(const GameObject* go) {
  if (!go->activeInHierarchy()) return false;
  for (const Transform* t = go->transform(); t; t = t->parent())
    if (const auto* c = t->GetComponent<Canvas>(); c && !c->enabled()) return false;
  return true;
}

bool IsControl(const GameObject* go) {
  return go->GetComponent<ButtonVirtual>() || go->GetComponent<JoystickVirtual>() ||
         go->GetComponent<Button>() || go->GetComponent<CarkitTouchButton>() ||
         go->GetComponent<HeliControlButton>();
}

struct Control {
  GameObject* object;
  Rect rect;    // screen pixels
  float units;  // screen pixels per canvas unit
  std::string path;
};

std::string PathOf(const GameObject* go) {
  std::string path = go->name();
  for (const Transform* t = go->transform()->parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

class TouchLayoutTest : public GameFixture,
                        public ::testing::WithParamInterface<std::tuple<const char*, Aspect>> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(project.loaded) << project.error;
    Assets::SetRoot(VESK_SOURCE_DIR "/assets");
    const Aspect a = std::get<1>(GetParam());
    Screen::SetDisplaySize(a.width, a.height);
    Screen::SetResolution(a.width, a.height);
    Prefs::SetInt("SLanguage", 1);  // no language chooser over the view
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(std::get<0>(GetParam()), &error)) << error;
    // As `--mobile` does: before anything starts.
    for (auto* h : FindObjectsOfType<GameManagerAndUI>(true)) h->IsMobile = true;
    Simulate(2);  // past the panels' first tenth of a second and the Hub's loading screen
    ASSERT_EQ(Screen::width(), a.width);
    hud_ = FindObjectsOfType<GameManagerAndUI>(true).front();
  }

  std::vector<Control> Shown() {
    std::vector<Control> out;
    for (const auto& go : scene().objects()) {
      if (!IsControl(go.get()) || !Drawn(go.get())) continue;
      const auto* rt = go->GetComponent<RectTransform>();
      const Canvas* canvas = rt ? rt->canvas() : nullptr;
      if (!rt || !canvas) continue;
      out.push_back(
          {go.get(), rt->GetScreenRect(), canvas->rootCanvas()->effectiveScaleFactor(), PathOf(go.get())});
    }
    return out;
  }

  /// The on-foot panel with every button a state can show, or the driving panel.
  void ShowHudPanel(bool driving) {
    hud_->MobileButtonsPanel->SetActive(!driving);
    hud_->MobileButtonsDrivingPanel->SetActive(driving);
    for (GameObject* panel : {hud_->MobileButtonsPanel.get(), hud_->MobileButtonsDrivingPanel.get()})
      for (Transform* child : panel->transform()->children()) child->gameObject()->SetActive(true);
    if (Transform* vehicle = hud_->MobileUIPanel->transform()->Find("VehicleButton"))
      vehicle->gameObject()->SetActive(true);
  }

  void CheckLayout(const std::string& state) {
    SCOPED_TRACE(state);
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    const Rect middle = Rect::MinMaxRect(W / 3, H / 3, 2 * W / 3, 2 * H / 3);
    const std::vector<Control> shown = Shown();
    for (const Control& c : shown) {
      SCOPED_TRACE(c.path);
      const Rect& r = c.rect;
      EXPECT_GE(r.xMin(), 0);
      EXPECT_GE(r.yMin(), 0);
      EXPECT_LE(r.xMax(), W);
      EXPECT_LE(r.yMax(), H);
      // The menus' buttons are no thumb controls; they only have to stay clear of them.
      if (c.path.rfind("Menu/", 0) != 0) {
        EXPECT_GE(r.width / c.units, kMinimumSize - 0.01f);
        EXPECT_GE(r.height / c.units, kMinimumSize - 0.01f);
      }
      EXPECT_FALSE(r.Overlaps(middle)) << "over the middle of the view";
      const bool left = r.xMax() <= W / 2, right = r.xMin() >= W / 2;
      const Side side = SideOf(c.object->name());
      if (side == Side::Left) {
        EXPECT_TRUE(left) << "belongs under the left thumb";
      }
      if (side == Side::Right) {
        EXPECT_TRUE(right) << "belongs under the right thumb";
      }
      if (c.object->name() == "Joystick") {
        EXPECT_LE(r.yMax(), H / 2) << "the stick sits bottom-left";
      }
    }
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(shown[i].rect.Overlaps(shown[j].rect)) << shown[i].path << " and " << shown[j].path;

    // A finger on each centre presses that control (it is lifted off every control, so no
    // button's click runs and changes the screen under the next finger).
    int id = 40;
    for (const Control& c : shown) {
      ui().InjectPointer(id, PointerPhase::Down, c.rect.center());
      ui().DeliverUI();
      const PointerEventData* p = ui().GetPointer(id);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->pointerPress.get(), c.object) << c.path << " is not what a finger on its centre presses";
      if (auto* b = c.object->GetComponent<ButtonVirtual>()) {
        EXPECT_TRUE(b->IsPressed) << c.path;
      }
      ui().InjectPointer(id, PointerPhase::Up, Vector2(-100, -100));
      ui().DeliverUI();
      ++id;
    }
  }

  ShippedProject project;
  LogCapture log;
  GameManagerAndUI* hud_ = nullptr;
};

TEST_P(TouchLayoutTest, EveryControlIsOnScreenAtItsSideClearOfTheMiddleAndOfTheOthers) {
  ASSERT_NE(hud_, nullptr);
  ShowHudPanel(false);
  CheckLayout("on foot");
  ShowHudPanel(true);
  CheckLayout("driving");
  // Flying: boarding hides the HUD and shows the helicopter's own panel.
  GameObject* heli = nullptr;
  for (const auto& go : scene().objects())
    if (go->name() == "Helicopter UI") heli = go.get();
  if (heli) {
    hud_->gameObject()->SetActive(false);
    heli->SetActive(true);
    CheckLayout("flying");
    EXPECT_GE(Shown().size(), 9u) << "the helicopter's eight controls and its exit";
  }
  EXPECT_EQ(std::string(std::get<0>(GetParam())) == "Airfield", heli != nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

std::string Name(const ::testing::TestParamInfo<std::tuple<const char*, Aspect>>& info) {
  return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, TouchLayoutTest,
                         ::testing::Combine(::testing::ValuesIn(kScenes), ::testing::ValuesIn(kAspects)),
                         Name);

}  // namespace
}  // namespace vesk::test
