// A phone player in the shipped Roads: the enter/leave button shows beside the
// car, stays on screen once the driving panel replaces the on-foot one, and a
// tap on it gets the player out again.
#include <gtest/gtest.h>

#include <string>

#include "hud/game_manager_and_ui.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/io/scene_file.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "player/third_person_controller.h"
#include "support/shipped_assets.h"
#include "support/world_fixture.h"
#include "vehicles/vehicle.h"

namespace vesk::test {
namespace {

// Plays one trip in the shipped Roads scene from the touch screen alone: stand beside the car, tap
// to get in, tap the same button to get out. The player is placed by code, but entering and
// leaving go through pointer events injected into the UISystem, so layout, hit testing and button
// wiring are all exercised. The steps build on each other, and each state is asserted before the
// next tap relies on it.
class PhoneDriving : public WorldFixture {};

TEST_F(PhoneDriving, TheVehicleButtonGetsAPhonePlayerInAndOutOfTheCar) {
  LogCapture log{true};
  ShippedProject project;
  ASSERT_TRUE(project.loaded) << project.error;
  ASSERT_TRUE(UseShippedBindings(world));
  SceneFile::RegisterPath("Roads", VESK_SOURCE_DIR "/assets/scenes/Roads.json");
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("Roads", &error)) << error;
  auto* hud = FindObjectOfType<GameManagerAndUI>();
  ASSERT_NE(hud, nullptr);
  // Set before the first frame is ticked, so the HUD never runs a frame here as anything but
  // mobile.
  hud->IsMobile = true;
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) world.Tick(1.0f / 60.0f);
  };
  step(10);

  GameObject* controls = GameObject::Find("TouchControls");
  ASSERT_NE(controls, nullptr);
  // The full path is part of the test: under MobileButtonsPanel the button would vanish with that
  // panel once driving starts.
  Transform* found = controls->transform()->Find("MobileUIPanel/VehicleButton");
  ASSERT_NE(found, nullptr) << "directly under MobileUIPanel";
  GameObject* button = found->gameObject();
  GameObject* onFoot = controls->transform()->Find("MobileUIPanel/MobileButtonsPanel")->gameObject();
  ASSERT_NE(onFoot, nullptr);
  EXPECT_FALSE(button->activeSelf()) << "away from any vehicle";

  auto* player = FindObjectOfType<ThirdPersonController>();
  auto* car = GameObject::Find("Car")->GetComponent<Vehicle>();
  // Given in the car's own space, 1.7 to its left, so it holds whatever way the scene has the car
  // facing.
  player->transform()->SetPosition(car->transform()->TransformPoint({-1.7f, 0.05f, 0}));
  step(5);
  ASSERT_TRUE(player->ToEnterVehicle);
  EXPECT_TRUE(button->activeInHierarchy()) << "offered beside the car";

  // Reads the rectangle anew for each tap, so a button that has moved is still hit: x 100 and
  // width 80 give a centre of 140. Down and up fall in separate frames, and the three frames after
  // release let the change of state reach the panels.
  auto tap = [&](int id) {
    const Rect r = button->GetComponent<RectTransform>()->GetScreenRect();
    const Vector2 centre(r.x + r.width / 2, r.y + r.height / 2);
    world.GetSubsystem<UISystem>()->InjectPointer(id, PointerPhase::Down, centre);
    step(1);
    world.GetSubsystem<UISystem>()->InjectPointer(id, PointerPhase::Up, centre);
    step(3);
  };
  tap(1);
  ASSERT_TRUE(player->IsDriving);
  EXPECT_TRUE(car->IsOn);
  EXPECT_FALSE(onFoot->activeInHierarchy()) << "the driving panel took over";
  EXPECT_TRUE(button->activeInHierarchy()) << "still there to get out with";

  tap(2);
  EXPECT_FALSE(player->IsDriving);
  EXPECT_FALSE(car->IsOn);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace vesk::test
