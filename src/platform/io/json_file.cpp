/*
 * Converts between JSON text and Value. Parsing goes through nlohmann, whose tree FromNlohmann
 * copies into a Value; its exceptions end here and come back as an error string with a position.
 * ReadJsonFile puts the file path in front of that string, and WriteJson does its own line
 * breaking and indentation.
 */
#include "platform/io/json_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vesk {
namespace {

// Copies the tree recursively, with object keys in file order, which ordered_json preserves.
// Integers become double, so one beyond 2^53 can be rounded: 9007199254740993 reads as
// 9007199254740992.
Value FromNlohmann(const nlohmann::ordered_json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return Value();
    case nlohmann::json::value_t::boolean:
      return Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
      return Value(static_cast<double>(j.get<int64_t>()));
    case nlohmann::json::value_t::number_unsigned:
      return Value(static_cast<double>(j.get<uint64_t>()));
    case nlohmann::json::value_t::number_float:
      return Value(j.get<double>());
    case nlohmann::json::value_t::string:
      return Value(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      Value::Array a;
      a.reserve(j.size());
      for (const auto& e : j) a.push_back(FromNlohmann(e));
      return Value(std::move(a));
    }
    case nlohmann::json::value_t::object: {
      Value::Object o;
      o.reserve(j.size());
      for (auto it = j.begin(); it != j.end(); ++it) o.emplace_back(it.key(), FromNlohmann(it.value()));
      return Value(std::move(o));
    }
    default:
      return Value();
  }
}

// Line and column of a byte offset, for messages people can act on.
std::string Where(std::string_view text, size_t byte) {
  int line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

bool ParseJson(std::string_view text, Value& out, std::string& error) {
  try {
    auto j = nlohmann::ordered_json::parse(text.begin(), text.end());
    // Reached only after a complete parse, so a syntax error leaves out as the caller had it.
    out = FromNlohmann(j);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    // nlohmann's text starts with "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
    auto colon = what.find(": ");
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    // nlohmann counts bytes from 1 and Where from 0; a byte of 0 stays 0, as subtracting would
    // wrap around.
    error = Where(text, e.byte > 0 ? e.byte - 1 : 0) + ": not valid JSON (" + reason + ")";
    return false;
  } catch (const std::exception& e) {
    error = std::string("not valid JSON (") + e.what() + ")";
    return false;
  }
}

bool ReadJsonFile(const std::string& path, Value& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string parseError;
  if (!ParseJson(ss.str(), out, parseError)) {
    error = path + ": " + parseError;
    return false;
  }
  return true;
}

namespace {
void Indent(std::string& out, int n) {
  out.append(static_cast<size_t>(n), ' ');
}

void Write(std::string& out, const Value& v, int indent, int depth) {
  // A negative indent gives ToJson's form for the whole value; scalars and empty containers take
  // it at any indent.
  if (indent < 0 || (!v.isArray() && !v.isObject()) || v.size() == 0) {
    out += v.ToJson();
    return;
  }
  bool arr = v.isArray();
  out += arr ? "[\n" : "{\n";
  size_t n = v.size(), i = 0;
  // The counter i is shared by the calls, so the comma follows each item but the last.
  auto item = [&](const std::string* key, const Value& e) {
    Indent(out, indent * (depth + 1));
    if (key) out += Value(*key).ToJson() + ": ";
    Write(out, e, indent, depth + 1);
    out += ++i < n ? ",\n" : "\n";
  };
  if (arr) {
    for (const auto& e : v.asArray()) item(nullptr, e);
  } else {
    for (const auto& [k, e] : v.asObject()) item(&k, e);
  }
  Indent(out, indent * depth);
  out += arr ? "]" : "}";
}
}  // namespace

std::string WriteJson(const Value& v, int indent) {
  std::string out;
  Write(out, v, indent, 0);
  return out;
}

}  // namespace vesk
