#pragma once
// The physics settings of one run, kept in the engine context: the gravity every new world
// starts with (what Physics::SetGravity last set) and whether queries that leave it to the
// run hit triggers. A fresh context starts again from the standard ones. The record is made
// with the first world of the run, so a query in a steady frame allocates nothing.
#include <btBulletDynamicsCommon.h>

namespace vesk::detail {

struct RunSettings {
  btVector3 gravity{0, -9.81f, 0};
  bool queriesHitTriggers = false;
};

/// The current engine context's physics settings.
RunSettings& CurrentRunSettings();

}  // namespace vesk::detail
