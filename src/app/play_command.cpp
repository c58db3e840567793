// `vesk play`: the command line.
#include <string>
#include <vector>

#include "app/arguments.h"
#include "app/commands.h"
#include "app/play_session.h"
#include "platform/io/file_watcher.h"

namespace vesk {

// Turns the words after `play` into a PlayOptions and starts a session from it. The loop handles
// play's own options and leaves the others to the reader's Shared; the first refusal ends parsing
// with its exit status. Rules about combinations wait until every word is read, so the order of
// options does not matter.
int ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& o) {
  ArgumentReader r("play", args);
  std::string a;
  double d = 0;
  while (r.Next(a)) {
    if (a == "--width" || a == "--height") {
      if (!r.Whole(64, 16384, d)) return r.Refuse(a + " needs a whole number of pixels (64 to 16384)");
      (a == "--width" ? o.width : o.height) = static_cast<int>(d);
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--record") {
      if (int rc = r.PathValue(a, "a file", o.record); rc != kExitOk) return rc;
    } else if (a == "--frames") {
      if (!r.Whole(1, 1e9, d)) return r.Refuse("--frames needs a whole number of frames (1 or more)");
      // The 1e9 limit keeps this cast in range even where long has 32 bits.
      o.frames = static_cast<long>(d);
    } else if (a == "--inspect") {
      // An empty path is refused because the session reads an empty `inspect` as the option not
      // being given.
      if (!r.Value(o.inspect) || o.inspect.empty())
        return r.Refuse("--inspect needs an object path (\"Crates/Crate1\")");
    } else if (a == "--benchmark") {
      o.benchmark = true;
    } else if (a == "--hot-reload") {
      if (!FileWatcher::Available())
        return r.Refuse(
            "--hot-reload needs a file watcher, which this build has none of (the browser's "
            "files cannot be edited while it plays); run the desktop build to reload saved files");
      o.hotReload = true;
    } else if (int rc = r.Shared(a, o); rc != kExitOk) {
      return rc;
    }
  }
  // A negative `frames` means no limit, and then a benchmark would have no set end.
  if (o.benchmark && o.frames < 0) return r.Refuse("--benchmark needs --frames N");
  // A replay reads the scene's files as they are then, not as they were saved while recording.
  if (o.hotReload && !o.record.empty())
    return r.Refuse(
        "--hot-reload cannot go with --record: the recording's replay would not see the saved files");
  if (!o.screenshot.empty() && o.frames < 0)
    return r.Refuse("--screenshot needs --frames N (F12 saves one while playing)");
  return kExitOk;
}

int PlayCommand(const std::vector<std::string>& args) {
  PlayOptions o;
  if (int rc = ParsePlayOptions(args, o); rc != kExitOk) return rc;
#if defined(__EMSCRIPTEN__)
  // Returns once the browser's frame loop is registered, so kExitOk here means started, not
  // finished.
  return StartBrowserPlaySession(o);
#else
  // Blocks until the session is over and returns its exit status.
  return RunPlaySession(o);
#endif
}

}  // namespace vesk
