// How the default car feels to drive on flat ground and on a slope.
#include "vehicles/vehicle_fixture.h"

namespace vesk::test {
namespace {

class VehicleFeelTest : public VehicleFixture {};

TEST_F(VehicleFeelTest, Explore) {
  BuildWithVehicle();
  Simulate(3);
  Vector3 start = CarTransform()->position();
  Simulate(60);
  printf("parked drift %g m, y=%g\n", (CarTransform()->position() - start).magnitude(), start.y);
  EnterVehicle();
  script.SetKey(KeyCode::W, true);
  float t = 0;
  while (CarBody()->velocity().magnitude() < 20 && t < 20) {
    Step();
    t += dt;
  }
  printf("0-20 in %g s\n", t);
}

}  // namespace
}  // namespace vesk::test
