#pragma once
// The program's last line of defence: a fault that escapes a command as an
// exception ends the program with a message and its own exit status, never
// with an abort.
#include <functional>

namespace vesk {

/// Runs `command`; an exception that escapes it is reported on stderr as "vesk: internal error: WHAT"
/// and gives kExitInternal.
int RunGuarded(const std::function<int()>& command);

}  // namespace vesk
