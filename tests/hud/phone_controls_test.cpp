// The phone controls of every shipped scene as a phone player meets them, at 16:9, at a
// current phone's 19.5:9 and at a tablet's 4:3, in either language: each control on screen,
// off the middle of the view (the crosshair and the character; a control may sit at the top or
// bottom centre, as the pause button does), at its thumb's side, big enough for a thumb, clear
// of every other control and gauge shown with it, and pressed by a finger on its centre. The
// states are those in which the most controls show at once: on foot with a weapon in hand, a
// weapon to pick up and a vehicle near, at the helicopter's door (where its Board button shows);
// driving; flying the helicopter. Then every control says what it does in the chosen language,
// and three thumbs play at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"
#include "player/button_virtual.h"
#include "player/joystick_virtual.h"
#include "player/touchfield.h"
#include "player/vesk_input.h"
#include "support/game_fixture.h"
#include "support/shipped_assets.h"
#include "vehicles/helicopter_trigger_enter.h"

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

// A shipped scene in phone mode, as `--mobile` starts it, on a screen of the given size.
class PhoneScene : public GameFixture {
 protected:
  void Open(const char* name, Aspect a, bool english) {
    ASSERT_TRUE(project.loaded) << project.error;
    Assets::SetRoot(VESK_SOURCE_DIR "/assets");
    Screen::SetDisplaySize(a.width, a.height);
    Screen::SetResolution(a.width, a.height);
    Prefs::SetInt("SLanguage", 1);  // no language chooser over the view
    if (english) Prefs::SetInt("Lang", 1);
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(name, &error)) << error;
    // As `--mobile` does: before anything starts.
    for (auto* h : FindObjectsOfType<GameManagerAndUI>(true)) h->IsMobile = true;
    Simulate(2);  // past the panels' first tenth of a second and the Hub's loading screen
    ASSERT_EQ(Screen::width(), a.width);
    hud_ = FindObjectsOfType<GameManagerAndUI>(true).front();
    StandAtTheHelicoptersDoor();
  }

  /// Where the helicopter's Board button shows, if the scene has a helicopter: at its door (the
  /// exit spot lies in the boarding area).
  void StandAtTheHelicoptersDoor() {
    auto* door = FindObjectOfType<HelicopterTriggerEnter>();
    if (!door) return;
    ASSERT_NE(door->ExitHeliPos.get(), nullptr);
    EXPECT_EQ(GameObject::Find("Board Button"), nullptr)
        << "shown where the scene starts, away from the door";
    ASSERT_NE(hud_->PlayerCharacter.get(), nullptr);
    GameObject* character = hud_->PlayerCharacter->gameObject();
    const Vector3 at = door->ExitHeliPos->position();
    character->transform()->SetPosition(at);
    if (auto* rb = character->GetComponent<Rigidbody>()) rb->SetPosition(at);
    Simulate(0.1f);
    ASSERT_TRUE(door->isStayTrigger);
    boardButton_ = GameObject::Find("Board Button");
    ASSERT_NE(boardButton_, nullptr) << "no Board button at the door";
  }

  /// Shows the vehicle gauge of that name, as driving or flying does.
  void ShowGauge(const char* name) {
    for (const auto& go : scene().objects())
      if (go->name() == name) go->SetActive(true);
  }

  /// The helicopter's own panel (inactive until boarding), or null.
  GameObject* HelicopterPanel() {
    for (const auto& go : scene().objects())
      if (go->name() == "Helicopter UI") return go.get();
    return nullptr;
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
    // The vehicle gauges shown in this state cover no control and keep off the middle.
    for (const auto& go : scene().objects()) {
      if (!Drawn(go.get()) || (go->name() != "Speedometer" && go->name() != "Altimeter")) continue;
      const Rect gauge = go->GetComponent<RectTransform>()->GetScreenRect();
      EXPECT_FALSE(gauge.Overlaps(middle)) << go->name() << " over the middle of the view";
      for (const Control& c : shown) EXPECT_FALSE(gauge.Overlaps(c.rect)) << go->name() << " over " << c.path;
    }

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
  GameObject* boardButton_ = nullptr;  // the helicopter's, shown at its door
};

// In either language: some panels lay out by the reading side.
class TouchLayoutTest : public PhoneScene,
                        public ::testing::WithParamInterface<std::tuple<const char*, Aspect, bool>> {
 protected:
  void SetUp() override { Open(std::get<0>(GetParam()), std::get<1>(GetParam()), std::get<2>(GetParam())); }
};

TEST_P(TouchLayoutTest, EveryControlIsOnScreenAtItsSideClearOfTheMiddleAndOfTheOthers) {
  ASSERT_NE(hud_, nullptr);
  ShowHudPanel(false);
  CheckLayout("on foot");
  if (boardButton_) {
    const auto shown = Shown();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const Control& c) {
      return c.object == boardButton_;
    })) << "the Board button is laid out with the on-foot controls";
  }
  ShowHudPanel(true);
  ShowGauge("Speedometer");
  CheckLayout("driving");
  // Flying: boarding hides the HUD and shows the helicopter's own panel.
  GameObject* heli = HelicopterPanel();
  if (heli) {
    hud_->gameObject()->SetActive(false);
    heli->SetActive(true);
    ShowGauge("Altimeter");
    CheckLayout("flying");
    EXPECT_GE(Shown().size(), 9u) << "the helicopter's eight controls and its exit";
  }
  EXPECT_EQ(std::string(std::get<0>(GetParam())) == "Airfield", heli != nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

std::string Name(const ::testing::TestParamInfo<std::tuple<const char*, Aspect, bool>>& info) {
  return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name +
         (std::get<2>(info.param) ? "_English" : "_Farsi");
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, TouchLayoutTest,
                         ::testing::Combine(::testing::ValuesIn(kScenes), ::testing::ValuesIn(kAspects),
                                            ::testing::Bool()),
                         Name);

// Arabic-script letters (Farsi is stored in its presentation forms) and Latin ones.
bool HasFarsiLetter(const std::string& utf8) {
  for (char32_t c : Utf8::Decode(utf8))
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
      return true;
  return false;
}
bool HasLatinLetter(const std::string& utf8) {
  return std::any_of(utf8.begin(), utf8.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

class TouchLabelTest : public PhoneScene,
                       public ::testing::WithParamInterface<std::tuple<const char*, bool>> {
 protected:
  void SetUp() override { Open(std::get<0>(GetParam()), kAspects[0], std::get<1>(GetParam())); }

  /// Every control now shown says what it does: an icon of its own, or a label in the language.
  void CheckLabels(const std::string& state) {
    SCOPED_TRACE(state);
    const bool english = std::get<1>(GetParam());
    int checked = 0;
    for (const Control& c : Shown()) {
      // The stick is told by its knob; the menus and the shell's pause sign are not the phone panels.
      if (c.object->GetComponent<JoystickVirtual>() || c.path.rfind("Menu/", 0) == 0 ||
          c.path.rfind("Shell/", 0) == 0)
        continue;
      SCOPED_TRACE(c.path);
      bool icon = false;
      std::string text;
      for (Graphic* g : c.object->GetComponentsInChildren<Graphic>()) {
        if (g->gameObject() == c.object) continue;  // the button's own face
        if (auto* image = dynamic_cast<Image*>(g)) icon = icon || image->sprite != nullptr;
        if (auto* label = dynamic_cast<Text*>(g)) text += label->text;
      }
      ++checked;
      if (icon) continue;
      ASSERT_FALSE(text.empty()) << "a blank button";
      if (english) {
        EXPECT_TRUE(HasLatinLetter(text) && !HasFarsiLetter(text)) << text;
      } else {
        EXPECT_TRUE(HasFarsiLetter(text) && !HasLatinLetter(text)) << text;
      }
    }
    EXPECT_GT(checked, 0);
  }
};

TEST_P(TouchLabelTest, EveryButtonOfEveryPanelSaysWhatItDoesInTheChosenLanguage) {
  ShowHudPanel(false);
  Step();  // labels shown for the first time start (and turn English) now
  ShowHudPanel(false);
  CheckLabels("on foot");
  ShowHudPanel(true);
  Step();
  ShowHudPanel(true);
  CheckLabels("driving");
  if (GameObject* heli = HelicopterPanel()) {
    hud_->gameObject()->SetActive(false);
    heli->SetActive(true);
    Step();
    CheckLabels("flying");
  }
}

std::string LabelName(const ::testing::TestParamInfo<std::tuple<const char*, bool>>& info) {
  return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_English" : "_Farsi");
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, TouchLabelTest,
                         ::testing::Combine(::testing::ValuesIn(kScenes), ::testing::Bool()), LabelName);

class ThreeThumbs : public PhoneScene {
 protected:
  void SetUp() override { Open("Playground", kAspects[0], false); }
  void Finger(int id, PointerPhase phase, Vector2 at) { script.SetPointer(id, phase, at.x, at.y); }
  static float Axis(VeskInput::Axis a) { return VeskInput::GetAxis(a); }
  static bool Held(VeskInput::Buttons b) { return VeskInput::GetButton(b); }
};

// Walking from the stick while a second thumb looks around and a third holds the fire button;
// lifting the look thumb leaves the others as they were; the stick thumb wandering into the
// look area keeps steering the stick and turns no camera.
TEST_F(ThreeThumbs, StickLookAndFireAtOnceEachFingerFollowedByItsId) {
  auto centre = [&](const char* name) {
    Transform* t = hud_->MobileButtonsPanel->transform()->Find(name);
    return t->gameObject()->GetComponent<RectTransform>()->GetScreenRect().center();
  };
  const Vector2 thumbStick = centre("Joystick"), fire = centre("ShotButton"), look(800, 560);
  auto* area = GameObject::Find("Touch")->GetComponent<Touchfield>();
  auto* joystick = FindObjectOfType<JoystickVirtual>();
  const Vector3 start = hud_->PlayerCharacter->transform()->position();

  Finger(3, PointerPhase::Down, thumbStick);
  Step();
  Finger(3, PointerPhase::Move, thumbStick + Vector2(0, 90));  // pushed away: forward
  Finger(7, PointerPhase::Down, look);
  Step();
  Finger(7, PointerPhase::Move, look + Vector2(50, 0));
  Finger(5, PointerPhase::Down, fire);
  Step();
  EXPECT_GT(Axis(VeskInput::Axis::MoveVertical), 0.8f);
  EXPECT_FLOAT_EQ(Axis(VeskInput::Axis::RotateHorizontal), 10.0f) << "50 pixels over five";
  EXPECT_TRUE(Held(VeskInput::Buttons::ShotButton));
  EXPECT_TRUE(VeskInput::GetButtonDown(VeskInput::Buttons::ShotButton));
  EXPECT_EQ(input.touches().size(), 3u);

  Finger(7, PointerPhase::Up, look + Vector2(50, 0));
  Step();
  EXPECT_FALSE(area->Pressed);
  EXPECT_EQ(Axis(VeskInput::Axis::RotateHorizontal), 0.0f);
  EXPECT_GT(Axis(VeskInput::Axis::MoveVertical), 0.8f) << "the stick thumb stays";
  EXPECT_TRUE(Held(VeskInput::Buttons::ShotButton)) << "the fire thumb stays";
  Simulate(1);
  EXPECT_GT((hud_->PlayerCharacter->transform()->position() - start).magnitude(), 1.0f) << "walked";

  // Up and to the right, well into the look area over the middle of the screen.
  Finger(3, PointerPhase::Move, Vector2(700, 420));
  Step();
  EXPECT_TRUE(joystick->IsPressed);
  EXPECT_FALSE(area->Pressed) << "the look area never had this finger";
  EXPECT_EQ(Axis(VeskInput::Axis::RotateHorizontal), 0.0f);
  const float h = Axis(VeskInput::Axis::MoveHorizontal), v = Axis(VeskInput::Axis::MoveVertical);
  EXPECT_GT(h, 0.5f);
  EXPECT_GT(v, 0.2f);
  EXPECT_NEAR(std::hypot(h, v), 1.0f, 1e-4f) << "held at full deflection";

  Finger(3, PointerPhase::Up, Vector2(700, 420));
  Step();
  EXPECT_EQ(Axis(VeskInput::Axis::MoveVertical), 0.0f);
  EXPECT_TRUE(Held(VeskInput::Buttons::ShotButton)) << "released only by its own finger";
  Finger(5, PointerPhase::Up, fire);
  Step();
  EXPECT_FALSE(Held(VeskInput::Buttons::ShotButton));
  EXPECT_TRUE(VeskInput::GetButtonUp(VeskInput::Buttons::ShotButton));
}

// The Hub's first start in phone mode: the touch labels are Farsi under the chooser; a tap on
// English turns them all English in that frame (those the language behaviour names and the
// others alike), and a tap on Farsi leaves them as they are.
TEST_F(GameFixture, ChoosingALanguageInTheHubTurnsEveryTouchLabelAtOnce) {
  ShippedProject project;
  ASSERT_TRUE(project.loaded) << project.error;
  Assets::SetRoot(VESK_SOURCE_DIR "/assets");
  for (bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Farsi");
    Prefs::DeleteAll();
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("Hub", &error)) << error;
    for (auto* h : FindObjectsOfType<GameManagerAndUI>(true)) h->IsMobile = true;
    Simulate(0.5f);
    auto label = [](const char* button) {
      Transform* t = GameObject::Find("HUD")->transform()->Find(
          std::string("All_UI/TouchControls/MobileUIPanel/MobileButtonsPanel/") + button + "/Label");
      return t->gameObject()->GetComponent<Text>()->text;
    };
    const std::string farsiJump = label("JumpButton"), farsiRun = label("RunButton");
    ASSERT_TRUE(HasFarsiLetter(farsiJump) && HasFarsiLetter(farsiRun));
    Transform* choice = GameObject::Find("Menu")->transform()->Find(english ? "LanguagePanel/EnglishButton"
                                                                            : "LanguagePanel/FarsiButton");
    ASSERT_NE(choice, nullptr);
    const Vector2 at = choice->gameObject()->GetComponent<RectTransform>()->GetScreenRect().center();
    ui().InjectPointer(1, PointerPhase::Down, at);
    Step();
    ui().InjectPointer(1, PointerPhase::Up, at);
    Step();
    EXPECT_EQ(label("JumpButton"), english ? "Jump" : farsiJump);
    EXPECT_EQ(label("RunButton"), english ? "Run" : farsiRun);
  }
}

}  // namespace
}  // namespace vesk::test
