// A frame's input is a plain value: recorded states fed back through another
// device give the same virtual values, edges and pointer events frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "input_fixture.h"
#include "support/world_fixture.h"

namespace vesk {
namespace {

// Hands back one stored frame per Poll by assigning over the whole state, so nothing the input
// system left in it survives. Recording and replay stay in step only while each world tick polls
// the device once.
class ReplayDevice : public InputDevice {
 public:
  explicit ReplayDevice(std::vector<InputState> frames) : frames_(std::move(frames)) {}
  void Poll(InputState& state) override {
    // Once the frames run out the state is left as it was passed in, so a further tick does not
    // read past the end of the vector.
    if (next_ < frames_.size()) state = frames_[next_++];
  }

 private:
  std::vector<InputState> frames_;
  size_t next_ = 0;
};

// The defaulted comparison takes the floats exactly and the vectors element by element, so a
// replayed axis that is merely close to the live one fails the test.
struct FrameReading {
  float horizontal, mouseX;
  bool jumpDown, jumpUp, fire;
  std::vector<PointerEvent> events;
  std::vector<Touch> touches;
  bool operator==(const FrameReading&) const = default;
};

// Used for the live and the replayed world alike, because a recorded state gives the same virtual
// values only through equal bindings. Horizontal is entered twice so that the keys and the stick
// feed one name.
InputBindings GameBindings() {
  InputBindings b;
  b.Add(test::KeyAxis("Horizontal", {KeyCode::D}, {KeyCode::A}));
  b.Add(test::PadAxis("Horizontal", GamepadAxis::LeftX));
  b.Add(test::MouseAxisEntry("Mouse X", MouseAxis::X));
  b.Add(test::KeyAxis("Jump", {KeyCode::Space}));
  b.Add(test::KeyAxis("Fire1", {KeyCode::Mouse0}));
  return b;
}

// Goes through the static Input calls, so it reads the current world and belongs after that
// world's Tick. The initialisers must keep the order of the FrameReading fields.
FrameReading Read() {
  return FrameReading{Input::GetAxis("Horizontal"),
                      Input::GetAxis("Mouse X"),
                      Input::GetButtonDown("Jump"),
                      Input::GetButtonUp("Jump"),
                      Input::GetButton("Fire1"),
                      Input::pointerEvents(),
                      Input::touches()};
}

// What a player does over 40 frames.
void Script(ScriptedInputDevice& s, int frame) {
  if (frame == 2) s.SetKey(KeyCode::D, true);
  // Pressed and released before the same tick: the tap must still count as a press, although the
  // key is up again when the frame is read.
  if (frame == 9) s.SetKey(KeyCode::Space, true), s.SetKey(KeyCode::Space, false);
  if (frame == 12) s.SetKey(KeyCode::D, false), s.SetGamepadAxis(GamepadAxis::LeftX, -0.7f);
  if (frame == 15) s.SetPointer(0, PointerPhase::Down, 300.5f, 80.25f);
  // Runs on frames 16 to 19, four moves. Frame 16 puts the finger at 300.5 + 16 = 316.5 across and
  // 80.25 - 8 = 72.25 down.
  if (frame > 15 && frame < 20) s.SetPointer(0, PointerPhase::Move, 300.5f + frame, 80.25f - frame * 0.5f);
  if (frame == 20) s.SetPointer(0, PointerPhase::Up, 330, 70);
  if (frame == 22) s.SetMousePosition(640, 360), s.SetMouseButton(0, true);
  if (frame > 22 && frame < 30) s.MoveMouse(3.5f, -1);
  if (frame == 30) s.SetMouseButton(0, false), s.SetButton("Jump", true);
  if (frame == 33) s.SetButton("Jump", false), s.SetAxis("Horizontal", 0.3f), s.Scroll(-1);
}

class InputReplayTest : public test::WorldFixture {};

TEST_F(InputReplayTest, RecordedFramesReplayExactly) {
  std::vector<InputState> recording;
  std::vector<FrameReading> live;
  {
    auto& input = *world.GetSubsystem<InputSystem>();
    input.SetBindings(GameBindings());
    for (int f = 0; f < 40; ++f) {
      Script(*input.scripted(), f);
      world.Tick(1.0f / 60);
      recording.push_back(input.state());
      live.push_back(Read());
    }
  }
  // Through the value form too, as a recording on disk would go.
  std::vector<InputState> reread;
  // Comparing each state right after its round trip makes a value lost in conversion fail here,
  // instead of showing up later as a replay that drifts.
  for (const InputState& s : recording) {
    InputState back;
    std::string error;
    ASSERT_TRUE(InputState::FromValue(s.ToValue(), back, error)) << error;
    ASSERT_EQ(back, s);
    reread.push_back(back);
  }
  NewWorld();  // the replay starts from a world of its own
  // Looked up again, since the system used for the recording belonged to the world that NewWorld
  // replaced.
  auto& input = *world.GetSubsystem<InputSystem>();
  input.SetBindings(GameBindings());
  input.SetDevice(std::make_unique<ReplayDevice>(reread));
  EXPECT_EQ(input.scripted(), nullptr);
  for (int f = 0; f < 40; ++f) {
    world.Tick(1.0f / 60);
    ASSERT_EQ(input.state(), recording[static_cast<size_t>(f)]) << "frame " << f;
    ASSERT_EQ(Read(), live[static_cast<size_t>(f)]) << "frame " << f;
  }
  // The script did reach every kind of reading.
  int downs = 0, events = 0;
  for (const FrameReading& r : live) downs += r.jumpDown, events += static_cast<int>(r.events.size());
  EXPECT_EQ(downs, 2);
  // In order: the finger goes down on frame 15, moves on 16 to 19 and lifts on 20; the mouse
  // button goes down on 22, the mouse moves on 23 to 29 and the button is released on 30.
  EXPECT_EQ(events, 1 + 4 + 1 + 1 + 7 + 1);
}

TEST_F(InputReplayTest, MalformedRecordingsNameThePath) {
  InputState s;
  s.SetKey(KeyCode::W, true);
  s.touches.push_back(Touch{1, TouchPhase::Moved, Vector2(1, 2), Vector2(0, 1)});
  Value good = s.ToValue();
  struct Case {
    const char* member;
    Value value;
    const char* message;
  };
  const Case cases[] = {
      {"held", Value(Value::Array{Value("W"), Value("Shift")}), "/held/1: unknown key \"Shift\""},
      {"mousePosition", Value(Value::Array{Value(1)}), "/mousePosition: expected [x, y]"},
      {"gamepadAxes", Value(Value::Array{Value(0)}), "/gamepadAxes: expected 6 numbers"},
      {"virtualButtons", Value(Value::Object{{"Jump", Value(1)}}),
       "/virtualButtons/Jump: expected true or false"},
      {"wheel", Value(1), "/wheel: unknown member"},
  };
  // Every case starts again from the good value, so its one changed or added member is the only
  // possible cause of the message.
  for (const Case& c : cases) {
    Value v = good;
    v.Set(c.member, c.value);
    InputState out;
    std::string error;
    EXPECT_FALSE(InputState::FromValue(v, out, error)) << c.member;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // The phase sits inside an array element, so the touches are copied out, changed and set back as
  // a whole member.
  Value badPhase = good;
  Value touches = *good.Find("touches");
  touches.asArray()[0].Set("phase", Value("Hovering"));
  badPhase.Set("touches", touches);
  InputState out;
  std::string error;
  EXPECT_FALSE(InputState::FromValue(badPhase, out, error));
  EXPECT_NE(error.find("/touches/0/phase: unknown phase \"Hovering\""), std::string::npos) << error;
}

}  // namespace
}  // namespace vesk
