/*
 * Lookup and editing for a JSON-shaped value, and its compact text form. Set and Push turn a null
 * value into a container first; on another wrong kind the variant access throws
 * std::bad_variant_access. ToJson lets AppendJson walk the tree into one shared string, with keys
 * and strings going through AppendString and numbers through AppendNumber. Describe reuses that
 * text for numbers and strings, but only names the kind of a container.
 */
#include "platform/core/value.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vesk {

// A linear scan, so the first of two equal keys wins. The pointer leads into the member vector and
// may dangle once a member is added.
const Value* Value::Find(std::string_view key) const {
  if (!isObject()) return nullptr;
  for (const auto& [k, v] : asObject())
    if (k == key) return &v;
  return nullptr;
}

// An existing key keeps its place in the member order; only its value is replaced.
void Value::Set(std::string key, Value v) {
  if (isNull()) data_ = Object{};
  for (auto& [k, existing] : asObject()) {
    if (k == key) {
      existing = std::move(v);
      return;
    }
  }
  asObject().emplace_back(std::move(key), std::move(v));
}

void Value::Push(Value v) {
  if (isNull()) data_ = Array{};
  asArray().push_back(std::move(v));
}

// A string counts as 0 here, like the other kinds that hold no elements.
size_t Value::size() const {
  if (isArray()) return asArray().size();
  if (isObject()) return asObject().size();
  return 0;
}

namespace {
void AppendString(std::string& out, const std::string& s) {
  out += '"';
  // Unsigned, because a signed char would make UTF-8 bytes negative and send them into the
  // control-character branch below.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void AppendNumber(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out += "null";  // JSON has no NaN or infinity
    return;
  }
  char buf[40];
  // Whole values avoid the exponent %g would give: 1000000 prints as "1000000", not "1e+06".
  if (d == std::floor(d) && std::fabs(d) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", d);
  } else {
    // Shortest text that reads back as the same float: values are 32-bit floats in the game.
    std::snprintf(buf, sizeof buf, "%.9g", d);
    // Handled before the cast below, since converting a double beyond float range to float is
    // undefined. Seventeen digits are enough for any double.
    if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
      // Beyond float range: the shortest text that reads back as the same double.
      for (int prec = 6; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, d);
        if (std::strtod(buf, nullptr) == d) break;
      }
      out += buf;
      return;
    }
    float f = static_cast<float>(d);
    // The float 0.1 arrives as 0.100000001490116; six digits give "0.1", which reads back as the
    // same float, so the loop stops there.
    for (int prec = 6; prec <= 9; ++prec) {
      char shorter[40];
      std::snprintf(shorter, sizeof shorter, "%.*g", prec, d);
      if (std::strtof(shorter, nullptr) == f) {
        std::snprintf(buf, sizeof buf, "%s", shorter);
        break;
      }
    }
  }
  out += buf;
}

void AppendJson(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      out += "null";
      break;
    case Value::Kind::Bool:
      out += v.asBool() ? "true" : "false";
      break;
    case Value::Kind::Number:
      AppendNumber(out, v.asNumber());
      break;
    case Value::Kind::String:
      AppendString(out, v.asString());
      break;
    case Value::Kind::Array: {
      out += '[';
      bool first = true;
      for (const auto& e : v.asArray()) {
        if (!first) out += ',';
        first = false;
        AppendJson(out, e);
      }
      out += ']';
      break;
    }
    case Value::Kind::Object: {
      out += '{';
      bool first = true;
      for (const auto& [k, e] : v.asObject()) {
        if (!first) out += ',';
        first = false;
        AppendString(out, k);
        out += ':';
        AppendJson(out, e);
      }
      out += '}';
      break;
    }
  }
}
}  // namespace

std::string Value::ToJson() const {
  std::string out;
  AppendJson(out, *this);
  return out;
}

std::string Value::Describe() const {
  switch (kind()) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return asBool() ? "true" : "false";
    case Kind::Number:
      return ToJson();
    case Kind::String: {
      // A message quotes the start of a long text, not all of it.
      std::string text = ToJson();
      // The limit counts quotes and escapes, while the reported size is that of the raw string.
      if (text.size() > 80)
        text = text.substr(0, 72) + "...\" (" + std::to_string(asString().size()) + " bytes)";
      return text;
    }
    case Kind::Array:
      return "an array";
    case Kind::Object:
      return "an object";
  }
  return "a value";
}

}  // namespace vesk
