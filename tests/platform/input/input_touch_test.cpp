// Fingers from the script show in the touch list with their phases, and the
// frame's pointer transitions reach the UI in order, the mouse as pointer −1.
#include <gtest/gtest.h>

#include <vector>

#include "input_fixture.h"

namespace vesk {
namespace {

using InputTouchTest = test::InputFixture;

// Returns a copy of the current frame's events; the next Step replaces what it would read.
std::vector<PointerEvent> Events() {
  return Input::pointerEvents();
}

// The touch list sums a frame's movement, while the event list keeps each transition with its own
// delta.
TEST_F(InputTouchTest, FingerGoesThroughItsPhases) {
  script.SetPointer(0, PointerPhase::Down, 100, 200);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0), (Touch{0, TouchPhase::Began, Vector2(100, 200), Vector2()}));
  EXPECT_EQ(Events(), (std::vector<PointerEvent>{{0, PointerPhase::Down, Vector2(100, 200), Vector2()}}));

  // With nothing scripted the finger stays down: it is still listed, but a finger at rest sends no
  // event.
  Step();
  EXPECT_EQ(Input::GetTouch(0), (Touch{0, TouchPhase::Stationary, Vector2(100, 200), Vector2()}));
  EXPECT_TRUE(Events().empty());

  script.SetPointer(0, PointerPhase::Move, 104, 198);
  script.SetPointer(0, PointerPhase::Move, 110, 190);
  Step();
  // Two moves in one frame give one touch at the last position, with the summed delta: (4, -2) +
  // (6, -8) = (10, -10).
  EXPECT_EQ(Input::GetTouch(0), (Touch{0, TouchPhase::Moved, Vector2(110, 190), Vector2(10, -10)}));
  EXPECT_EQ(Events(),
            (std::vector<PointerEvent>{{0, PointerPhase::Move, Vector2(104, 198), Vector2(4, -2)},
                                       {0, PointerPhase::Move, Vector2(110, 190), Vector2(6, -8)}}));

  // The lift lands 2 to the right of the last position, so the Up event itself carries that delta
  // and no separate Move is sent.
  script.SetPointer(0, PointerPhase::Up, 112, 190);
  Step();
  EXPECT_EQ(Input::GetTouch(0), (Touch{0, TouchPhase::Ended, Vector2(112, 190), Vector2(2, 0)}));
  EXPECT_EQ(Events(), (std::vector<PointerEvent>{{0, PointerPhase::Up, Vector2(112, 190), Vector2(2, 0)}}));

  // Ended lasts for one frame, then the finger leaves the list.
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Events().empty());
}

TEST_F(InputTouchTest, TapInsideOneFrame) {
  script.SetPointer(3, PointerPhase::Down, 10, 10);
  script.SetPointer(3, PointerPhase::Up, 10, 10);
  Step();
  // The UI gets both transitions in this frame; the touch list shows the tap across two frames.
  EXPECT_EQ(Events(), (std::vector<PointerEvent>{{3, PointerPhase::Down, Vector2(10, 10), Vector2()},
                                                 {3, PointerPhase::Up, Vector2(10, 10), Vector2()}}));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The Ended phase held back from the tap shows now, but its Up event was already delivered, so
  // the event list must be empty or the UI would see the lift twice.
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Events().empty());
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

// A place in the touch list is not a finger id. The lifted finger keeps index 0 for its Ended
// frame; after that the finger with id 1 moves down to index 0.
TEST_F(InputTouchTest, TwoFingersKeepTheirOrderAndIds) {
  script.SetPointer(0, PointerPhase::Down, 1, 1);
  script.SetPointer(1, PointerPhase::Down, 2, 2);
  Step();
  script.SetPointer(0, PointerPhase::Up, 1, 1);
  script.SetPointer(1, PointerPhase::Move, 3, 2);
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

// The pressed left button makes pointer events with id −1 but no touches, unless touch simulation
// is on.
TEST_F(InputTouchTest, LeftMouseButtonIsPointerMinusOne) {
  // Placing the mouse in the same frame as the press adds no Move event, and the Down has a zero
  // delta.
  script.SetMousePosition(50, 60);
  script.SetMouseButton(0, true);
  Step();
  EXPECT_EQ(Events(), (std::vector<PointerEvent>{{-1, PointerPhase::Down, Vector2(50, 60), Vector2()}}));
  Step();
  EXPECT_TRUE(Events().empty());
  script.MoveMouse(5, -5);
  Step();
  // The move is relative: (50, 60) + (5, -5) = (55, 55).
  EXPECT_EQ(Events(), (std::vector<PointerEvent>{{-1, PointerPhase::Move, Vector2(55, 55), Vector2(5, -5)}}));
  script.SetMouseButton(0, false);
  Step();
  // The movement was reported in the frame before, so the release has a zero delta.
  EXPECT_EQ(Events(), (std::vector<PointerEvent>{{-1, PointerPhase::Up, Vector2(55, 55), Vector2()}}));
  EXPECT_EQ(Input::touchCount(), 0);
  script.SetMouseButton(1, true);  // only the left button points
  script.MoveMouse(1, 1);
  Step();
  EXPECT_TRUE(Events().empty());
}

// The same mouse actions now come out as finger 0, in both the touch list and the events, in place
// of pointer −1.
TEST_F(InputTouchTest, MouseSimulatesFingerZeroWhenAsked) {
  Input::SetSimulateTouchesWithMouse(true);
  script.SetMousePosition(20, 30);
  script.SetMouseButton(0, true);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0), (Touch{0, TouchPhase::Began, Vector2(20, 30), Vector2()}));
  EXPECT_EQ(Events(), (std::vector<PointerEvent>{{0, PointerPhase::Down, Vector2(20, 30), Vector2()}}));
  script.MoveMouse(2, 0);
  Step();
  EXPECT_EQ(Input::GetTouch(0), (Touch{0, TouchPhase::Moved, Vector2(22, 30), Vector2(2, 0)}));
  // No motion this frame: the button is still held, so the finger rests instead of leaving.
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  script.SetMouseButton(0, false);
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Events(), (std::vector<PointerEvent>{{0, PointerPhase::Up, Vector2(22, 30), Vector2()}}));
  // The simulated finger leaves after its Ended frame, as a real one does.
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace vesk
