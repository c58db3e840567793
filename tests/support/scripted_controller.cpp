/*
 * Note records routine calls in order, and the two queries read that journal back as a filtered
 * sequence or a tally.
 */
#include "scripted_controller.h"

#include <algorithm>

#include "platform/core/register.h"

namespace vesk::test {

VESK_REGISTER(ScriptedController)

void ScriptedController::Note(const char* routine) {
  journal.emplace_back(routine);
  // The second check skips an empty hook, since calling one would throw std::bad_function_call.
  if (auto it = hooks.find(routine); it != hooks.end() && it->second) it->second();
}

std::vector<std::string> ScriptedController::FrameRoutines() const {
  std::vector<std::string> out;
  for (const std::string& r : journal)
    if (r != "Movement" && r != "StepCorrect") out.push_back(r);
  return out;
}

int ScriptedController::Count(const std::string& routine) const {
  return static_cast<int>(std::count(journal.begin(), journal.end(), routine));
}

}  // namespace vesk::test
