#pragma once
// Rays are a core value type (the camera makes them too); physics queries take them from here.
#include "platform/core/ray.h"
