#pragma once
// The command lines of `vesk run` and `vesk play`: one reader for the options
// both take, so the two commands spell them, check them and word their
// refusals alike.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

/// What `vesk run` and `vesk play` both take.
struct SessionOptions {
  std::string scene;
  std::string prefs;
  std::string assets = "assets";
  uint32_t seed = 0;
  std::vector<std::string> watches;
  std::string trace;
  std::string screenshot;
  /// Phone mode: the touch controls are used and shown in every scene (`--mobile`).
  bool mobile = false;
  /// The debug view from the start: hand targets, muzzles, colliders, probes, wheel rays
  /// (`--debug-view`; F4 toggles it in the window).
  bool debugView = false;
};

class ArgumentReader {
 public:
  /// `command` names the command in refusals ("vesk run: …").
  ArgumentReader(std::string command, const std::vector<std::string>& args)
      : command_(std::move(command)), args_(args) {}

  /// The next argument; false once all are read.
  bool Next(std::string& arg);
  /// The value that follows the option just read; false when the command line ends first.
  bool Value(std::string& out);
  /// That value as a path the filesystem can take (CheckPath): kExitOk, else the refusal's exit
  /// status after "OPTION needs WHAT" or the path's refusal is printed.
  int PathValue(const std::string& option, const std::string& what, std::string& out);
  /// That value as a finite number / a whole number within [lo, hi].
  bool Number(double& out);
  bool Whole(double lo, double hi, double& out);
  /// Prints "vesk COMMAND: message" and gives the bad-arguments exit status.
  int Refuse(const std::string& message) const;
  /// Reads `arg` as one of the shared options, the scene, or an unknown option: kExitOk when taken,
  /// else the refusal's exit status.
  int Shared(const std::string& arg, SessionOptions& options);

 private:
  std::string command_;
  const std::vector<std::string>& args_;
  size_t next_ = 0;
};

}  // namespace vesk
