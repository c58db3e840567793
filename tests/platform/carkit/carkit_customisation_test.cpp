// The car package's customisation set on a car: suspension steps change the
// wheel colliders and the ride height, camber leans the wheels (mirror-wise
// left and right) and changes their grip, the wheel styles, paint, headlights
// and tyre smoke; the set kept in the preferences and read back, with bad
// stored values falling back to their defaults; and the tyre smoke itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/carkit/carkit_customisation.h"
#include "platform/carkit/carkit_fixture.h"
#include "platform/carkit/carkit_tyre_smoke.h"
#include "platform/core/renderer.h"
#include "platform/io/prefs.h"
#include "platform/math/mathf.h"

namespace vesk::test {
namespace {

class CarkitCustomisationTest : public CarkitFixture {
 protected:
  CarkitCustomisationTest() { Prefs::Reset(); }
  ~CarkitCustomisationTest() override { Prefs::Reset(); }

  // The car with what the garage recolours and reshapes: a wheel model (tyre and rim) on every
  // wheel, a painted body, two headlamps with lenses, and tyre smoke.
  CarkitCar* BuildDressedCar(bool applyStored = false, Vector3 at = {30, 0.6f, -20}, float heading = 90) {
    BuildCar(4, at, heading);
    for (const Ref<CarkitWheel>& ref : car->wheels) {
      CarkitWheel* w = ref;
      GameObject* model = Make("Model", w->transform());
      w->model = model->transform();
      GameObject* tyre = Make("Tyre Shape", model->transform());
      tyre->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
      w->tyre = tyre->transform();
      GameObject* rim = Make("Rim", model->transform());
      rim->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
      w->rim = rim->AddComponent<MeshRenderer>();
    }
    paint = Make("Body", carObject->transform())->AddComponent<MeshRenderer>();
    paint->color = Color(0.75f, 0.12f, 0.1f);
    car->paint.emplace_back(paint);
    for (int i = 0; i < 2; ++i) {
      GameObject* lamp = Make(i == 0 ? "Headlight L" : "Headlight R", carObject->transform());
      car->headlights.emplace_back(lamp->AddComponent<Light>());
      car->headlightLenses.emplace_back(Make("Lens", lamp->transform())->AddComponent<MeshRenderer>());
    }
    smoke = carObject->AddComponent<CarkitTyreSmoke>();
    car->applyCustomisation = applyStored;
    return car;
  }

  CarkitWheel* Wheel(int i) const { return car->wheel(i); }

  MeshRenderer* paint = nullptr;
  CarkitTyreSmoke* smoke = nullptr;
};

TEST_F(CarkitCustomisationTest, SuspensionStepsChangeTravelSpringAndTheSettledRideHeight) {
  BuildDressedCar();
  Drive(2);
  const float stock = car->rideHeight();
  const float stockSpring = Wheel(0)->collider()->suspensionSpring().spring;
  const float stockDamper = Wheel(0)->collider()->suspensionSpring().damper;
  EXPECT_NEAR(stock, 0.55f, 0.01f) << "0.1 m rest length + 0.35 m radius + 0.1 m below the origin";
  float lowest = stock, highest = stock;
  for (int step : {-3, 2, 3, -1}) {
    body->Sleep();  // a parked car goes to sleep; the change wakes it
    CarkitCustomisation c;
    c.frontSuspension = c.rearSuspension = step;
    c.Apply(*car);
    c.Apply(*car);  // applying again changes nothing more
    Drive(2);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(Wheel(i)->collider()->suspensionDistance(), 0.2f + 0.04f * static_cast<float>(step), 1e-5f);
      EXPECT_NEAR(Wheel(i)->collider()->suspensionSpring().spring,
                  stockSpring * (1 - 0.12f * static_cast<float>(step)), 1.0f)
          << "lower is stiffer";
    }
    EXPECT_NEAR(Wheel(0)->collider()->suspensionSpring().damper,
                stockDamper * std::sqrt(1 - 0.12f * static_cast<float>(step)), 1.0f);
    // The spring rests at its middle: half the added travel shows as ride height.
    EXPECT_NEAR(car->rideHeight() - stock, 0.02f * static_cast<float>(step), 0.004f) << step;
    lowest = std::min(lowest, car->rideHeight());
    highest = std::max(highest, car->rideHeight());
  }
  std::printf("ride height: stock %.3f m, lowest (-3) %.3f m, highest (+3) %.3f m\n",
              static_cast<double>(stock), static_cast<double>(lowest), static_cast<double>(highest));
}

TEST_F(CarkitCustomisationTest, LoweringOnlyTheFrontPitchesTheNoseDown) {
  BuildDressedCar();
  Drive(2);
  const float pitch = Mathf::DeltaAngle(0, carObject->transform()->eulerAngles().x);
  CarkitCustomisation c;
  c.frontSuspension = -3;
  c.Apply(*car);
  Drive(2);
  EXPECT_NEAR(Wheel(2)->collider()->suspensionDistance(), 0.2f, 1e-6f) << "the rear is left as it was";
  // A positive pitch turns the nose down.
  EXPECT_GT(Mathf::DeltaAngle(0, carObject->transform()->eulerAngles().x) - pitch, 1.0f);
}

TEST_F(CarkitCustomisationTest, CamberLeansTheWheelTopsMirrorWiseAndOnTheRightAxle) {
  BuildDressedCar();
  Drive(0.5f);
  CarkitCustomisation c;
  c.frontCamber = 6;  // tops outward
  c.rearCamber = -4;  // tops inward
  c.Apply(*car);
  Step();
  // Wheel tops in the car's own axes (the car stands turned, so world x would mislead).
  auto lean = [&](int i) {
    const Vector3 up = carObject->transform()->InverseTransformDirection(Wheel(i)->model->up());
    return std::asin(up.x) * Mathf::Rad2Deg;
  };
  EXPECT_NEAR(lean(0), -6, 0.1f) << "front left top leans out to the left";
  EXPECT_NEAR(lean(1), 6, 0.1f) << "front right top leans out to the right";
  EXPECT_NEAR(lean(2), 4, 0.1f) << "rear left top leans in, to the right";
  EXPECT_NEAR(lean(3), -4, 0.1f) << "rear right top leans in, to the left";
}

TEST_F(CarkitCustomisationTest, CamberChangesGripAndTheDriftToggleKeepsIt) {
  struct Case {
    float camber, sideways, forward;
  };
  const Case table[] = {{0, 1.0f, 1.0f}, {-3, 1.09f, 0.94f}, {-10, 0.845f, 0.8f},
                        {5, 0.8f, 0.9f}, {10, 0.6f, 0.8f},   {-40, 0.5f, 0.6f}};
  for (const Case& k : table) {
    EXPECT_NEAR(CarkitWheel::CamberSidewaysGrip(k.camber), k.sideways, 1e-5f) << k.camber;
    EXPECT_NEAR(CarkitWheel::CamberForwardGrip(k.camber), k.forward, 1e-5f) << k.camber;
  }
  BuildDressedCar();
  Drive(0.1f);
  const float side = Wheel(2)->collider()->sidewaysFriction().stiffness;
  CarkitCustomisation c;
  c.rearCamber = -3;
  c.Apply(*car);
  EXPECT_NEAR(Wheel(2)->collider()->sidewaysFriction().stiffness, side * 1.09f, 1e-5f);
  EXPECT_NEAR(Wheel(0)->collider()->sidewaysFriction().stiffness, side, 1e-5f) << "front camber untouched";
  // Re-applying the behaviour (the grip/drift toggle) keeps the camber's share, the handbrake's too.
  settings->SetBehaviorType(3);
  Wheel(2)->ReapplyBehavior();
  EXPECT_NEAR(Wheel(2)->collider()->sidewaysFriction().stiffness,
              CarkitSettings::Behavior(CarkitBehaviorType::Drift).rearSideways.stiffness * 1.09f, 1e-5f);
  Wheel(2)->SetSidewaysGripScale(0.5f);
  EXPECT_NEAR(Wheel(2)->collider()->sidewaysFriction().stiffness,
              CarkitSettings::Behavior(CarkitBehaviorType::Drift).rearSideways.stiffness * 1.09f * 0.5f,
              1e-5f);
}

// Full lock at 15 m/s: the car corners as hard as its tyres let it. A little negative camber holds a
// tighter turn than upright wheels, a lot of positive camber a wider one.
TEST_F(CarkitCustomisationTest, CamberChangesHowHardTheCarCorners) {
  auto cornering = [&](int camber) {
    BuildDressedCar(false, {0, 0.6f, 0}, 0);
    CarkitCustomisation c;
    c.frontCamber = c.rearCamber = camber;
    c.Apply(*car);
    Drive(1);
    float sum = 0;
    int n = 0;
    for (int i = 0; i < 360; ++i) {
      car->gasInput = Mathf::Clamp01((15 - car->forwardSpeed()) * 0.5f);
      car->steerInput = 1;
      Step();
      if (i >= 240) {
        // Sideways acceleration = speed × yaw rate.
        sum += std::fabs(car->forwardSpeed() * body->angularVelocity().y);
        ++n;
      }
    }
    carObject->SetActive(false);
    DestroyImmediate(carObject);
    return sum / static_cast<float>(n);
  };
  const float upright = cornering(0);
  const float negative = cornering(-3);
  const float positive = cornering(10);
  std::printf("cornering at 15 m/s, full lock: camber 0 %.2f m/s2, -3 %.2f m/s2, +10 %.2f m/s2\n",
              static_cast<double>(upright), static_cast<double>(negative), static_cast<double>(positive));
  EXPECT_GT(negative, upright * 1.03f);
  EXPECT_LT(positive, upright * 0.8f);
}

TEST_F(CarkitCustomisationTest, WheelStylePaintHeadlightsAndSmokeTakeTheirColours) {
  BuildDressedCar();
  smoke->color = Color(1, 1, 1, 0.5f);
  CarkitCustomisation c;
  c.wheelStyle = 2;
  c.bodyColor = 0x1E64C8;
  c.headlightColor = 0xBFD9FF;
  c.smokeColor = 0xFF4040;
  c.Apply(*car);
  const CarkitWheelStyle& style = CarkitCustomisation::WheelStyle(2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Wheel(i)->rim->color, style.rimColor);
    EXPECT_NEAR(Wheel(i)->rim->transform()->localScale().x, style.rimDiameter, 1e-6f);
    EXPECT_NEAR(Wheel(i)->tyre->localScale().y * 2, style.width, 1e-6f) << "cylinders are 2 high";
    EXPECT_NEAR(Wheel(i)->tyre->localScale().x, 0.7f, 1e-6f) << "the tyre keeps the collider's size";
  }
  EXPECT_EQ(paint->color, CarkitCustomisation::Unpack(0x1E64C8));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(car->headlights[static_cast<size_t>(i)]->color, CarkitCustomisation::Unpack(0xBFD9FF));
    EXPECT_EQ(car->headlightLenses[static_cast<size_t>(i)]->color, CarkitCustomisation::Unpack(0xBFD9FF));
  }
  EXPECT_EQ(smoke->color, Color(1, 0x40 / 255.0f, 0x40 / 255.0f, 0.5f)) << "the scene's opacity stays";
  // The scene's own colours stay when the set says so.
  paint->color = Color::green;
  c.bodyColor = CarkitCustomisation::kSceneColor;
  c.Apply(*car);
  EXPECT_EQ(paint->color, Color::green);
}

TEST_F(CarkitCustomisationTest, ColoursPackParseAndRoundTrip) {
  EXPECT_EQ(CarkitCustomisation::ParseHex("#1E64C8"), 0x1E64C8);
  EXPECT_EQ(CarkitCustomisation::ParseHex("ff4040"), 0xFF4040);
  for (const char* bad : {"", "#", "#12345", "#1234567", "#12345G", "red", "#-12345"})
    EXPECT_EQ(CarkitCustomisation::ParseHex(bad), -1) << bad;
  EXPECT_EQ(CarkitCustomisation::ParseHex(nullptr), -1);
  EXPECT_EQ(CarkitCustomisation::Pack(CarkitCustomisation::Unpack(0x7A3DB8)), 0x7A3DB8);
  EXPECT_EQ(CarkitCustomisation::Pack(Color(2, -1, NAN)), 0xFF0000);
}

TEST_F(CarkitCustomisationTest, TheStoredSetComesBackAndTheCarTakesItWhenItStarts) {
  CarkitCustomisation c;
  c.wheelStyle = 3;
  c.frontCamber = -7;
  c.rearCamber = 2;
  c.frontSuspension = -2;
  c.rearSuspension = 1;
  c.bodyColor = 0xF2C12E;
  c.smokeColor = 0x40A0FF;
  c.headlightColor = 0xFFD24D;
  c.Save();
  EXPECT_EQ(Prefs::GetInt("CarFrontCamber"), -7);
  EXPECT_EQ(CarkitCustomisation::Load(), c);

  BuildDressedCar(true);
  Step();
  EXPECT_FLOAT_EQ(Wheel(0)->camber, -7);
  EXPECT_FLOAT_EQ(Wheel(3)->camber, 2);
  EXPECT_NEAR(Wheel(1)->collider()->suspensionDistance(), 0.12f, 1e-5f);
  EXPECT_NEAR(Wheel(2)->collider()->suspensionDistance(), 0.24f, 1e-5f);
  EXPECT_EQ(paint->color, CarkitCustomisation::Unpack(0xF2C12E));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(CarkitCustomisationTest, ACarNotMarkedAsThePlayersKeepsItsOwnSetUp) {
  CarkitCustomisation c;
  c.frontCamber = 5;
  c.bodyColor = 0x000000;
  c.Save();
  BuildDressedCar(false);
  Step();
  EXPECT_FLOAT_EQ(Wheel(0)->camber, 0);
  EXPECT_EQ(paint->color, Color(0.75f, 0.12f, 0.1f));
}

TEST_F(CarkitCustomisationTest, OutOfRangeStoredValuesFallBackToTheirDefaultsWithAWarning) {
  const struct {
    const char* key;
    int value;
  } bad[] = {{"CarWheelStyle", 4},       {"CarFrontCamber", 11},      {"CarRearCamber", -2147483647},
             {"CarFrontSuspension", -4}, {"CarRearSuspension", 99},   {"CarBodyColor", 0x1000000},
             {"CarSmokeColor", -2},      {"CarHeadlightColor", -9999}};
  for (const auto& b : bad) Prefs::SetInt(b.key, b.value);
  EXPECT_EQ(CarkitCustomisation::Load(), CarkitCustomisation());
  for (const auto& b : bad) EXPECT_TRUE(log.Contains(std::string("\"") + b.key + "\" = ")) << b.key;
  EXPECT_EQ(log.Count(LogLevel::Warning), 8);
  // Values at the ends of their ranges are good.
  log.Clear();
  Prefs::SetInt("CarFrontCamber", -10);
  Prefs::SetInt("CarRearSuspension", 3);
  Prefs::SetInt("CarBodyColor", 0xFFFFFF);
  Prefs::SetInt("CarSmokeColor", 0);
  const CarkitCustomisation edge = CarkitCustomisation::Load();
  EXPECT_EQ(edge.frontCamber, -10);
  EXPECT_EQ(edge.rearSuspension, 3);
  EXPECT_EQ(edge.bodyColor, 0xFFFFFF);
  EXPECT_EQ(edge.smokeColor, 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 4) << "the four still bad";
  // A car started on the bad set stands on its stock suspension.
  Prefs::DeleteAll();
  for (const auto& b : bad) Prefs::SetInt(b.key, b.value);
  BuildDressedCar(true);
  Drive(1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(Wheel(i)->collider()->suspensionDistance(), 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(Wheel(i)->camber, 0);
  }
  EXPECT_NEAR(car->rideHeight(), 0.55f, 0.01f);
  // An out-of-range set handed to Apply in code is taken at its defaults too.
  CarkitCustomisation wild;
  wild.frontSuspension = 50;
  wild.frontCamber = -90;
  wild.Apply(*car);
  EXPECT_NEAR(Wheel(0)->collider()->suspensionDistance(), 0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(Wheel(0)->camber, 0);
}

TEST_F(CarkitCustomisationTest, SlidingWheelsSmokeAtTheGroundAndThePuffsFadeAway) {
  BuildDressedCar();
  smoke->poolSize = 24;
  Drive(1);
  // Rolling gently along: no smoke.
  car->gasInput = 0.2f;
  Drive(1.5f);
  EXPECT_EQ(smoke->puffsEmitted(), 0);
  car->gasInput = 0;
  car->brakeInput = 1;
  Drive(1);
  car->brakeInput = 0;
  // Up to speed, then full lock with the handbrake: the rear slides out.
  car->gasInput = 1;
  Drive(2.5f);
  EXPECT_LT(smoke->puffsEmitted(), 3) << "a clean launch hardly smokes";
  car->handbrakeInput = 1;
  car->steerInput = 1;
  int most = 0;
  for (int i = 0; i < 120; ++i) {
    Step();
    most = std::max(most, smoke->livePuffs());
    for (int k = 0; k < 24; ++k) {
      MeshRenderer* r = smoke->puff(k);
      ASSERT_NE(r, nullptr);
      if (r->enabled()) {
        EXPECT_LT(r->transform()->position().y, 3.0f) << "smoke starts at the ground";
      }
    }
  }
  EXPECT_GT(smoke->puffsEmitted(), 24) << "more puffs than the pool: the oldest are taken again";
  EXPECT_LE(most, 24);
  // Let go: the last puffs fade and are gone after their lifetime.
  car->gasInput = car->handbrakeInput = car->steerInput = 0;
  car->brakeInput = 1;
  Drive(3);
  car->brakeInput = 0;
  Drive(smoke->puffLifetime + 0.1f);
  EXPECT_EQ(smoke->livePuffs(), 0);
}

TEST_F(CarkitCustomisationTest, ThePreviewSmokesTheDrivenWheelsOfAStandingCarInTheChosenColour) {
  BuildDressedCar();
  Drive(1);
  CarkitCustomisation c;
  c.smokeColor = 0x60FF80;
  c.Apply(*car);
  smoke->Preview(1);
  Drive(0.5f);
  ASSERT_GT(smoke->livePuffs(), 0);
  EXPECT_LT(std::fabs(car->forwardSpeed()), 0.05f);
  for (int k = 0; k < smoke->poolSize; ++k) {
    MeshRenderer* r = smoke->puff(k);
    if (!r->enabled()) continue;
    EXPECT_NEAR(r->color.g, 1.0f, 1e-5f);
    EXPECT_NEAR(r->color.r, 0x60 / 255.0f, 1e-5f);
    // From the rear (driven) axle: behind the car's middle.
    EXPECT_LT(carObject->transform()->InverseTransformPoint(r->transform()->position()).z, -0.5f);
  }
  Drive(0.6f);
  const int emitted = smoke->puffsEmitted();
  Drive(0.5f);
  EXPECT_EQ(smoke->puffsEmitted(), emitted) << "the preview is over";
}

}  // namespace
}  // namespace vesk::test
