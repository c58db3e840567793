// The vesk program: run a scene headless, play it in a window, or check files.
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/last_resort.h"

namespace {
// Takes the first command-line word as a verb and passes the remaining words to that verb's
// command, whose return value becomes the exit status. All of it runs inside RunGuarded, so an
// exception thrown while parsing or running ends in a message and kExitInternal.
const char* kUsage =
    "usage:\n"
    "  vesk run [SCENE] [--script FILE] [--seconds S | --frames N] [--dt SECONDS]\n"
    "           [--watch PATH]... [--trace FILE] [--prefs FILE] [--seed N] [--assets DIR]\n"
    "           [--screenshot FILE [--screenshot-at SECONDS]] [--mobile] [--debug-view] [--keep-going]\n"
    "  vesk play [SCENE] [--prefs FILE] [--assets DIR] [--width W --height H] [--fullscreen]\n"
    "            [--mobile] [--debug-view] [--seed N] [--record FILE] [--screenshot FILE --frames N]\n"
    "            [--frames N --benchmark] [--hot-reload] [--watch PATH]... [--trace FILE]\n"
    "  vesk check FILE...\n"
    "  vesk doc\n";

int Main(std::vector<std::string> args) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    // Help that was asked for goes to stdout with success; a bare `vesk` gets the same text on
    // stderr with a failing status.
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? vesk::kExitBadArguments : vesk::kExitOk;
  }
  std::string verb = args[0];
  // The commands expect only their own words: `vesk check a b` passes on {"a", "b"}.
  args.erase(args.begin());
  if (verb == "run") return vesk::RunCommand(args);
  if (verb == "check") return vesk::CheckCommand(args);
  if (verb == "play") return vesk::PlayCommand(args);
  if (verb == "doc") return vesk::DocCommand(args);
  std::fprintf(stderr, "vesk: unknown command \"%s\"\n%s", verb.c_str(), kUsage);
  return vesk::kExitBadArguments;
}
}  // namespace

int main(int argc, char** argv) {
  return vesk::RunGuarded([&] { return Main(std::vector<std::string>(argv + 1, argv + argc)); });
}
