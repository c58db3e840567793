#include "app/last_resort.h"

#include <cstdio>
#include <exception>
#include <string>

#include "app/commands.h"
#include "platform/core/checked_path.h"

namespace vesk {

int RunGuarded(const std::function<int()>& command) {
  std::string what;
  try {
    return command();
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "an unknown fault";
  }
  // Outside text can reach the fault's wording (a path in a filesystem error): quoted and cut.
  std::fprintf(stderr, "vesk: internal error: %s; nothing was saved after it\n", Quoted(what).c_str());
  std::fflush(stderr);
  return kExitInternal;
}

}  // namespace vesk
