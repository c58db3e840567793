// `vesk run` scripts of any bytes: read and scheduled, or refused with a message.
#include "app/script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vesk::fuzz::SetUpOnce();
  const std::string path = vesk::fuzz::WriteInput(data, size, "script.json");
  vesk::Script script;
  std::string error;
  if (vesk::Script::Load(path, script, error)) {
    auto due = vesk::ScheduleSteps(script, 1.0 / 60.0, 600);
    for (size_t i = 1; i < due.size(); ++i)
      if (due[i].frame < due[i - 1].frame) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
