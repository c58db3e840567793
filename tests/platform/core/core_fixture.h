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
#include "support/world_fixture.h"

namespace vesk::test {

/// What ran, in order: "Object:Callback" from behaviours, "sys:Hook" from the test subsystem.
std::vector<std::string>& Journal();
void Note(std::string line);
/// Entries of the journal that start with `prefix`.
std::vector<std::string> JournalOf(const std::string& prefix);

/// Makes the test subsystem write its frame hooks to the journal (it is made
/// for every World, so it stays quiet unless a test asks).
void SetSubsystemJournal(bool on);

class CoreTest : public WorldFixture {
 protected:
  void SetUp() override {
    Journal().clear();
    SetSubsystemJournal(false);
  }
  void TearDown() override { SetSubsystemJournal(false); }
};

}  // namespace vesk::test
