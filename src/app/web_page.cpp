// What the game's web page asks of the running game, as JSON text: watched values by the same
// paths as `--watch` (read and, for a test's set-up, written), and where a UI element is on the screen (the
// page's test hook reads them).
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <string>

#include "app/setup.h"
#include "app/watch.h"
#include "platform/core/json.h"
#include "platform/core/screen.h"

extern "C" {

/// The watched value at `path` as JSON ({"error": "..."} when the path does not parse). The
/// text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* vesk_web_watch(const char* path) {
  static std::string text;
  vesk::WatchPath p;
  std::string error;
  if (!vesk::WatchPath::Parse(path ? path : "", p, error)) {
    vesk::Value e = vesk::Value::MakeObject();
    e.Set("error", vesk::Value(error));
    text = vesk::WriteJson(e, -1);
  } else {
    text = vesk::WriteJson(vesk::ReadWatch(p), -1);
  }
  return text.c_str();
}

/// Writes the JSON value `json` at the watch path `path` (as a script's "set" step does):
/// {"ok": true}, or {"error": "..."}.
EMSCRIPTEN_KEEPALIVE const char* vesk_web_set(const char* path, const char* json) {
  static std::string text;
  vesk::WatchPath p;
  vesk::Value value;
  std::string error;
  vesk::Value v = vesk::Value::MakeObject();
  if (vesk::WatchPath::Parse(path ? path : "", p, error) && vesk::ParseJson(json ? json : "", value, error) &&
      vesk::WriteWatch(p, value, error))
    v.Set("ok", vesk::Value(true));
  else
    v.Set("error", vesk::Value(error));
  text = vesk::WriteJson(v, -1);
  return text.c_str();
}

/// The centre of the UI element at the object path `path` in screen pixels (origin bottom
/// left), with the screen's size: {"x", "y", "width", "height"}, or {"error": "..."} when no
/// active UI element is there.
EMSCRIPTEN_KEEPALIVE const char* vesk_web_ui_centre(const char* path) {
  static std::string text;
  vesk::Vector2 centre;
  vesk::Value v = vesk::Value::MakeObject();
  if (!vesk::ScreenCentreOfUI(path ? path : "", centre)) {
    v.Set("error", vesk::Value(std::string("no active UI element at \"") + (path ? path : "") + "\""));
  } else {
    v.Set("x", vesk::Value(static_cast<double>(centre.x)));
    v.Set("y", vesk::Value(static_cast<double>(centre.y)));
    v.Set("width", vesk::Value(static_cast<double>(vesk::Screen::width())));
    v.Set("height", vesk::Value(static_cast<double>(vesk::Screen::height())));
  }
  text = vesk::WriteJson(v, -1);
  return text.c_str();
}
}
#endif
