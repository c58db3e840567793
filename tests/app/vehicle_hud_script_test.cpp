// The shipped drive script, whole, with the eyes on the speedometer: at every
// frame the player drives, the gauge's "N km/h" is within 2 km/h of the speed
// of the vehicle under the player, and it is gone on foot.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/json.h"
#include "platform/core/value.h"
#include "support/temp_dir.h"

namespace {

// Gives the Euclidean length of a three-number array, so [3, 0, 4] comes out as 5. A missing
// value, a non-array or an array of another size gives -1, which no real length can be, and the
// test's check that speed is at least 0 turns that into a failure.
double Length(const vesk::Value* v) {
  if (!v || !v->isArray() || v->size() != 3) return -1;
  double s = 0;
  for (const vesk::Value& c : v->asArray()) s += c.asNumber() * c.asNumber();
  return std::sqrt(s);
}
// Unusable input gives 1e9, the same number the nearest-vehicle search starts from. Its strict
// comparison therefore never picks a vehicle whose position is absent from the trace line.
double Distance(const vesk::Value* a, const vesk::Value* b) {
  if (!a || !b || !a->isArray() || !b->isArray() || a->size() != 3 || b->size() != 3) return 1e9;
  double s = 0;
  for (size_t i = 0; i < 3; ++i) {
    const double d = a->asArray()[i].asNumber() - b->asArray()[i].asNumber();
    s += d * d;
  }
  return std::sqrt(s);
}

TEST(VehicleHudScript, TheSpeedometerReadsTheDrivenVehiclesSpeedAtEveryDrivingFrame) {
  vesk::test::TempDir tmp("vehicle-hud");
  const std::string repo = VESK_SOURCE_DIR;
  const std::string trace = (tmp.path() / "drive.jsonl").string();
  const std::string label = "Shell/VehicleHudCanvas/Speedometer/Speed:Text.text";
  const char* vehicles[] = {"Car", "Parked Car", "Motorcycle"};
  // The shell splits this text into arguments, so names are single-quoted where needed: "Parked
  // Car" holds a space.
  std::string watches =
      " --watch Player:ThirdPersonController.IsDriving --watch Player:Transform.position --watch '" + label +
      "' --watch Shell/VehicleHudCanvas/Speedometer:GameObject.activeSelf";
  for (const char* v : vehicles)
    watches += std::string(" --watch '") + v + ":Rigidbody.velocity' --watch '" + v + ":Transform.position'";
  const std::string cmd = "cd '" + repo + "' && '" + std::string(VESK_EXE) +
                          "' run Playground --script assets/scripts/drive.json --seconds 92 --prefs '" +
                          (tmp.path() / "prefs.json").string() + "'" + watches + " --trace '" + trace +
                          "' >'" + (tmp.path() / "out").string() + "' 2>&1";
  { std::ofstream(tmp.path() / "prefs.json") << R"({"Lang": 1, "SLanguage": 1})"; }
  // The preferences stream above is a temporary, closed at the end of its own statement, so the
  // file is complete before the program starts.
  const int status = std::system(cmd.c_str());
  // The exit code means something only after a normal exit, hence the order of the two tests.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(trace);
  std::string line;
  int driving = 0, onFootShown = 0;
  double worst = 0, fastest = 0;
  while (std::getline(in, line)) {
    vesk::Value v;
    std::string error;
    ASSERT_TRUE(vesk::ParseJson(line, v, error)) << error;
    const vesk::Value* values = v.Find("values");
    const vesk::Value* drivingNow = values->Find("Player:ThirdPersonController.IsDriving");
    const vesk::Value* shown = values->Find("Shell/VehicleHudCanvas/Speedometer:GameObject.activeSelf");
    // A missing or non-boolean value counts as on foot; the minimum of driving frames at the end
    // catches a trace without it.
    if (!drivingNow || !drivingNow->isBool() || !drivingNow->asBool()) {
      onFootShown += shown && shown->isBool() && shown->asBool();
      continue;
    }
    ++driving;
    // The vehicle under the player: the nearest one.
    const vesk::Value* player = values->Find("Player:Transform.position");
    double nearest = 1e9, speed = -1;
    for (const char* name : vehicles) {
      const double d = Distance(player, values->Find(std::string(name) + ":Transform.position"));
      // Distance and speed change together, so the speed stays that of the nearest vehicle so far.
      if (d < nearest) nearest = d, speed = Length(values->Find(std::string(name) + ":Rigidbody.velocity"));
    }
    ASSERT_GE(speed, 0);
    const vesk::Value* text = values->Find(label);
    ASSERT_TRUE(text && text->isString());
    const std::string& s = text->asString();
    ASSERT_NE(s.find(" km/h"), std::string::npos) << s;
    // atof stops at the first character that is not part of the number: "54 km/h" gives 54.
    const double shownKmh = std::atof(s.c_str());
    // Velocity is in metres per second: 15 m/s times 3.6 is 54 km/h, so readings from 52 to 56
    // pass.
    worst = std::max(worst, std::abs(shownKmh - speed * 3.6));
    fastest = std::max(fastest, shownKmh);
    EXPECT_LE(std::abs(shownKmh - speed * 3.6), 2.0) << "frame " << v.Find("frame")->asNumber() << ": " << s;
  }
  // Without this floor, a run that never drove would pass with no reading compared.
  EXPECT_GT(driving, 1000) << "the script drives for most of its length";
  EXPECT_GT(fastest, 60) << "the loop is driven at speed";
  EXPECT_EQ(onFootShown, 0) << "no speedometer on foot";
  RecordProperty("worst_kmh_error", std::to_string(worst));
}

}  // namespace
