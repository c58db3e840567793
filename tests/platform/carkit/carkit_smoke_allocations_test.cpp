// The garage's car spinning on the handbrake smokes from its fixed pool of
// puffs: once the pool has gone round, its frames allocate nothing, smoking or
// not (the wheels' step included).
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/carkit/carkit_car.h"
#include "platform/carkit/carkit_tyre_smoke.h"
#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"
#include "support/counting_allocator.h"
#include "support/shipped_assets.h"
#include "support/world_fixture.h"

namespace vesk::test {

namespace {

class CarkitSmokeFrames : public WorldFixture {
 protected:
  /// Allocations over four seconds of a handbrake spin in a garage of its own, after three
  /// seconds to fill every list.
  long long SpinAllocations(bool smoking, int& puffs);
};

long long CarkitSmokeFrames::SpinAllocations(bool smoking, int& puffs) {
  NewWorld();
  std::string error;
  EXPECT_TRUE(world.LoadSceneNow("Garage", &error)) << error;
  auto* car = GameObject::Find("Car")->GetComponent<CarkitCar>();
  auto* smoke = car->GetComponent<CarkitTyreSmoke>();
  smoke->SetEnabled(smoking);
  car->externalController = true;  // the touch panel leaves the inputs to this test
  auto frame = [&](int i) {
    car->gasInput = 1;
    car->steerInput = 1;
    car->handbrakeInput = (i / 90) % 2 == 0 ? 1.0f : 0.0f;
    world.Tick(1.0f / 60.0f);
  };
  for (int i = 0; i < 180; ++i) frame(i);
  const long long before = g_allocations.load();
  for (int i = 180; i < 420; ++i) frame(i);
  puffs = smoke->puffsEmitted();
  return g_allocations.load() - before;
}

TEST_F(CarkitSmokeFrames, SmokingAllocatesNothingOnceThePoolHasGoneRound) {
  ShippedProject project;
  ASSERT_TRUE(project.loaded) << project.error;
  Assets::SetRoot(VESK_SOURCE_DIR "/assets");
  LogCapture log;
  int quiet = 0, smoky = 0;
  const long long without = SpinAllocations(false, quiet);
  const long long with = SpinAllocations(true, smoky);
  EXPECT_EQ(quiet, 0);
  EXPECT_GT(smoky, 64) << "the pool of 64 went round";
  EXPECT_EQ(with, without);
  EXPECT_EQ(0, without);
}

}  // namespace
}  // namespace vesk::test
