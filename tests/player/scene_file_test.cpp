// The player's input and phone-mode components as a scene file brings them:
// every field loads by its name, and set-up finds the controls however the
// file orders its objects.
#include <gtest/gtest.h>

#include "hud/game_manager_and_ui.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_bindings.h"
#include "platform/input/input_system.h"
#include "platform/io/scene_file.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "player/button_virtual.h"
#include "player/joystick_virtual.h"
#include "player/third_person_controller.h"
#include "player/touchfield.h"
#include "player/vesk_input.h"
#include "player/vesk_input_system.h"
#include "support/world_fixture.h"

namespace vesk::test {

// Each test starts from a scene parsed from a JSON file, not one built in code, so a field renamed
// in a component or in the file shows up here.
class PhoneSceneTest : public WorldFixture {
 protected:
  void SetUp() override {
    world.GetSubsystem<InputSystem>()->SetBindings(InputBindings());
    // Registration must come before LoadSceneNow, which asks for the scene by this name. The
    // adjacent literals join at compile time, so VESK_SOURCE_DIR has to expand to a string
    // literal.
    SceneFile::RegisterPath("PhoneControls", VESK_SOURCE_DIR "/tests/player/data/phone_controls.json");
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("PhoneControls", &error)) << error;
  }
  // Gives null both for a missing object and for an object without a T, so a failed check on the
  // result does not tell which one it was.
  template <class T>
  T* On(const char* path) {
    GameObject* go = GameObject::Find(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // As a member it exists before SetUp runs, so errors logged while the scene loads are counted
  // too.
  LogCapture log{true};
};

TEST_F(PhoneSceneTest, FieldsLoadAndSetUpFindsControlsMadeAfterTheInputSystem) {
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  auto* system = On<VeskInputSystem>("Input");
  auto* hud = On<GameManagerAndUI>("HUD");
  auto* player = On<ThirdPersonController>("Player");
  auto* stick = On<JoystickVirtual>("Canvas/MobileUIPanel/OnFoot/Stick");
  // These four are dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(system && hud && player && stick);
  EXPECT_TRUE(hud->IsMobile);
  EXPECT_EQ(player->Speed, 4.0f);
  // The mask is layers 0 and 8: 1 + 256 = 257.
  EXPECT_EQ(player->WhatIsGround.value, (1 << 0) | (1 << 8));
  ASSERT_EQ(player->FootstepAudioClips.size(), 2u);
  EXPECT_EQ(player->FootstepAudioClips[1].SurfaceTag, "Concrete");
  EXPECT_EQ(stick->JoystickMaxDistance, 0.3f);

  // No frame has been stepped yet, so the load itself must already have connected these
  // references.
  EXPECT_EQ(system->Game.get(), hud);
  EXPECT_EQ(system->MovementJoystick.get(), stick);
  EXPECT_EQ(system->Touchfield.get(), On<Touchfield>("Canvas/MobileUIPanel/Touch"));
  EXPECT_EQ(system->JumpButton.get(), On<ButtonVirtual>("Canvas/MobileUIPanel/OnFoot/JumpButton"));
  EXPECT_EQ(system->BrakeButton.get(), On<ButtonVirtual>("Canvas/MobileUIPanel/Driving/BrakeButton"));
  // The scene has no fire button: those references stay empty and nothing else changes.
  EXPECT_EQ(system->ShotButton.get(), nullptr);
  EXPECT_EQ(system->ShotButtonTouchfield.get(), nullptr);

  // The links between the HUD and the player are checked after one frame has run.
  Step();
  EXPECT_EQ(hud->PlayerCharacter.get(), player);
  EXPECT_EQ(player->Game.get(), hud);
}

TEST_F(PhoneSceneTest, ControlsWorkAndTheFacadeFollowsAReload) {
  Step();
  UISystem& ui = *world.GetSubsystem<UISystem>();
  ui.InjectPointer(0, PointerPhase::Down, {1140, 140});  // the jump button
  // A second pointer id keeps the first touch down, so button and stick are held at the same time.
  ui.InjectPointer(1, PointerPhase::Down, {50, 120});    // the stick's left edge
  Step();
  EXPECT_TRUE(VeskInput::GetButtonDown(VeskInput::Buttons::JumpButton));
  EXPECT_FLOAT_EQ(VeskInput::GetAxis(VeskInput::Axis::MoveHorizontal), -1.0f);
  const Vector2 knob = GameObject::Find("Canvas/MobileUIPanel/OnFoot/Stick/Knob")
                           ->GetComponent<RectTransform>()
                           ->anchoredPosition;
  // Full left deflection times the 200 size times JoystickMaxDistance 0.3 puts the knob at -60.
  EXPECT_NEAR(knob.x, -1.0f * 200 * 0.3f, 1e-3f);

  VeskInputSystem* before = On<VeskInputSystem>("Input");
  ASSERT_EQ(VeskInput::InputButtons.get(), before);
  world.RequestSceneLoad("PhoneControls");
  Step();  // the reload happens at the end of this frame
  Step();
  VeskInputSystem* after = On<VeskInputSystem>("Input");
  // Comparing with the old pointer would prove nothing, since a new object may reuse the old
  // address; the facade is compared with the component found now.
  ASSERT_NE(after, nullptr);
  // Pointer 0 was never lifted, yet the reloaded button must read as up: a press does not carry
  // over into the new scene.
  EXPECT_FALSE(VeskInput::GetButton(VeskInput::Buttons::JumpButton));
  EXPECT_EQ(VeskInput::InputButtons.get(), after);
  // Pointers 0 and 1 are still down, so a new press needs an id of its own.
  ui.InjectPointer(2, PointerPhase::Down, {1140, 140});
  Step();
  EXPECT_TRUE(VeskInput::GetButtonDown(VeskInput::Buttons::JumpButton));
}

}  // namespace vesk::test
