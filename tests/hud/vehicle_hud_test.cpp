// The vehicle gauges in the shipped levels: the helicopter's height above the
// ground and vertical speed once aboard, the car package's car with its grip
// or drift mode, and the enter prompt beside a vehicle; every gauge's text fits its panel.
#include <gtest/gtest.h>

#include <string>

#include "hud/vehicle_hud.h"
#include "platform/carkit/carkit_car.h"
#include "platform/carkit/carkit_scene_manager.h"
#include "platform/core/game_object.h"
#include "platform/heli/helicopter_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/detail/text_raster.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "shell/shell_game_fixture.h"
#include "vehicles/car_mobile_buttons.h"
#include "vehicles/helicopter_trigger_enter.h"

namespace vesk::test {
namespace {

// Opens shipped scenes, feeds scripted input to their vehicles and reads back what the gauges
// show. Each test puts a vehicle into a state, by keys, axes or direct calls on its components,
// then advances time so the gauges can refresh, and only then reads them. The constructor chooses
// English through a stored preference before a scene opens, which the text comparisons rely on.
class VehicleHudTest : public ShellGameFixture {
 protected:
  VehicleHudTest() { Prefs::SetInt("Lang", 1); }
  // Searched for on each call rather than kept, because Open can bring in another scene with its
  // own gauges.
  VehicleHud* Gauges() const { return FindObjectOfType<VehicleHud>(); }
};

TEST_F(VehicleHudTest, TheHelicopterShowsItsHeightAboveTheGroundAndItsClimb) {
  Open("Airfield");
  HelicopterTriggerEnter* boarding = FindObjectOfType<HelicopterTriggerEnter>();
  ASSERT_NE(boarding, nullptr);
  ASSERT_NE(Gauges(), nullptr);
  Step(5);
  EXPECT_FALSE(Gauges()->showingHelicopter());
  boarding->EnterHelicopter();
  HelicopterController* heli = boarding->HeliCon;
  ASSERT_NE(heli, nullptr);
  // Button and axis are both held for the whole three seconds, so the helicopter is still climbing
  // when the gauges are read.
  script.SetButton("HeliCollective", true);
  script.SetAxis("HeliCollective", 1);
  Simulate(3.0f);
  ASSERT_TRUE(Gauges()->showingHelicopter());
  EXPECT_FALSE(Gauges()->showingSpeed());
  const float y = heli->transform()->position().y;
  EXPECT_GT(Gauges()->HeightAboveGround, 1.0f) << "climbing";
  // The gauge measures from the ground and y from the world's zero, so over ground at or above
  // zero the reading can't exceed y; 0.01 allows for rounding.
  EXPECT_LT(Gauges()->HeightAboveGround, y + 0.01f);
  EXPECT_GT(Gauges()->VerticalSpeed, 0.0f);
  EXPECT_NE(Gauges()->heightText().find("Height "), std::string::npos);
  EXPECT_NE(Gauges()->heightText().find(" m"), std::string::npos);
}

TEST_F(VehicleHudTest, TheGaragesCarShowsItsSpeedAndItsGripOrDriftMode) {
  Open("Garage");
  ASSERT_NE(Gauges(), nullptr);
  script.SetKey(KeyCode::W, true);
  Simulate(2.0f);
  ASSERT_TRUE(Gauges()->showingSpeed());
  EXPECT_NE(Gauges()->speedText().find(" km/h"), std::string::npos);
  // Kept as read, so the test works from either starting mode: what counts is that the text
  // changes after ChangeGripMode.
  const std::string before = Gauges()->modeText();
  EXPECT_TRUE(before == "Grip" || before == "Drift") << before;
  FindObjectOfType<CarMobileButtons>()->ChangeGripMode();
  Step();
  EXPECT_NE(Gauges()->modeText(), before);
}

TEST_F(VehicleHudTest, TheEnterPromptShowsBesideTheHelicopter) {
  Open("Airfield");
  HelicopterTriggerEnter* boarding = FindObjectOfType<HelicopterTriggerEnter>();
  ASSERT_NE(boarding, nullptr);
  boarding->isStayTrigger = true;  // the player stands in its boarding area
  Step();
  EXPECT_FALSE(Gauges()->promptText().empty());
  boarding->isStayTrigger = false;
  Step();
  EXPECT_TRUE(Gauges()->promptText().empty());
}

// Drawn as the window draws it, each gauge's text stays on one line inside its label, which lies
// inside its panel: at three-digit speeds and a steep climb, in English and in Farsi.
TEST_F(VehicleHudTest, EveryGaugeReadsInsideItsPanelInBothLanguages) {
  render_detail::TextRaster raster;
  auto fits = [&] {
    // A failed ASSERT in here leaves only the lambda, so the calling test goes on to its next
    // scene.
    for (Text* label : Gauges()->GetComponentsInChildren<Text>()) {
      if (label->text.empty()) continue;
      SCOPED_TRACE(label->text);
      const Vector2 box = RectTransform::Of(label->gameObject())->sizeDelta;
      const Vector2 panel = RectTransform::Of(label->transform()->parent()->gameObject())->sizeDelta;
      render_detail::TextImage drawn;
      // The label's width is the drawing limit, so a text that wraps gives a taller image, which
      // the height check below catches.
      ASSERT_TRUE(raster.Draw(label->text, "", label->fontSize, static_cast<int>(box.x), drawn));
      EXPECT_LE(drawn.width, box.x) << "wider than its label";
      EXPECT_LE(drawn.height, box.y) << "more than one line";
      EXPECT_LE(box.x, panel.x) << "the label runs out of its panel";
    }
  };
  for (int lang : {1, 0}) {
    SCOPED_TRACE(lang ? "English" : "Farsi");
    // Stored before Open, so the scene starts in the language under test; this replaces the
    // constructor's choice.
    Prefs::SetInt("Lang", lang);
    Open("Garage");
    script.SetKey(KeyCode::W, true);
    Simulate(1.0f);
    script.SetKey(KeyCode::W, false);
    ASSERT_NE(CarkitSceneManager::Instance(), nullptr);
    CarkitCar* driven = CarkitSceneManager::Instance()->activePlayerVehicle;
    ASSERT_NE(driven, nullptr);
    Rigidbody* car = driven->GetComponent<Rigidbody>();
    ASSERT_NE(car, nullptr);
    // Set directly to reach three digits without a long run-up: 40 m/s times 3.6 is 144.
    car->SetVelocity(car->transform()->forward() * 40.0f);  // 144 km/h
    Step();
    ASSERT_TRUE(Gauges()->showingSpeed());
    fits();

    Open("Airfield");
    HelicopterTriggerEnter* boarding = FindObjectOfType<HelicopterTriggerEnter>();
    ASSERT_NE(boarding, nullptr);
    boarding->EnterHelicopter();
    script.SetButton("HeliCollective", true);
    script.SetAxis("HeliCollective", 1);
    Simulate(3.0f);
    // Released with no Step before fits, so the labels still hold the climb's texts, and the next
    // language begins without held input.
    script.SetButton("HeliCollective", false);
    script.SetAxis("HeliCollective", 0);
    ASSERT_TRUE(Gauges()->showingHelicopter());
    fits();
  }
}

}  // namespace
}  // namespace vesk::test
