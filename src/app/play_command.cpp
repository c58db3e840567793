// `vesk play`: the game in a window. The window front end (drawing, SDL
// devices, sound) is built separately from this headless core.
#include <cstdio>

#include "app/commands.h"

namespace vesk {

int PlayCommand(const std::vector<std::string>&) {
  std::fprintf(
      stderr,
      "vesk play: this build has no window front end yet; use `vesk run SCENE` to run a scene headless\n");
  return kExitFailure;
}

}  // namespace vesk
