#pragma once
// A world to drive frames in, and a shared journal that test behaviours and
// the test subsystem write to, so a test can read back what ran in what order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace vesk::test {

/// What ran, in order: "Object:Callback" from behaviours, "sys:Hook" from the test subsystem.
std::vector<std::string>& Journal();
void Note(std::string line);
/// Entries of the journal that start with `prefix`.
std::vector<std::string> JournalOf(const std::string& prefix);

/// Makes the test subsystem write its frame hooks to the journal (it is made
/// for every World, so it stays quiet unless a test asks).
void SetSubsystemJournal(bool on);

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    SetSubsystemJournal(false);
  }
  void TearDown() override { SetSubsystemJournal(false); }

  GameObject* Make(std::string name, Transform* parent = nullptr) {
    return world.activeScene().CreateGameObject(std::move(name), parent);
  }
  /// Runs `frames` frames of `dt` seconds of real time.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Tick(dt);
  }
  /// Runs as many frames as fit in `seconds` of real time.
  void Simulate(double seconds) { Step(static_cast<int>(std::lround(seconds / static_cast<double>(dt)))); }

  World world;
  float dt = 1.0f / 60.0f;
};

}  // namespace vesk::test
