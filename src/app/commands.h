#pragma once
// The verbs of the vesk program.
#include <string>
#include <vector>

namespace vesk {

/// Exit codes shared by every verb.
/// kExitInternal: a fault of the program itself, caught at its last line of defence.
enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitBadArguments = 2, kExitBadFile = 3, kExitInternal = 70 };

int RunCommand(const std::vector<std::string>& args);
int CheckCommand(const std::vector<std::string>& args);
int PlayCommand(const std::vector<std::string>& args);

}  // namespace vesk
