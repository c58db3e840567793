// The SDL device under the dummy video driver: a virtual game controller and
// pushed keyboard, mouse and finger events read through the Input facade.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "input_fixture.h"
#include "platform/core/screen.h"
#include "platform/input/sdl_input_device.h"

namespace vesk {
namespace {

// Swaps the scripted device for a real SDL one, so tests here act through SDL events and the
// virtual joystick and not through script.
class SdlInputDeviceTest : public test::InputFixture {
 protected:
  void SetUp() override {
    // The screen size is static and outlives the test, so it is saved here and put back in
    // TearDown.
    savedWidth = Screen::width();
    savedHeight = Screen::height();
    // Must be set before the video subsystem starts, because SDL picks its driver at that point.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    auto device = std::make_unique<SdlInputDevice>();
    ASSERT_TRUE(device->ok());
    // No application loop runs in these tests, so the device has to pump SDL's events itself.
    device->SetPumpsEvents(true);
    // Taken before the move, which empties the unique_ptr. The input system owns the device from
    // then on, and this pointer is good only until the device is replaced.
    sdl = device.get();
    input.SetDevice(std::move(device));
    // Jump listens to a key and a pad button, so both tests can use it. Mouse X has sensitivity 1,
    // so it reads the motion unscaled.
    Bind({test::KeyAxis("Jump", {KeyCode::Space, KeyCode::JoystickButton0}),
          test::KeyAxis("Horizontal", {KeyCode::D}, {KeyCode::A}),
          test::PadAxis("Horizontal", GamepadAxis::LeftX, 0.2f),
          test::PadAxis("Vertical", GamepadAxis::LeftY, 0.2f),
          test::MouseAxisEntry("Mouse X", MouseAxis::X, 1)});
  }
  // Undoes the setup from the inside out: the joystick is closed and detached while its subsystem
  // is still up, then the device goes, then video.
  void TearDown() override {
    // Both guards are needed: a test may never attach a pad, or may have unplugged it already.
    if (joystick) SDL_JoystickClose(joystick);
    if (virtualIndex >= 0) SDL_JoystickDetachVirtual(virtualIndex);
    input.SetDevice(nullptr);  // closes the device's SDL subsystems
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Screen::SetResolution(savedWidth, savedHeight);
  }

  // Plugs in a virtual pad with the full count of controller axes and buttons, so the
  // SDL_CONTROLLER constants serve directly as its indices. A failed ASSERT leaves only this
  // helper, not the test that called it.
  void AttachPad() {
    virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                             SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(virtualIndex, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(virtualIndex);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
  }

  // SDL copies the event into its queue, so callers may change their own and push it again. The
  // result is 1 when queued, 0 when filtered out and negative on error.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  SdlInputDevice* sdl = nullptr;
  SDL_Joystick* joystick = nullptr;
  // −1 means that no virtual pad is attached.
  int virtualIndex = -1;
  int savedWidth = 0, savedHeight = 0;
};

TEST_F(SdlInputDeviceTest, VirtualControllerDrivesButtonsAndAxes) {
  AttachPad();
  // Gives the device a frame to find and open the pad before its values are set.
  Step();
  ASSERT_EQ(sdl->controllerCount(), 1);

  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // SDL's stick y grows downwards, so up is negative here; the game's axis grows upwards, and the
  // reading below is positive.
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -16384);  // pushed up
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton0));
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-4f);
  // 0.5 up, rescaled past the 0.2 dead zone: (0.5 − 0.2) / 0.8.
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.375f, 1e-3f);

  Step();
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetButtonDown("Jump"));

  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
  Step();
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);

  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  Step();
  ASSERT_TRUE(Input::GetButton("Jump"));
  // Unplugged while held: the button is let go rather than stuck.
  SDL_JoystickClose(joystick);
  // Cleared, as the index is below, so that TearDown does not close or detach the pad a second
  // time.
  joystick = nullptr;
  SDL_JoystickDetachVirtual(virtualIndex);
  virtualIndex = -1;
  // Two frames leave room for the removal to pass through SDL's queue.
  Step(2);
  EXPECT_EQ(sdl->controllerCount(), 0);
  EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(SdlInputDeviceTest, KeyboardMouseAndFingerEvents) {
  // Fixes the numbers below. Window y 50 becomes 600 − 50 = 550, and the finger at (0.25, 0.75)
  // becomes (0.25 × 800, 0.25 × 600) = (200, 150).
  Screen::SetResolution(800, 600, false);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_SPACE;
  Push(e);
  e.type = SDL_KEYUP;
  Push(e);  // a tap inside one frame
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 100;
  m.motion.y = 50;
  m.motion.xrel = 7;
  m.motion.yrel = 3;
  Push(m);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.touchId = 9;
  f.tfinger.fingerId = 1234;
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.75f;
  Push(f);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 550, 0));  // origin bottom-left
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 7.0f);
  // The y delta is flipped along with the position: 3 down in the window is −3.
  EXPECT_EQ(input.state().mouseDelta, Vector2(7, -3));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0), (Touch{0, TouchPhase::Began, Vector2(200, 150), Vector2()}));

  // Keeps the touch and finger ids of the press, which tie this lift to the same finger.
  f.type = SDL_FINGERUP;
  Push(f);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.x = 100;
  b.button.y = 50;
  Push(b);
  Step();
  // The release of the tap shows a frame after its press, although both were pushed together;
  // otherwise the key would be down and up in one frame.
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // The events keep the order in which they were pushed: finger lift, then mouse press.
  EXPECT_EQ(Input::pointerEvents(),
            (std::vector<PointerEvent>{{0, PointerPhase::Up, Vector2(200, 150), Vector2()},
                                       {-1, PointerPhase::Down, Vector2(100, 550), Vector2()}}));

  // Focus lost: nothing stays held, and the pointer crossing the window does not look around.
  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(w);
  // Queued after the focus loss, so this motion arrives while the window is unfocused and must add
  // nothing to Mouse X.
  Push(m);
  Step();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  // The motion event points at the same spot as before, so only the axis shows that it was
  // ignored.
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 550, 0));
  w.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(w);
  // The same motion counts again once focus is back.
  Push(m);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 7.0f);
}

// SDL's finger ids can be large, so the device hands out small ones from 0, and a finger keeps its
// own for as long as it is down.
TEST_F(SdlInputDeviceTest, FingersGetSmallIdsThatAreReusedAfterTheLift) {
  auto finger = [](Uint32 type, SDL_FingerID id, float x) {
    SDL_Event f{};
    f.type = type;
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = id;
    f.tfinger.x = x;
    f.tfinger.y = 0.5f;
    return f;
  };
  Push(finger(SDL_FINGERDOWN, 7001, 0.1f));
  Push(finger(SDL_FINGERDOWN, 7002, 0.2f));
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  Push(finger(SDL_FINGERUP, 7001, 0.1f));
  Push(finger(SDL_FINGERMOTION, 7002, 0.3f));
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  // Pressed one frame after the lift was reported, when id 0 is free.
  Push(finger(SDL_FINGERDOWN, 7003, 0.9f));
  Step();
  // The lifted finger's id is free again once its Ended frame has passed.
  ASSERT_EQ(Input::touchCount(), 2);
  // The list runs in order of arrival and not by id: the older finger, id 1, comes first and the
  // newcomer with the reused id 0 second.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

}  // namespace
}  // namespace vesk
