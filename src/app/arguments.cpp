/*
 * Walks a command's arguments with one cursor that only moves forward: Next hands out a string,
 * and the value readers take the following one through it, so an option's value has to be read
 * right after the option itself. Refusals go to stderr and travel back as an exit status, where
 * kExitOk means carry on. Shared sorts one argument into the SessionOptions.
 */
#include "app/arguments.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/commands.h"
#include "app/watch.h"
#include "platform/core/checked_path.h"

namespace vesk {

bool ArgumentReader::Next(std::string& arg) {
  if (next_ >= args_.size()) return false;
  arg = args_[next_++];
  return true;
}

bool ArgumentReader::Value(std::string& out) {
  return Next(out);
}

int ArgumentReader::PathValue(const std::string& option, const std::string& what, std::string& out) {
  if (!Value(out)) return Refuse(option + " needs " + what);
  std::string error;
  if (!CheckPath(out, option, error)) return Refuse(error);
  return kExitOk;
}

bool ArgumentReader::Number(double& out) {
  std::string text;
  if (!Value(text)) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // strtod has to stop at the very end of the text, so "12x" fails although it yields 12; "inf"
  // and "nan" parse but are not finite.
  return !text.empty() && end && *end == '\0' && std::isfinite(out);
}

bool ArgumentReader::Whole(double lo, double hi, double& out) {
  return Number(out) && out == std::floor(out) && out >= lo && out <= hi;
}

int ArgumentReader::Refuse(const std::string& message) const {
  std::fprintf(stderr, "vesk %s: %s\n", command_.c_str(), message.c_str());
  return kExitBadArguments;
}

int ArgumentReader::Shared(const std::string& a, SessionOptions& o) {
  std::string v;
  double d = 0;
  if (a == "--prefs") return PathValue(a, "a file", o.prefs);
  if (a == "--assets") return PathValue(a, "a folder", o.assets);
  if (a == "--trace") return PathValue(a, "a file", o.trace);
  if (a == "--screenshot") return PathValue(a, "a PNG file", o.screenshot);
  if (a == "--seed") {
    // The upper bound is the largest uint32_t, and a double holds every whole number up to it
    // exactly, so the cast below loses nothing.
    if (!Whole(0, 4294967295.0, d)) return Refuse("--seed needs a whole number from 0 to 4294967295");
    o.seed = static_cast<uint32_t>(d);
  } else if (a == "--watch") {
    if (!Value(v)) return Refuse("--watch needs a path");
    WatchPath p;
    std::string error;
    // Parsed only to refuse a bad path early: the text is kept, and p is dropped.
    if (!WatchPath::Parse(v, p, error)) return Refuse(error);
    o.watches.push_back(v);
  } else if (a == "--mobile") {
    o.mobile = true;
  } else if (a == "--debug-view") {
    o.debugView = true;
  } else if (!a.empty() && a[0] == '-') {
    return Refuse("unknown option " + Quoted(a));
  } else if (o.scene.empty()) {
    o.scene = a;
  } else {
    return Refuse("only one scene can " + command_ + " (got " + Quoted(o.scene) + " and " + Quoted(a) + ")");
  }
  return kExitOk;
}

}  // namespace vesk
