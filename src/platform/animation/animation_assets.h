#pragma once
// Checking animation files outside a running game (`vesk check`): a file with
// a top-level "layers" member is a controller, any other is a clip.
#include <string>

namespace vesk {

/// Loads the controller or clip file at `fullPath` without caching it; false
/// with `error` set (one "file: /json/path: message" line per problem) when it is broken.
bool CheckAnimationFile(const std::string& fullPath, std::string& error);

}  // namespace vesk
