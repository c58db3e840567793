/*
 * Checks parsed JSON values against the type and range a caller expects, copying them out when
 * they fit and recording a located message when they don't. The checks return false or null
 * instead of throwing, so a caller can carry on and gather several problems in one pass. Messages
 * from the checks go through Fail, which puts the file name and the current path in front, and end
 * in FailRaw, which stores or counts them; error() joins the result. The path comes from path_, so
 * a PathScope must be alive while a nested value is checked.
 */
#include "platform/core/json_reader.h"

#include <cfloat>
#include <cmath>

#include "platform/core/checked_path.h"

namespace vesk {

// Joins the steps in path_ as a JSON pointer: the steps "a/b" and "x~" give "/a~1b/x~0". An empty
// path_, meaning the document root, gives "/" so that a message still shows a place.
std::string JsonReader::Path() const {
  std::string p;
  for (const auto& s : path_) {
    p += '/';
    // A member name past the longest a message quotes is cut, its length said.
    if (s.size() > kLongestQuoted) {
      p += Quoted(s);
      continue;
    }
    // JSON pointer escapes: "~" as "~0", "/" as "~1".
    for (char c : s) {
      if (c == '~')
        p += "~0";
      else if (c == '/')
        p += "~1";
      else
        p += c;
    }
  }
  return p.empty() ? "/" : p;
}

void JsonReader::Fail(const std::string& message) {
  FailRaw((file_.empty() ? std::string() : file_ + ": ") + Path() + ": " + message);
}

void JsonReader::FailAt(std::string_view member, const std::string& message) {
  // The scope has to be open before Fail runs, since Fail builds its prefix from path_ at that
  // moment.
  PathScope s(*this, std::string(member));
  Fail(message);
}

void JsonReader::FailRaw(const std::string& line) {
  // Beyond kMaxErrors only a count is kept, so a file full of mistakes can't grow the list without
  // end.
  if (errors_.size() < kMaxErrors)
    errors_.push_back(line);
  else
    ++dropped_;
}

std::string JsonReader::error() const {
  std::string out;
  for (const auto& e : errors_) {
    if (!out.empty()) out += '\n';
    out += e;
  }
  if (dropped_) {
    // Appended piece by piece: g++ 12 at -O2 and above reads the chain of `operator+` this once was
    // as an overlapping memcpy of impossible size (a -Wrestrict false positive in <string>).
    out += '\n';
    if (!file_.empty()) {
      out += file_;
      out += ": ";
    }
    out += "and ";
    out += std::to_string(dropped_);
    out += " more problems";
  }
  return out;
}

std::string JsonReader::Quote(std::string_view s) {
  return Value(std::string(s)).ToJson();
}

std::string JsonReader::Expected(std::string_view what, const Value& got) {
  return "expected " + std::string(what) + ", got " + got.Describe();
}

// Words the limits to match which ends exist and which are excluded; a limit at kNoLimit or beyond
// counts as absent. With 0 and 1, both included reads "from 0 to 1", and both excluded reads
// "above 0 and below 1".
std::string JsonReader::RangeText(double got, double lo, double hi, bool loExclusive, bool hiExclusive) {
  auto text = [](double x) { return Value(x).ToJson(); };
  const bool hasLo = lo > -kNoLimit, hasHi = hi < kNoLimit;
  std::string range;
  if (hasLo && hasHi && !loExclusive)
    range = "from " + text(lo) + (hiExclusive ? " up to (not including) " : " to ") + text(hi);
  else if (hasLo && !hasHi)
    range = loExclusive ? "above " + text(lo) : "of " + text(lo) + " or more";
  else if (hasHi && !hasLo)
    range = hiExclusive ? "below " + text(hi) : "of " + text(hi) + " or less";
  else if (hasLo && hasHi)
    range = "above " + text(lo) + (hiExclusive ? " and below " : " and up to ") + text(hi);
  else
    range = "that is finite";
  return "expected a number " + range + ", got " + text(got);
}

bool JsonReader::IsObject(const Value& v, const char* what) {
  if (v.isObject()) return true;
  Fail(Expected(what, v));
  return false;
}

bool JsonReader::IsArray(const Value& v, const char* what) {
  if (v.isArray()) return true;
  Fail(Expected(what, v));
  return false;
}

bool JsonReader::Bool(const Value& v, bool& out) {
  if (!v.isBool()) {
    Fail(Expected("true or false", v));
    return false;
  }
  out = v.asBool();
  return true;
}

bool JsonReader::String(const Value& v, std::string& out) {
  if (!v.isString()) {
    Fail(Expected("a string", v));
    return false;
  }
  out = v.asString();
  return true;
}

bool JsonReader::NonEmptyString(const Value& v, std::string& out) {
  if (!v.isString() || v.asString().empty()) {
    Fail(Expected("a non-empty string", v));
    return false;
  }
  out = v.asString();
  return true;
}

// On failure `out` keeps its old value, so a default set beforehand survives; the other
// single-value readers do the same.
bool JsonReader::Double(const Value& v, double& out) {
  if (!v.isNumber() || !std::isfinite(v.asNumber())) {
    Fail(Expected("a number", v));
    return false;
  }
  out = v.asNumber();
  return true;
}

bool JsonReader::Float(const Value& v, float& out) {
  double d = 0;
  if (!Double(v, d)) return false;
  // Must come before the cast, because converting a double outside float's range is undefined:
  // 1e39 is refused here. Precision is not checked, so 0.1 is simply rounded.
  if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
    Fail("number out of range: " + v.ToJson() + " does not fit a 32-bit float");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool JsonReader::Long(const Value& v, long long& out, long long lo, long long hi) {
  // Compared as doubles before any conversion: a number beyond the range never reaches the cast.
  if (!v.isNumber() || !std::isfinite(v.asNumber()) || v.asNumber() != std::floor(v.asNumber())) {
    Fail(Expected("a whole number", v));
    return false;
  }
  const double d = v.asNumber();
  if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) {
    Fail("expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
         v.Describe());
    return false;
  }
  out = static_cast<long long>(d);
  return true;
}

bool JsonReader::Int(const Value& v, int& out, int lo, int hi) {
  long long n = 0;
  // The int limits go to Long, so the narrowing below can't change the number.
  if (!Long(v, n, lo, hi)) return false;
  out = static_cast<int>(n);
  return true;
}

// Unlike the single-value readers, this may leave `out` partly written: elements that fit are
// stored even when others fail.
bool JsonReader::Floats(const Value& v, float* out, size_t n, const char* what) {
  if (!v.isArray() || v.size() != n) {
    Fail(std::string("expected ") + what + " (an array of " + std::to_string(n) + " numbers), got " +
         v.Describe());
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < n; ++i) {
    PathScope s(*this, i);
    // Float stands left of && so that it still runs after an earlier failure and each bad element
    // is reported.
    ok = Float(v.asArray()[i], out[i]) && ok;
  }
  return ok;
}

void JsonReader::CheckMembers(const Value& obj, std::initializer_list<const char*> allowed) {
  // A value of another type passes silently; reporting it is left to a check such as IsObject.
  if (!obj.isObject()) return;
  for (const auto& [key, value] : obj.asObject()) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) FailAt(key, "unknown member " + Quote(key));
  }
}

// Null means the member is missing and already reported, so callers test the result before use.
// The message carries the path of `obj`, not of the absent member.
const Value* JsonReader::Require(const Value& obj, const char* key, const char* what) {
  const Value* v = obj.Find(key);
  if (!v) Fail("missing " + Quote(key) + (what ? std::string(" (") + what + ")" : std::string()));
  return v;
}

}  // namespace vesk
