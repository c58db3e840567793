#pragma once
// The verbs of the vesk program.
#include <string>
#include <vector>

namespace vesk {

/// Exit codes shared by every verb.
/// kExitScriptStep: `vesk run` played to its end, but a script step failed (an unknown path, a
/// missing component or method, a refused value), so a scene author's checks see the broken script.
/// kExitInternal: a fault of the program itself, caught at its last line of defence.
enum ExitCode {
  kExitOk = 0,
  kExitFailure = 1,
  kExitBadArguments = 2,
  kExitBadFile = 3,
  kExitScriptStep = 4,
  kExitInternal = 70
};

int RunCommand(const std::vector<std::string>& args);
int CheckCommand(const std::vector<std::string>& args);
int PlayCommand(const std::vector<std::string>& args);
int DocCommand(const std::vector<std::string>& args);

}  // namespace vesk
