// Pointer delivery: who gets presses, releases, clicks and drags when
// elements overlap, across canvases, and as objects change under a press.
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "platform/ui/begin_drag_handler.h"
#include "platform/ui/button.h"
#include "platform/ui/drag_handler.h"
#include "platform/ui/end_drag_handler.h"
#include "platform/ui/pointer_click_handler.h"
#include "platform/ui/pointer_down_handler.h"
#include "platform/ui/pointer_enter_handler.h"
#include "platform/ui/pointer_exit_handler.h"
#include "platform/ui/pointer_up_handler.h"
#include "ui_fixture.h"

namespace vesk::test {

// Writes every event it gets into one shared journal, as "Object:event".
class PointerRecorder : public Behaviour,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler,
                        public IPointerEnterHandler,
                        public IPointerExitHandler {
  VESK_COMPONENT(PointerRecorder, Behaviour)

 public:
  // One static list for all recorders, so a test can check the order of events between different
  // objects. It outlives each test, which is why the fixture's constructor empties it.
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
  }
  void OnPointerDown(PointerEventData& e) override { Log(e, "down"); }
  void OnPointerUp(PointerEventData& e) override { Log(e, "up"); }
  void OnPointerClick(PointerEventData& e) override { Log(e, "click"); }
  void OnBeginDrag(PointerEventData& e) override { Log(e, "begin"); }
  void OnDrag(PointerEventData& e) override {
    Log(e, "drag");
    // Summed over all drag events, so a test can check the total movement delivered however it was
    // split into events.
    dragDelta += e.delta;
  }
  void OnEndDrag(PointerEventData& e) override { Log(e, "end"); }
  void OnPointerEnter(PointerEventData& e) override { Log(e, "enter"); }
  void OnPointerExit(PointerEventData& e) override { Log(e, "exit"); }

  // A copy of the latest event of any kind, overwritten by the next one; tests read it after the
  // handler has returned.
  PointerEventData last;
  Vector2 dragDelta;
  // Samples `pressed` each time Update runs. It is true only if the press had already arrived when
  // Update last ran, which is how tests tell that delivery comes before Update in a frame.
  bool pressedSeenInUpdate = false;
  bool pressed = false;
  void Update() override { pressedSeenInUpdate = pressed; }

 private:
  // Every handler ends up here. A press or release also flips `pressed`, while clicks, drags and
  // hovers leave it alone, so it tells whether the object currently counts as held.
  void Log(PointerEventData& e, const char* what) {
    last = e;
    if (std::string(what) == "down") pressed = true;
    if (std::string(what) == "up") pressed = false;
    Journal().push_back(name() + ":" + what);
  }
};
VESK_REGISTER(PointerRecorder)

// A behaviour that only counts by-name calls, for button bindings.
class ClickTarget : public Behaviour {
  VESK_COMPONENT(ClickTarget, Behaviour)

 public:
  // Registers both methods under their names, so that a ButtonCall holding only strings can find
  // them. A method left out here could not be called by name through this table.
  static void Reflect(TypeBuilder<ClickTarget>& t) {
    t.Method(VESK_MEMBER(ClickTarget, ChangeGripMode)).Method(VESK_MEMBER(ClickTarget, SetQuality));
  }
  void ChangeGripMode() { ++toggles; }
  void SetQuality(int index) { quality = index; }
  int toggles = 0;
  // Starts at a value the test never passes, so a call that did not arrive differs from one that
  // did.
  int quality = -1;
};
VESK_REGISTER(ClickTarget)

namespace {

class PointerEventsTest : public UIFixture {
 protected:
  PointerEventsTest() { PointerRecorder::Journal().clear(); }

  /// An image that records pointer events, lower-left at `pos`.
  PointerRecorder* Recorded(const std::string& name, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
    return MakeImage(name, pos, size, parent)->gameObject()->AddComponent<PointerRecorder>();
  }
  /// The journal without hover events.
  static std::vector<std::string> Presses() {
    std::vector<std::string> out;
    // The colon is part of the search, so an object's own name containing "enter" or "exit" does
    // not drop its other events.
    for (const auto& s : PointerRecorder::Journal())
      if (s.find(":enter") == std::string::npos && s.find(":exit") == std::string::npos) out.push_back(s);
    return out;
  }
  using Lines = std::vector<std::string>;
};

// Below spans 100 to 300 and Above 200 to 400 on both axes, so (250, 250) lies in both and only
// the stacking order decides.
TEST_F(PointerEventsTest, PressGoesToTopmostOverlappingElementAndReleaseFollowsIt) {
  Recorded("Below", {100, 100}, {200, 200});
  PointerRecorder* above = Recorded("Above", {200, 200}, {200, 200});  // later sibling: on top

  Down({250, 250});
  Step();
  EXPECT_EQ(Presses(), (Lines{"Above:down"}));
  // The id is -1 when Down is given none; touches elsewhere in these tests use 0 and 1.
  EXPECT_EQ(above->last.pointerId, -1);
  EXPECT_EQ(above->last.position, Vector2(250, 250));
  EXPECT_EQ(above->last.pressPosition, Vector2(250, 250));
  EXPECT_EQ(above->last.pressEventCamera, nullptr);
  EXPECT_EQ(above->last.pointerPress.get(), above->gameObject());

  // Released over the element below: the release (and the drag there) still go to the
  // pressed one, and it is no click.
  Up({150, 150});
  Step();
  // The pointer jumped 100 units on each axis between press and release, so the drag begins and
  // moves once before the release is delivered. The end of the drag comes after the release.
  EXPECT_EQ(Presses(), (Lines{"Above:down", "Above:begin", "Above:drag", "Above:up", "Above:end"}));

  PointerRecorder::Journal().clear();
  // (150, 150) is outside Above, which starts at 200. Moving one unit on each axis before the
  // release still counts as a click.
  Down({150, 150});
  Up({151, 151});
  Step();
  EXPECT_EQ(Presses(), (Lines{"Below:down", "Below:up", "Below:click"}));
}

TEST_F(PointerEventsTest, DragFollowsThePressedElementOutsideItAndEndsOnRelease) {
  PointerRecorder* stick = Recorded("Stick", {100, 100}, {100, 100});
  Recorded("Other", {400, 100}, {100, 100});
  // Set explicitly because the moves below are chosen around it: 5 units from the press is too
  // short, 20 is enough.
  ui().dragThreshold = 10;

  Down({150, 150});
  Step();
  MoveTo({155, 150});  // under the threshold: no drag yet
  Step();
  MoveTo({170, 150});
  Step();
  MoveTo({450, 150});  // over the other element
  Step();
  Up({460, 150});
  Step();
  // Three drags: the moves to 170 and 450, and the last stretch to 460 that arrives with the
  // release. Other gets nothing although the pointer is over it, and there is no click after a
  // drag.
  EXPECT_EQ(Presses(), (Lines{"Stick:down", "Stick:begin", "Stick:drag", "Stick:drag", "Stick:drag",
                              "Stick:up", "Stick:end"}));
  // Counting starts at 155, not at the press: the first 5 units were spent below the threshold.
  // The three drags bring 15 + 280 + 10 = 305.
  EXPECT_EQ(stick->dragDelta, Vector2(460 - 155, 0));
  EXPECT_EQ(stick->last.pressPosition, Vector2(150, 150));
}

TEST_F(PointerEventsTest, PressInSameFrameAsReleaseDeliversBothInOrderBeforeUpdate) {
  PointerRecorder* button = Recorded("Button", {0, 0}, {100, 100});
  Down({50, 50});
  Step();
  EXPECT_TRUE(button->pressedSeenInUpdate) << "UI delivery runs before Update in the same frame";
  // One release and a whole second press are queued for a single step. None may be merged or lost,
  // although the button is up both before and after the second press.
  Up({50, 50});
  Down({60, 60});
  Up({60, 60});
  Step();
  EXPECT_EQ(Presses(),
            (Lines{"Button:down", "Button:up", "Button:click", "Button:down", "Button:up", "Button:click"}));
  // The last release also came before Update, so the short second press is never visible there;
  // only the handlers saw it.
  EXPECT_FALSE(button->pressedSeenInUpdate);
  EXPECT_EQ(button->last.clickCount, 2) << "a second press 1/60 s after the first is a double click";
}

// The icon covers 10 to 60 on both axes and has no handler, so events on it climb to the panel,
// its parent.
TEST_F(PointerEventsTest, EventGoesToNearestHandlerAboveTheHitGraphic) {
  GameObject* panel = MakeRect("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {300, 300}, {0, 0});
  panel->AddComponent<PointerRecorder>();  // handler, but no graphic of its own
  Image* icon = MakeImage("Icon", {10, 10}, {50, 50}, panel->transform());
  Down({20, 20});
  Up({20, 20});
  Step();
  EXPECT_EQ(Presses(), (Lines{"Panel:down", "Panel:up", "Panel:click"}));

  // The panel itself is not hit where it has no graphic.
  PointerRecorder::Journal().clear();
  // Inside the panel's 300 by 300 rectangle but clear of the icon, so there is no graphic to hit.
  Down({200, 200});
  Up({200, 200});
  Step();
  EXPECT_TRUE(Presses().empty());

  // A graphic that is not a raycast target lets the pointer through.
  icon->raycastTarget = false;
  Image* below = MakeImage("Below", {0, 0}, {100, 100});
  // The canvas children are the panel and then Below. Left as the later sibling, Below would be on
  // top and get the press anyway, proving nothing about raycastTarget.
  canvas->transform()->GetChild(1)->SetSiblingIndex(0);  // put "Below" under the panel
  below->gameObject()->AddComponent<PointerRecorder>();
  Down({20, 20});
  Step();
  EXPECT_EQ(Presses(), (Lines{"Below:down"}));
}

// The overlay is the later sibling, so it is hit first. Neither it nor its parent has a handler,
// and the search climbs parents only; it does not fall through to the button. The pointer still
// counts as over the UI.
TEST_F(PointerEventsTest, TopmostGraphicWithoutHandlerBlocksElementsBelow) {
  Recorded("Button", {0, 0}, {100, 100});
  MakeImage("Overlay", {0, 0}, {1280, 720});
  Down({50, 50});
  Step();
  EXPECT_TRUE(Presses().empty());
  EXPECT_TRUE(ui().IsPointerOverGameObject(-1));
}

// Two ways to drop out of hit testing: the whole object inactive, or just its Image disabled while
// the recorder stays on. In both, Below receives the complete press, release and click.
TEST_F(PointerEventsTest, InactiveAndDisabledElementsAreNotHit) {
  Recorded("Below", {0, 0}, {100, 100});
  PointerRecorder* above = Recorded("Above", {0, 0}, {100, 100});
  above->gameObject()->SetActive(false);
  Down({50, 50});
  Up({50, 50});
  Step();
  above->gameObject()->SetActive(true);
  above->GetComponent<Image>()->SetEnabled(false);
  Down({50, 50});
  Up({50, 50});
  Step();
  EXPECT_EQ(Presses(),
            (Lines{"Below:down", "Below:up", "Below:click", "Below:down", "Below:up", "Below:click"}));
}

// The canvases have orders 5, -1 and 0 and are filled in neither rising nor falling order, so a
// result based on creation would differ.
TEST_F(PointerEventsTest, HigherSortingOrderCanvasIsOnTopWhateverItsCreationOrder) {
  Canvas* top = MakeCanvas("Top", 5);
  Recorded("OnTop", {0, 0}, {100, 100}, top->transform());
  Canvas* low = MakeCanvas("Low", -1);
  Recorded("Lowest", {0, 0}, {100, 100}, low->transform());
  Recorded("Middle", {0, 0}, {100, 100});  // default canvas, order 0
  Down({50, 50});
  Step();
  EXPECT_EQ(Presses(), (Lines{"OnTop:down"}));
  // All hits come back topmost first, including those hidden under another canvas.
  const auto hits = ui().RaycastAll({50, 50});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[1]->name(), "Middle");
  EXPECT_EQ(hits[2]->name(), "Lowest");
}

TEST_F(PointerEventsTest, TwoTouchesPressTwoButtonsIndependently) {
  PointerRecorder* left = Recorded("Left", {0, 0}, {100, 100});
  PointerRecorder* right = Recorded("Right", {1000, 0}, {100, 100});
  Down({50, 50}, 0);
  Down({1050, 50}, 1);
  Step();
  // Lifting touch 0 must release only the element that touch pressed; touch 1 stays down on the
  // right until its own release.
  Up({50, 50}, 0);
  Step();
  EXPECT_FALSE(left->pressed);
  EXPECT_TRUE(right->pressed);
  EXPECT_EQ(right->last.pointerId, 1);
  Up({1050, 50}, 1);
  Step();
  EXPECT_FALSE(right->pressed);
}

// Covers an object switched off and one destroyed between press and release. Each journal must end
// at the press, with no release, click or drag.
TEST_F(PointerEventsTest, PressedObjectThatGoesAwayGetsNoRelease) {
  PointerRecorder* a = Recorded("A", {0, 0}, {100, 100});
  Down({50, 50});
  Step();
  a->gameObject()->SetActive(false);
  Up({50, 50});
  Step();
  EXPECT_EQ(Presses(), (Lines{"A:down"}));

  PointerRecorder* b = Recorded("B", {200, 0}, {100, 100});
  Down({250, 50});
  Step();
  Destroy(b->gameObject());
  // This step lets the destruction take effect before the pointer moves. From here on the test
  // reads only the journal and not `b`, which may no longer point to a live component.
  Step();
  MoveTo({260, 50});
  Up({260, 50});
  Step();  // no crash, nothing delivered to the destroyed object
  EXPECT_EQ(Presses(), (Lines{"A:down", "B:down"}));
}

// The panel has no graphic and is entered only through its child. Both enter and exit run from the
// inner object outwards.
TEST_F(PointerEventsTest, MouseHoverEntersAndExitsTheChain) {
  GameObject* panel = MakeRect("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {300, 300}, {0, 0});
  panel->AddComponent<PointerRecorder>();
  Recorded("Icon", {10, 10}, {50, 50}, panel->transform());
  MoveTo({20, 20});
  Step();
  MoveTo({500, 500});
  Step();
  EXPECT_EQ(PointerRecorder::Journal(), (Lines{"Icon:enter", "Panel:enter", "Icon:exit", "Panel:exit"}));
}

TEST_F(PointerEventsTest, ButtonRunsItsByNameCallsOnClick) {
  GameObject* panel = scene().CreateGameObject("CarPanel");
  auto* target = panel->AddComponent<ClickTarget>();
  Image* img = MakeImage("GripButton", {0, 0}, {100, 100});
  auto* button = img->gameObject()->AddComponent<Button>();
  // The fields are target object, component type, method and argument. With an empty type the
  // method is found by its name alone; in the next call the text "2" reaches SetQuality as the
  // integer 2.
  button->onClick.push_back(ButtonCall{panel, "", "ChangeGripMode", ""});
  button->onClick.push_back(ButtonCall{panel, "ClickTarget", "SetQuality", "2"});
  int listened = 0;
  button->AddListener([&] { ++listened; });

  Down({50, 50});
  Up({50, 50});
  Step();
  EXPECT_EQ(target->toggles, 1);
  EXPECT_EQ(target->quality, 2);
  EXPECT_EQ(listened, 1);

  // A button that is not interactable ignores the click entirely, so the count stays at 1.
  button->interactable = false;
  Down({50, 50});
  Up({50, 50});
  Step();
  EXPECT_EQ(target->toggles, 1);

  // The capture opens before the click so that it catches the message. A binding to an unknown
  // method logs one error naming it, and the program goes on.
  LogCapture log;
  button->interactable = true;
  button->onClick = {ButtonCall{panel, "", "NoSuchMethod", ""}};
  button->Click();
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("NoSuchMethod"));
}

TEST_F(PointerEventsTest, TouchesFromTheInputDevicesReachTheElements) {
  PointerRecorder* button = Recorded("JumpButton", {0, 0}, {100, 100});
  ScriptedInputDevice* device = world.GetSubsystem<InputSystem>()->scripted();
  ASSERT_NE(device, nullptr);
  // Goes in at the device rather than through the fixture's Down, so the whole path is tested:
  // input is read, the UI delivers the press, and Update sees it, all within one step.
  device->SetPointer(0, PointerPhase::Down, 50, 50);
  Step();
  EXPECT_TRUE(button->pressedSeenInUpdate);
  EXPECT_EQ(button->last.pointerId, 0);
  device->SetPointer(0, PointerPhase::Up, 50, 50);
  Step();
  EXPECT_EQ(Presses(), (Lines{"JumpButton:down", "JumpButton:up", "JumpButton:click"}));
}

}  // namespace
}  // namespace vesk::test
