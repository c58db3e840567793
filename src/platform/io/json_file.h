#pragma once
// The JSON reading and writing of data files lives in the core, where every
// module that reads a file can reach it.
#include "platform/core/json.h"
