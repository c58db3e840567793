/*
 * Reads a JSON script of timed input and tool steps into ScriptStep records and works out the
 * frame on which each one falls due. Load parses the entries one by one: the time first, then the
 * verb, whose helper fills in the fields it uses. Errors gather in one ReadContext, where each
 * PathScope adds a part to the JSON path for as long as it lives. ScheduleSteps turns the steps
 * into a list sorted by frame, and CheckStepsPerFrame relies on that order to refuse a script that
 * crowds one frame.
 */
#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "platform/core/limits.h"
#include "platform/core/reflect.h"
#include "platform/input/input_state.h"
#include "platform/input/key_code.h"
#include "platform/io/json_file.h"

namespace vesk {
namespace {

// The last frame a step can name; runs are far shorter (at most 10^9 frames).
// A time in seconds stays a double and is only compared, so any finite one reads.
constexpr long long kLastFrame = 1000000000000LL;
// The most frames a run can have.
constexpr long kLastRunFrame = 1000000000L;

// When the key is absent and not required, the result is true and out keeps the value it had, so
// the caller's default stands. A missing key is reported at the step itself, a bad value at the
// key, because the path scope opens only once the key is found.
bool Number(const Value& step, const char* key, float& out, ReadContext& ctx, bool required = true) {
  const Value* v = step.Find(key);
  if (!v) {
    if (required) ctx.Fail(std::string("this step needs \"") + key + "\"");
    return !required;
  }
  PathScope s(ctx, key);
  return ctx.Float(*v, out);
}

// The key must be present, and an empty string is refused like a value of the wrong type, so
// callers can use the result without testing for emptiness.
bool String(const Value& step, const char* key, std::string& out, ReadContext& ctx) {
  const Value* v = step.Find(key);
  if (!v) {
    ctx.Fail(std::string("this step needs \"") + key + "\"");
    return false;
  }
  PathScope s(ctx, key);
  if (!v->isString() || v->asString().empty()) {
    ctx.Fail("expected a non-empty string, got " + v->Describe());
    return false;
  }
  out = v->asString();
  return true;
}

// String has already reported a missing or empty state, so only a wrong word is reported here.
bool State(const Value& step, bool& down, ReadContext& ctx) {
  std::string s;
  if (!String(step, "state", s, ctx)) return false;
  if (s != "down" && s != "up") {
    PathScope p(ctx, "state");
    ctx.Fail("expected \"down\" or \"up\", got \"" + s + "\"");
    return false;
  }
  down = s == "down";
  return true;
}

// When the step applies: "at" seconds or a "frame".
bool ParseWhen(const Value& v, ScriptStep& st, ReadContext& ctx) {
  const Value* at = v.Find("at");
  const Value* frame = v.Find("frame");
  // The two tests are equal both when neither key is present and when both are, so one comparison
  // refuses the two cases.
  if ((at != nullptr) == (frame != nullptr)) {
    ctx.Fail("a step needs exactly one of \"at\" (seconds) and \"frame\"");
    return false;
  }
  if (at) {
    PathScope s(ctx, "at");
    double seconds = 0;
    if (!ctx.Double(*at, seconds)) return false;
    if (seconds < 0) {
      ctx.Fail(JsonReader::OutOfRange(seconds, 0) + " (seconds)");
      return false;
    }
    st.at = seconds;
  } else {
    PathScope s(ctx, "frame");
    long long n = 0;
    // Bounded before the conversion: a frame of 1e300 is refused, not cast.
    if (!ctx.Long(*frame, n, 0, kLastFrame)) return false;
    // This flag tells ScheduleSteps which of the two fields to read; only the one that was given
    // is filled in.
    st.byFrame = true;
    st.frame = static_cast<long>(n);
  }
  return true;
}

bool ParseGamepad(const Value& v, ScriptStep& st, ReadContext& ctx) {
  if (!String(v, "axis", st.name, ctx) || !Number(v, "value", st.value, ctx)) return false;
  // The name must match exactly, and its index is what the step keeps. The names in the message
  // below are written out by hand and have to follow any change to the axes.
  for (int a = 0; a < kGamepadAxisCount; ++a)
    if (st.name == GamepadAxisName(static_cast<GamepadAxis>(a))) {
      st.gamepadAxis = a;
      return true;
    }
  PathScope p(ctx, "axis");
  ctx.Fail("unknown game-pad axis \"" + st.name +
           "\" (LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger)");
  return false;
}

bool ParsePointer(const Value& v, ScriptStep& st, ReadContext& ctx) {
  std::string phase;
  const Value* id = ctx.Require(v, "id");
  if (!id) return false;
  {
    // The inner block ends this scope before the phase is read; otherwise errors about the phase
    // would be placed under the id.
    PathScope p(ctx, "id");
    if (!ctx.Int(*id, st.pointerId, 0, 999)) return false;
  }
  if (!String(v, "phase", phase, ctx)) return false;
  if (phase == "down")
    st.pointerPhase = 0;
  else if (phase == "move")
    st.pointerPhase = 1;
  else if (phase == "up")
    st.pointerPhase = 2;
  else {
    PathScope p(ctx, "phase");
    ctx.Fail("expected \"down\", \"move\" or \"up\", got \"" + phase + "\"");
    return false;
  }
  // A position is needed for every phase, including the release.
  return Number(v, "x", st.x, ctx) && Number(v, "y", st.y, ctx);
}

// set / call: a watch path (Object:Component.Method for a call) and its value or argument.
bool ParseToolStep(const Value& v, ScriptStep& st, ReadContext& ctx) {
  std::string path;
  if (!String(v, "path", path, ctx)) return false;
  std::string error;
  if (st.verb == ScriptStep::Verb::Call) {
    // Object:Component.Method
    size_t colon = path.rfind(':');
    // The last colon ends the object's name, so dots in that name do no harm, and the first dot
    // after it starts the method. In "Car:Engine.Start" the colon is at 3, the dot at 10 and the
    // method is "Start". A path that ends in the dot has no method and is refused.
    size_t dot = colon == std::string::npos ? std::string::npos : path.find('.', colon);
    if (colon == std::string::npos || dot == std::string::npos || dot + 1 >= path.size()) {
      error = "expected Object:Component.Method, got \"" + path + "\"";
    } else {
      st.method = path.substr(dot + 1);
    }
  }
  // Skipped when the form is already wrong, so the first error is the one reported. A call passes
  // the whole path, method included.
  if (error.empty()) WatchPath::Parse(path, st.path, error);
  if (!error.empty()) {
    PathScope p(ctx, "path");
    ctx.Fail(error);
    return false;
  }
  // A call may go without an argument; a set has nothing to write without one.
  if (const Value* val = v.Find("value")) {
    st.argument = *val;
  } else if (st.verb == ScriptStep::Verb::Set) {
    ctx.Fail("a set step needs \"value\"");
    return false;
  }
  // The clock's settings are refused here as the running game refuses them.
  if (st.verb == ScriptStep::Verb::Set && st.argument.isNumber() &&
      (st.path.kind == WatchPath::Kind::TimeScale || st.path.kind == WatchPath::Kind::FixedDeltaTime)) {
    const bool ok = st.path.kind == WatchPath::Kind::TimeScale
                        ? CheckTimeScale(st.argument.asNumber(), error)
                        : CheckFixedDeltaTime(st.argument.asNumber(), error);
    if (!ok) {
      PathScope p(ctx, "value");
      ctx.Fail(error);
      return false;
    }
  }
  return true;
}

// Within one step the first error ends the parsing, so a step with several faults shows one at a
// time.
bool ParseStep(const Value& v, ScriptStep& st, ReadContext& ctx) {
  if (!v.isObject()) {
    ctx.Fail("expected a step object, got " + v.Describe());
    return false;
  }
  if (!ParseWhen(v, st, ctx)) return false;
  std::string verb;
  if (!String(v, "do", verb, ctx)) return false;
  if (verb == "button") {
    st.verb = ScriptStep::Verb::Button;
    return String(v, "name", st.name, ctx) && State(v, st.down, ctx);
  }
  if (verb == "axis") {
    st.verb = ScriptStep::Verb::Axis;
    return String(v, "name", st.name, ctx) && Number(v, "value", st.value, ctx);
  }
  if (verb == "key") {
    st.verb = ScriptStep::Verb::Key;
    if (!String(v, "key", st.name, ctx) || !State(v, st.down, ctx)) return false;
    // The name is looked up only to refuse an unknown key while loading; the step goes on carrying
    // the name.
    if (!KeyCodeFromName(st.name)) {
      PathScope p(ctx, "key");
      ctx.Fail("unknown key \"" + st.name + "\"");
      return false;
    }
    return true;
  }
  if (verb == "mouse") {
    st.verb = ScriptStep::Verb::Mouse;
    // Either key makes the move relative, and the one left out keeps the step's default. An
    // absolute position needs both x and y.
    if (v.Find("dx") || v.Find("dy")) {
      st.relative = true;
      return Number(v, "dx", st.x, ctx, false) && Number(v, "dy", st.y, ctx, false);
    }
    st.relative = false;
    return Number(v, "x", st.x, ctx) && Number(v, "y", st.y, ctx);
  }
  if (verb == "gamepad") {
    st.verb = ScriptStep::Verb::Gamepad;
    return ParseGamepad(v, st, ctx);
  }
  if (verb == "pause") {  // the window lost the focus or the page was hidden
    st.verb = ScriptStep::Verb::Pause;
    return true;
  }
  if (verb == "scroll") {
    st.verb = ScriptStep::Verb::Scroll;
    return Number(v, "value", st.value, ctx);
  }
  if (verb == "pointer") {
    st.verb = ScriptStep::Verb::Pointer;
    return ParsePointer(v, st, ctx);
  }
  if (verb == "tap") {
    st.verb = ScriptStep::Verb::Tap;
    return String(v, "ui", st.name, ctx);
  }
  if (verb == "set" || verb == "call") {
    st.verb = verb == "set" ? ScriptStep::Verb::Set : ScriptStep::Verb::Call;
    return ParseToolStep(v, st, ctx);
  }
  if (verb == "load") {
    st.verb = ScriptStep::Verb::Load;
    return String(v, "scene", st.name, ctx);
  }
  // Reached only when no verb above matched. The message lists the verbs by hand, so a new one
  // must be added there too.
  PathScope p(ctx, "do");
  ctx.Fail("unknown step \"" + verb +
           "\" (button, axis, key, mouse, scroll, gamepad, pointer, tap, set, call, load, pause)");
  return false;
}

}  // namespace

bool Script::Load(const std::string& path, Script& out, std::string& error) {
  Value doc;
  if (!ReadJsonFile(path, doc, error, FileLimits::kScript)) return false;
  ReadContext ctx(path);
  // A document that is not an object has no steps to look up and ends in the same error as one
  // without the array.
  const Value* steps = doc.isObject() ? doc.Find("steps") : nullptr;
  if (!steps || !steps->isArray()) {
    ctx.Fail("a script is {\"steps\": [...]}");
    error = ctx.error();
    return false;
  }
  // Cleared only once the document has the right shape; an unreadable file or a wrong outline
  // leaves the caller's script as it was.
  out.steps.clear();
  PathScope s(ctx, "steps");
  for (size_t i = 0; i < steps->size(); ++i) {
    PathScope si(ctx, std::to_string(i));
    ScriptStep st;
    // The place in the file is kept because sorting and dropping steps later changes their order,
    // while messages must still name the original entry.
    st.index = i;
    // Every bad step is reported, not only the first.
    if (ParseStep(steps->asArray()[i], st, ctx)) out.steps.push_back(std::move(st));
  }
  if (ctx.failed()) {
    error = ctx.error();
    // The good steps are dropped along with the bad ones, so a script never runs in part.
    out.steps.clear();
    return false;
  }
  // At the frame time of a default run; `vesk run` checks again at its own.
  if (!CheckStepsPerFrame(path, ScheduleSteps(out, 1.0 / 60.0, kLastRunFrame), error)) {
    out.steps.clear();
    return false;
  }
  return true;
}

// Needs a list sorted by frame, since it counts runs of neighbours with the same frame. Each run
// is skipped as a whole, so every entry is counted once. The entry named as the first over the
// limit lies at i plus the limit, which is inside the run because the run is longer than the
// limit.
bool CheckStepsPerFrame(const std::string& path, const std::vector<DueStep>& due, std::string& error) {
  for (size_t i = 0; i < due.size();) {
    size_t j = i;
    while (j < due.size() && due[j].frame == due[i].frame) ++j;
    if (static_cast<long>(j - i) > kMostScriptStepsInFrame) {
      error = path + ": " + std::to_string(j - i) + " steps fall due at the start of frame " +
              std::to_string(due[i].frame) + " (at most " + std::to_string(kMostScriptStepsInFrame) +
              " in one frame); /steps/" +
              std::to_string(due[i + static_cast<size_t>(kMostScriptStepsInFrame)].step->index) +
              " is the first over";
      return false;
    }
    i = j;
  }
  return true;
}

// Each result points into script.steps, so the script must outlive the list and its steps must not
// be changed meanwhile. The frame time dt must be above zero. The list can be shorter than the
// script, as steps at or past the end of the run are left out.
std::vector<DueStep> ScheduleSteps(const Script& script, double dt, long frames) {
  std::vector<DueStep> due;
  due.reserve(script.steps.size());
  for (const ScriptStep& st : script.steps) {
    long f;
    if (st.byFrame) {
      f = st.frame;
    } else {
      // The same test the frame loop makes (start time + 1e-9 reaches "at"),
      // started just below the answer so rounding cannot move a step.
      const double guess = std::floor(st.at / dt) - 1;
      // Compared as a double before the cast, because a very late time may not fit in a long.
      if (guess >= static_cast<double>(frames)) continue;
      // A time of 0 gives a guess of -1, which is raised to frame 0. With dt = 1/60, a time of 0.5
      // s gives a guess of 29; that frame starts at 0.483 s, too early, so the loop moves on to
      // frame 30.
      f = std::max(0L, static_cast<long>(guess));
      while (f < frames && !(st.at <= f * dt + 1e-9)) ++f;
    }
    if (f >= frames) continue;
    due.push_back({f, &st});
  }
  // The sort is stable so that steps due in the same frame keep the order they have in the script,
  // such as a press before its release.
  std::stable_sort(due.begin(), due.end(),
                   [](const DueStep& a, const DueStep& b) { return a.frame < b.frame; });
  return due;
}

}  // namespace vesk
