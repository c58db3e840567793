// `vesk play`: the command line.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/commands.h"
#include "app/play_session.h"
#include "app/watch.h"

namespace vesk {
namespace {

int BadArgument(const std::string& message) {
  std::fprintf(stderr, "vesk play: %s\n", message.c_str());
  return kExitBadArguments;
}

bool WholeNumber(const std::string& text, double lo, double hi, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(out) && out == std::floor(out) && out >= lo &&
         out <= hi;
}

}  // namespace

int ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    double d = 0;
    if (a == "--prefs") {
      if (!value(o.prefs)) return BadArgument("--prefs needs a file");
    } else if (a == "--assets") {
      if (!value(o.assets)) return BadArgument("--assets needs a folder");
    } else if (a == "--width" || a == "--height") {
      if (!value(v) || !WholeNumber(v, 64, 16384, d))
        return BadArgument(a + " needs a whole number of pixels (64 to 16384)");
      (a == "--width" ? o.width : o.height) = static_cast<int>(d);
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--mobile") {
      o.mobile = true;
    } else if (a == "--seed") {
      if (!value(v) || !WholeNumber(v, 0, 4294967295.0, d))
        return BadArgument("--seed needs a whole number from 0 to 4294967295");
      o.seed = static_cast<uint32_t>(d);
    } else if (a == "--record") {
      if (!value(o.record)) return BadArgument("--record needs a file");
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return BadArgument("--screenshot needs a PNG file");
    } else if (a == "--frames") {
      if (!value(v) || !WholeNumber(v, 1, 1e9, d))
        return BadArgument("--frames needs a whole number of frames (1 or more)");
      o.frames = static_cast<long>(d);
    } else if (a == "--benchmark") {
      o.benchmark = true;
    } else if (a == "--watch") {
      if (!value(v)) return BadArgument("--watch needs a path");
      WatchPath p;
      std::string error;
      if (!WatchPath::Parse(v, p, error)) return BadArgument(error);
      o.watches.push_back(v);
    } else if (a == "--trace") {
      if (!value(o.trace)) return BadArgument("--trace needs a file");
    } else if (!a.empty() && a[0] == '-') {
      return BadArgument("unknown option \"" + a + "\"");
    } else if (o.scene.empty()) {
      o.scene = a;
    } else {
      return BadArgument("only one scene can play (got \"" + o.scene + "\" and \"" + a + "\")");
    }
  }
  if (o.benchmark && o.frames < 0) return BadArgument("--benchmark needs --frames N");
  if (!o.screenshot.empty() && o.frames < 0)
    return BadArgument("--screenshot needs --frames N (F12 saves one while playing)");
  return kExitOk;
}

int PlayCommand(const std::vector<std::string>& args) {
  PlayOptions o;
  if (int rc = ParsePlayOptions(args, o); rc != kExitOk) return rc;
  return RunPlaySession(o);
}

}  // namespace vesk
