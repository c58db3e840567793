// The garage's customisation screens in the shipped scenes, driven as a player
// does: taps on the screens' controls, with the labels in English or Farsi;
// each change shows on the car at once, is stored, and is back on the car
// when the garage loads again; bad stored values leave a stock car; and the
// Hub's "Customize Car" leads to the garage with the screens open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/carkit/carkit_camera.h"
#include "platform/carkit/carkit_car.h"
#include "platform/carkit/carkit_customisation.h"
#include "platform/carkit/carkit_tyre_smoke.h"
#include "platform/carkit/carkit_wheel.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/renderer.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"
#include "platform/io/scene_file.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "support/shipped_assets.h"
#include "support/world_fixture.h"
#include "vehicles/car_customise_screen.h"

namespace vesk::test {
namespace {

const std::string kScreen = "Customise/Screen/";
const std::string kWheels = kScreen + "Wheels Page/";
const std::string kColors = kScreen + "Colors Page/";

class CustomiseScreenTest : public WorldFixture {
 protected:
  CustomiseScreenTest() {
    SceneFile::RegisterPath("Garage", VESK_SOURCE_DIR "/assets/scenes/Garage.json");
    SceneFile::RegisterPath("Hub", VESK_SOURCE_DIR "/assets/scenes/Hub.json");
  }
  void Chosen(int lang) {
    Prefs::SetInt("SLanguage", 1);
    Prefs::SetInt("Lang", lang);
  }

  void Load(const char* scene) {
    ASSERT_TRUE(project.loaded) << project.error;
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(scene, &error)) << error;
    Step(60);  // the car settles on its springs
    Pick();
  }
  void Pick() {
    GameObject* c = GameObject::Find("Car");
    car = c ? c->GetComponent<CarkitCar>() : nullptr;
    screen = FindObjectOfType<CarCustomiseScreen>();
  }

  // A finger down and up on the middle of a control, as the player taps it.
  void Tap(const std::string& path, int times = 1) {
    for (int n = 0; n < times; ++n) {
      GameObject* go = GameObject::Find(path);
      ASSERT_NE(go, nullptr) << path << " is not on screen";
      const Rect r = go->GetComponent<RectTransform>()->GetScreenRect();
      const Vector2 centre(r.x + r.width / 2, r.y + r.height / 2);
      world.GetSubsystem<UISystem>()->InjectPointer(1, PointerPhase::Down, centre);
      Step();
      world.GetSubsystem<UISystem>()->InjectPointer(1, PointerPhase::Up, centre);
      Step();
    }
  }

  std::string Label(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    Text* t = go ? go->GetComponent<Text>() : nullptr;
    return t ? t->text : "<no label at " + path + ">";
  }
  bool Shown(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    return go && go->activeInHierarchy();
  }
  CarkitWheel* Wheel(int i) const { return car->wheel(i); }
  Color Paint() const { return car->paint.front()->color; }

  LogCapture log{true};
  ShippedProject project;
  CarkitCar* car = nullptr;
  CarCustomiseScreen* screen = nullptr;
};

TEST_F(CustomiseScreenTest, AnEnglishPlayerSetsUpTheCarOnTheScreensAndFindsItSoAfterAReload) {
  Chosen(1);
  Load("Garage");
  ASSERT_NE(car, nullptr);
  ASSERT_NE(screen, nullptr);
  const float stockRide = car->rideHeight();
  const Color stockPaint = Paint();
  EXPECT_FALSE(Shown("Customise/Screen"));
  EXPECT_EQ(Label("Car Panel/Customise Button/CustomiseCar"), "Customize Car");

  // The driver looks from the bonnet; the screens show the car from outside, circling it.
  Tap("Car Panel/Camera Button");
  auto* camera = GameObject::Find("Car Camera")->GetComponent<CarkitCamera>();
  ASSERT_EQ(camera->mode, CarkitCameraMode::Hood);
  auto cameraDistance = [&] {
    return (camera->transform()->position() - car->transform()->position()).magnitude();
  };
  EXPECT_LT(cameraDistance(), 2);
  Tap("Car Panel/Customise Button");
  ASSERT_TRUE(screen->isOpen());
  EXPECT_TRUE(Shown(kWheels + "Style Value"));
  EXPECT_FALSE(Shown("Car Panel/Gas")) << "the driving controls make way";
  EXPECT_FALSE(car->canControl);
  EXPECT_NEAR(cameraDistance(), std::sqrt(6.5f * 6.5f + 2.4f * 2.4f), 0.1f);
  const float yaw = camera->orbitYaw();
  Step(60);
  EXPECT_NEAR(camera->orbitYaw() - yaw, camera->showroomSpeed, 1.0f);
  // A drag across the view swings it round the car by hand (0.3 degrees a pixel), the circling held.
  auto* ui = world.GetSubsystem<UISystem>();
  const float before = camera->orbitYaw();
  ui->InjectPointer(2, PointerPhase::Down, Vector2(800, 300));
  Step();
  for (int k = 1; k <= 10; ++k) {
    ui->InjectPointer(2, PointerPhase::Move, Vector2(800.0f + 20.0f * static_cast<float>(k), 300));
    Step();
  }
  ui->InjectPointer(2, PointerPhase::Up, Vector2(1000, 300));
  Step();
  EXPECT_NEAR(Mathf::DeltaAngle(before, camera->orbitYaw()), 60, 8);
  const std::pair<std::string, const char*> english[] = {
      {kScreen + "Wheels Tab/CusWheels", "Wheels"},
      {kScreen + "Colors Tab/CusColors", "Colors"},
      {kScreen + "Drive Button/BackToDtive", "Drive !"},
      {kWheels + "FrontCamberTEXT", "Front Camber"},
      {kWheels + "RearCamberTEXT", "Rear Camber"},
      {kWheels + "FrontSuspensionTEXT", "Front Suspensions"},
      {kWheels + "RaerSuspensionTEXT", "Rear Suspensions"},
  };
  for (const auto& [path, text] : english) EXPECT_EQ(Label(path), text) << path;

  // The wheels page: the third style, the front tops leaned in 3 degrees, the rear lowered two steps.
  Tap(kWheels + "Style Next", 2);
  EXPECT_EQ(Label(kWheels + "Style Value"), "3 / 4");
  EXPECT_EQ(Wheel(3)->rim->color, CarkitCustomisation::WheelStyle(2).rimColor);
  Tap(kWheels + "Front Camber Down", 3);
  EXPECT_EQ(Label(kWheels + "Front Camber Value"), "-3\u00B0");
  EXPECT_FLOAT_EQ(Wheel(0)->camber, -3);
  EXPECT_FLOAT_EQ(Wheel(1)->camber, -3);
  EXPECT_FLOAT_EQ(Wheel(2)->camber, 0);
  Tap(kWheels + "Rear Suspension Down", 2);
  EXPECT_EQ(Label(kWheels + "Rear Suspension Value"), "-2");
  EXPECT_NEAR(Wheel(2)->collider()->suspensionDistance(), 0.12f, 1e-5f);
  EXPECT_NEAR(Wheel(0)->collider()->suspensionDistance(), 0.2f, 1e-5f);
  Step(90);
  // Rear 4 cm lower on two of four wheels: 2 cm lower on average, the car held where it stood.
  EXPECT_NEAR(car->rideHeight() - stockRide, -0.02f, 0.004f);
  EXPECT_LT(car->rigid()->speed(), 0.05f);

  // The colours page: one colour from each picker, each closed with its own control.
  Tap(kScreen + "Colors Tab");
  EXPECT_FALSE(Shown(kWheels + "Style Value"));
  const std::pair<std::string, const char*> colours[] = {
      {kColors + "Body Color Button/BodyColorText", "Body Color"},
      {kColors + "Smoke Color Button/SmokeColorText", "Smoke Color"},
      {kColors + "Headlight Color Button/HeadLightColorText", "Headlight Color"},
      {kColors + "Preview Smoke/PreviewSmokeText", "Smoke Preview"},
  };
  for (const auto& [path, text] : colours) EXPECT_EQ(Label(path), text) << path;
  const struct {
    const char* kind;
    const char* close;
    int swatch;
    int rgb;
  } pickers[] = {{"Body", "ColorCloseText1", 2, 0x1E64C8},
                 {"Smoke", "ColorCloseText2", 3, 0x40A0FF},
                 {"Headlight", "ColorCloseText3", 3, 0xBFD9FF}};
  for (const auto& p : pickers) {
    const std::string picker = kColors + p.kind + " Color Picker/";
    EXPECT_FALSE(Shown(picker + "Close"));
    Tap(kColors + p.kind + " Color Button");
    EXPECT_EQ(Label(picker + "Close/" + p.close), "Close");
    Tap(picker + "Swatch " + std::to_string(p.swatch));
    Tap(picker + "Close");
    EXPECT_FALSE(Shown(picker + "Close")) << p.kind;
    EXPECT_EQ(GameObject::Find(kColors + p.kind + " Chip")->GetComponent<Image>()->color,
              CarkitCustomisation::Unpack(p.rgb));
  }
  EXPECT_EQ(Paint(), CarkitCustomisation::Unpack(0x1E64C8));
  EXPECT_EQ(car->headlights[1]->color, CarkitCustomisation::Unpack(0xBFD9FF));
  EXPECT_EQ(car->headlightLenses[0]->color, CarkitCustomisation::Unpack(0xBFD9FF));

  // The smoke preview: blue puffs at the rear of the standing car.
  auto* smoke = car->GetComponent<CarkitTyreSmoke>();
  ASSERT_NE(smoke, nullptr);
  Tap(kColors + "Preview Smoke");
  Step(20);
  ASSERT_GT(smoke->livePuffs(), 0);
  for (int i = 0; i < smoke->poolSize; ++i) {
    if (smoke->puff(i)->enabled()) {
      EXPECT_NEAR(smoke->puff(i)->color.b, 1.0f, 1e-5f);
    }
  }

  // "Drive !": back to driving.
  Tap(kScreen + "Drive Button");
  EXPECT_FALSE(screen->isOpen());
  EXPECT_FALSE(Shown("Customise/Screen"));
  EXPECT_TRUE(Shown("Car Panel/Gas"));
  EXPECT_TRUE(car->canControl);
  EXPECT_EQ(car->handbrakeInput, 0);
  EXPECT_EQ(camera->mode, CarkitCameraMode::Hood);
  EXPECT_LT(cameraDistance(), 2) << "the driver's view again";
  EXPECT_EQ(Prefs::GetInt("CarWheelStyle"), 2);
  EXPECT_EQ(Prefs::GetInt("CarFrontCamber"), -3);
  EXPECT_EQ(Prefs::GetInt("CarRearSuspension"), -2);
  EXPECT_EQ(Prefs::GetInt("CarBodyColor"), 0x1E64C8);
  EXPECT_EQ(screen->changes(), 10);

  // The garage again: the same car, the screens showing the same values.
  Load("Garage");
  ASSERT_NE(car, nullptr);
  EXPECT_FLOAT_EQ(Wheel(0)->camber, -3);
  EXPECT_FLOAT_EQ(Wheel(3)->camber, 0);
  EXPECT_NEAR(Wheel(3)->collider()->suspensionDistance(), 0.12f, 1e-5f);
  EXPECT_NEAR(car->rideHeight() - stockRide, -0.02f, 0.004f);
  EXPECT_EQ(Wheel(1)->rim->color, CarkitCustomisation::WheelStyle(2).rimColor);
  EXPECT_EQ(Paint(), CarkitCustomisation::Unpack(0x1E64C8));
  EXPECT_NE(Paint(), stockPaint);
  EXPECT_EQ(car->headlights[0]->color, CarkitCustomisation::Unpack(0xBFD9FF));
  EXPECT_NEAR(car->GetComponent<CarkitTyreSmoke>()->color.b, 1.0f, 1e-5f);
  EXPECT_EQ(screen->FrontCamberValue->text, "-3\u00B0");
  EXPECT_FALSE(screen->isOpen());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(CustomiseScreenTest, AFarsiPlayerSeesTheScenesLabelsAndTheControlsStopAtTheirEnds) {
  Chosen(0);
  Load("Garage");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(Label("Car Panel/Customise Button/CustomiseCar"),
            "\uFEE6\uFBFF\uFEB7\uFE8E\uFEE3 \uFBFC\uFEAF\uFE8E\uFEB3 \uFBFD\uFEBC\uFEA8\uFEB7");
  Tap("Car Panel/Customise Button");
  ASSERT_TRUE(screen->isOpen());
  EXPECT_EQ(Label(kScreen + "Drive Button/BackToDtive"), "! \uFBFD\uFB94\uFEAA\uFEE8\uFEE7\uFE8D\uFEAD");
  EXPECT_EQ(Label(kWheels + "FrontCamberTEXT"), "\uFEEE\uFEE0\uFE9F \uFEAE\uFE92\uFEE4\uFB90");
  Tap(kWheels + "Front Camber Up", 12);
  EXPECT_EQ(Label(kWheels + "Front Camber Value"), "+10\u00B0");
  EXPECT_FLOAT_EQ(Wheel(1)->camber, 10);
  Tap(kWheels + "Front Suspension Up", 5);
  EXPECT_EQ(Label(kWheels + "Front Suspension Value"), "+3");
  EXPECT_NEAR(Wheel(0)->collider()->suspensionDistance(), 0.32f, 1e-5f);
  Tap(kWheels + "Style Prev");
  EXPECT_EQ(Label(kWheels + "Style Value"), "4 / 4") << "the styles wrap round";
  Tap(kScreen + "Colors Tab");
  Tap(kColors + "Headlight Color Button");
  EXPECT_EQ(Label(kColors + "Headlight Color Picker/Close/ColorCloseText3"), "\uFEE6\uFE98\uFEB4\uFE91");
  Tap(kColors + "Headlight Color Picker/Swatch 5");
  Tap(kColors + "Headlight Color Picker/Close");
  EXPECT_EQ(car->headlights[0]->color, CarkitCustomisation::Unpack(0xFF4D4D));
  // An open picker covers the page below it; the tabs above close it.
  Tap(kColors + "Body Color Button");
  Tap(kColors + "Smoke Color Button");
  EXPECT_TRUE(Shown(kColors + "Body Color Picker/Close"));
  EXPECT_FALSE(Shown(kColors + "Smoke Color Picker/Close"));
  Tap(kScreen + "Wheels Tab");
  Tap(kScreen + "Colors Tab");
  EXPECT_FALSE(Shown(kColors + "Body Color Picker/Close"));
  Tap(kColors + "Smoke Color Button");
  EXPECT_TRUE(Shown(kColors + "Smoke Color Picker/Close"));
  Tap(kScreen + "Drive Button");
  EXPECT_FALSE(Shown(kColors + "Smoke Color Picker/Close")) << "closing the screens closes the picker";
  EXPECT_TRUE(car->canControl);
  EXPECT_EQ(Prefs::GetInt("CarFrontCamber"), 10);
  EXPECT_EQ(Prefs::GetInt("CarWheelStyle"), 3);
}

TEST_F(CustomiseScreenTest, BadStoredValuesLeaveAStockCarAndTheScreensShowTheDefaults) {
  Chosen(1);
  Prefs::SetInt("CarFrontCamber", 999);
  Prefs::SetInt("CarRearSuspension", 7);
  Prefs::SetInt("CarBodyColor", -5);
  Prefs::SetInt("CarWheelStyle", 1);  // a good one among them is kept
  Load("Garage");
  ASSERT_NE(car, nullptr);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(Wheel(i)->camber, 0);
    EXPECT_NEAR(Wheel(i)->collider()->suspensionDistance(), 0.2f, 1e-6f);
  }
  EXPECT_NEAR(car->rideHeight(), 0.55f, 0.01f);
  EXPECT_EQ(Paint(), Color(0.75f, 0.12f, 0.1f)) << "the scene's paint";
  EXPECT_EQ(Wheel(0)->rim->color, CarkitCustomisation::WheelStyle(1).rimColor);
  EXPECT_TRUE(log.Contains("\"CarFrontCamber\" = 999"));
  EXPECT_TRUE(log.Contains("\"CarRearSuspension\" = 7"));
  EXPECT_TRUE(log.Contains("\"CarBodyColor\" = -5"));
  EXPECT_EQ(screen->FrontCamberValue->text, "+0\u00B0");
  EXPECT_EQ(screen->WheelStyleValue->text, "2 / 4");
  // The first change stores a sound set over the bad one.
  Tap("Car Panel/Customise Button");
  Tap(kWheels + "Rear Camber Up");
  EXPECT_EQ(Prefs::GetInt("CarFrontCamber"), 0);
  EXPECT_EQ(Prefs::GetInt("CarRearSuspension"), 0);
  EXPECT_EQ(Prefs::GetInt("CarBodyColor"), CarkitCustomisation::kSceneColor);
  EXPECT_EQ(Prefs::GetInt("CarRearCamber"), 1);
}

TEST_F(CustomiseScreenTest, TheHubsCustomizeCarLeadsToTheGarageWithTheScreensOpen) {
  Chosen(1);
  Load("Hub");
  EXPECT_EQ(Label("Menu/MainMenu/Customise Button/CustomiseCar"), "Customize Car");
  Step(120);  // the loading panel goes
  Tap("Menu/MainMenu/Customise Button");
  Step(2);
  ASSERT_EQ(world.activeScene().name(), "Garage");
  Pick();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->isOpen());
  EXPECT_TRUE(Shown(kWheels + "Style Value"));
  EXPECT_FALSE(car->canControl);
  // The request is spent: the next garage opens for driving.
  ASSERT_TRUE(world.LoadSceneNow("Garage"));
  Step(2);
  Pick();
  EXPECT_FALSE(screen->isOpen());
}

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

// A screen with none of its parts set and no car: every control does what it can, nothing breaks,
// and the two mistakes a scene can make are told once each.
class CustomiseScreenParts : public WorldFixture {};

TEST_F(CustomiseScreenParts, AScreenWithNothingSetRunsEveryControlWithoutACar) {
  LogCapture log{true};
  world.NewScene("Empty");
  auto* screen = world.activeScene().CreateGameObject("Customiser")->AddComponent<CarCustomiseScreen>();
  world.Tick(1.0f / 60.0f);
  screen->Open();
  EXPECT_TRUE(screen->isOpen());
  EXPECT_TRUE(log.Contains("no package car to customise"));
  screen->StepFrontCamber(4);
  screen->StepRearSuspension(-9);
  screen->StepWheelStyle(-5);
  screen->ShowColors();
  screen->OpenSmokeColorPicker();
  screen->PickSmokeColor("#FF60D0");
  screen->PickBodyColor("blue");
  EXPECT_TRUE(log.Contains("body colour \"blue\" is not written #RRGGBB"));
  screen->PreviewSmoke();
  screen->CloseColorPicker();
  screen->Close();
  world.Tick(1.0f / 60.0f);
  EXPECT_FALSE(screen->isOpen());
  // The choices are still the player's: stored, the bad colour left out.
  const CarkitCustomisation stored = CarkitCustomisation::Load();
  EXPECT_EQ(stored.frontCamber, 4);
  EXPECT_EQ(stored.rearSuspension, CarkitCustomisation::kMinSuspension);
  EXPECT_EQ(stored.wheelStyle, 3) << "five back from the first wraps round to the last";
  EXPECT_EQ(stored.smokeColor, 0xFF60D0);
  EXPECT_EQ(stored.bodyColor, CarkitCustomisation::kSceneColor);
  EXPECT_EQ(screen->changes(), 4);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace vesk::test
