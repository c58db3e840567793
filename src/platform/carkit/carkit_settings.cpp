#include "platform/carkit/carkit_settings.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/play_tally.h"
#include "platform/core/register.h"

namespace vesk {

namespace {
// Grip curves: slip at the peak, peak grip, slip where the slide settles, grip while sliding, stiffness.
constexpr WheelFrictionCurve kRoadForward{0.4f, 1.0f, 0.8f, 0.6f, 1.0f};
constexpr WheelFrictionCurve kRoadSideways{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
constexpr WheelFrictionCurve kSportSideways{0.25f, 1.2f, 0.6f, 0.9f, 1.0f};
// A drift car's rear lets go early and slides on little grip; its front bites.
constexpr WheelFrictionCurve kDriftFrontSideways{0.25f, 1.1f, 0.6f, 0.85f, 1.0f};
constexpr WheelFrictionCurve kDriftRearForward{0.4f, 1.0f, 0.8f, 0.8f, 1.0f};
constexpr WheelFrictionCurve kDriftRearSideways{0.1f, 0.75f, 0.4f, 0.6f, 1.0f};

const CarkitBehavior kBehaviors[] = {
    // Simulator: plain grip, no help.
    {35, 15, 0.0f, 0.0f, 0.0f, 90.0f, 0.05f, kRoadForward, kRoadSideways, kRoadForward, kRoadSideways},
    // Racing: more grip, a little help holding the line.
    {32, 12, 0.1f, 0.2f, 0.0f, 90.0f, 0.1f, kRoadForward, kSportSideways, kRoadForward, kSportSideways},
    // Semi-arcade: forgiving, the car is held along its heading.
    {38, 18, 0.3f, 0.5f, 0.0f, 30.0f, 0.3f, kRoadForward, kSportSideways, kRoadForward, kSportSideways},
    // Drift: the rear slides, the front steers into the slide to hold it.
    {38, 22, 0.0f, 0.3f, 0.8f, 20.0f, 0.1f, kRoadForward, kDriftFrontSideways, kDriftRearForward,
     kDriftRearSideways},
};

Ref<CarkitSettings> g_instance;
}  // namespace

VESK_REGISTER(CarkitSettings)

void CarkitSettings::Reflect(TypeBuilder<CarkitSettings>& t) {
  t.Purpose("The car package's global settings (units and assists).");
  t.Field(VESK_MEMBER(CarkitSettings, controllerType))
      .Field(VESK_MEMBER(CarkitSettings, mobileController))
      .Field(VESK_MEMBER(CarkitSettings, behaviorType));
}

CarkitSettings* CarkitSettings::Instance() {
  if (CarkitSettings* s = g_instance.get()) return s;
  CarkitSettings* found = FindObjectOfType<CarkitSettings>(true);
  g_instance = found;
  return found;
}

bool CarkitSettings::SetMobileController(int kind) {
  if (kind < 0 || kind > 3) return false;
  mobileController = static_cast<CarkitMobileController>(kind);
  return true;
}

bool CarkitSettings::SetBehaviorType(int type) {
  if (type < 0 || type > 3) return false;
  const bool wasDrift = behaviorType == CarkitBehaviorType::Drift;
  behaviorType = static_cast<CarkitBehaviorType>(type);
  const bool drift = behaviorType == CarkitBehaviorType::Drift;
  if (PlayTally* tally = PlayTally::Current(); tally && drift != wasDrift)
    ++(drift ? tally->car.driftOn : tally->car.driftOff);
  return true;
}

const CarkitBehavior& CarkitSettings::Behavior(CarkitBehaviorType type) {
  const int i = static_cast<int>(type);
  return kBehaviors[i >= 0 && i < 4 ? i : 0];
}

}  // namespace vesk
