#pragma once
// The JSON reader the game used before its own: nlohmann's SAX parser feeding
// Values. The JSON fuzzer holds the game's reader to it, value for value and
// message for message.
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/json.h"

namespace vesk::reference {
namespace detail {

// Line and column of a byte offset, for messages people can act on.
inline std::string Where(std::string_view text, size_t byte) {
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

// Finds the first bracket that opens level kJsonMaxDepth + 1, skipping strings.
// Done before parsing so that the message can say where the file goes too deep.
inline bool TooDeep(std::string_view text, size_t& at) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kJsonMaxDepth) {
        at = i;
        return true;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// Builds Values straight from the parser's events: no second document tree in
// memory, and each array or object is trimmed to its size once it closes.
class ValueBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit ValueBuilder(Value& root) : root_(root) {}

  bool null() override { return Put(Value()); }
  bool boolean(bool b) override { return Put(Value(b)); }
  bool number_integer(number_integer_t n) override { return Put(Value(static_cast<double>(n))); }
  bool number_unsigned(number_unsigned_t n) override { return Put(Value(static_cast<double>(n))); }
  bool number_float(number_float_t d, const string_t&) override { return Put(Value(d)); }
  bool string(string_t& s) override { return Put(Value(std::move(s))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(Value::MakeObject()); }
  bool key(string_t& k) override {
    Value::Object& members = stack_.back()->asObject();
    if (IsDuplicate(members, k)) {
      duplicate = "duplicate key " + Value(k).ToJson() + " in the object at " + Pointer();
      return false;
    }
    members.emplace_back(std::move(k), Value());
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(Value::MakeArray()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t position, const std::string& lastToken,
                   const nlohmann::detail::exception& e) override {
    outOfRange = dynamic_cast<const nlohmann::detail::out_of_range*>(&e) != nullptr;
    // A number out of range: where it starts; a syntax error: the character that breaks it.
    const size_t back = outOfRange ? lastToken.size() : 1;
    errorAt = position >= back ? position - back : 0;
    reason = e.what();
    // nlohmann's text starts with "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
    if (auto colon = reason.find(": "); colon != std::string::npos && reason.rfind("[json", 0) == 0 &&
                                        reason.find("parse error") != std::string::npos)
      reason = reason.substr(colon + 2);
    else if (auto bracket = reason.find("] "); bracket != std::string::npos)
      reason = reason.substr(bracket + 2);
    return false;
  }

  size_t errorAt = 0;
  std::string reason;
  bool outOfRange = false;
  /// Set when an object names a member twice (which of the two would count is a guess).
  std::string duplicate;

 private:
  // Small objects are searched; a large one keeps its keys in a set, so that a
  // file of one huge object still reads in linear time.
  static constexpr size_t kSearchedMembers = 16;
  bool IsDuplicate(const Value::Object& members, const std::string& k) {
    if (members.size() < kSearchedMembers) {
      for (const auto& m : members)
        if (m.first == k) return true;
      return false;
    }
    auto& keys = keySets_[stack_.size() - 1];
    if (keys.empty())
      for (const auto& m : members) keys.insert(m.first);
    return !keys.insert(k).second;
  }
  // The JSON pointer of the innermost open value, for the duplicate-key message.
  std::string Pointer() const {
    std::string p;
    for (size_t i = 0; i + 1 < stack_.size(); ++i) {
      const Value* v = stack_[i];
      p += "/" + (v->isObject() ? v->asObject().back().first : std::to_string(v->asArray().size() - 1));
    }
    return p.empty() ? "/" : p;
  }

  // Where the next value goes: the root, the last member of an object, or the end of an array.
  Value* Slot() {
    if (stack_.empty()) return &root_;
    Value* top = stack_.back();
    if (top->isObject()) return &top->asObject().back().second;
    top->asArray().emplace_back();
    return &top->asArray().back();
  }
  bool Put(Value v) {
    *Slot() = std::move(v);
    return true;
  }
  bool Open(Value v) {
    Value* slot = Slot();
    *slot = std::move(v);
    stack_.push_back(slot);
    keySets_.resize(stack_.size());
    return true;
  }
  bool Close() {
    keySets_[stack_.size() - 1] = {};
    Value* top = stack_.back();
    if (top->isObject())
      top->asObject().shrink_to_fit();
    else
      top->asArray().shrink_to_fit();
    stack_.pop_back();
    return true;
  }

  Value& root_;
  std::vector<Value*> stack_;
  std::vector<std::unordered_set<std::string>> keySets_;  // per open value, for large objects
};

}  // namespace detail

inline bool ParseJson(std::string_view text, Value& out, std::string& error) {
  size_t deepAt = 0;
  using namespace detail;
  if (TooDeep(text, deepAt)) {
    error = Where(text, deepAt) + ": nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
    return false;
  }
  Value root;
  ValueBuilder builder(root);
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& e) {
    // The parser reports through the builder; anything else (memory) ends up here.
    error = std::string("not valid JSON (") + e.what() + ")";
    return false;
  }
  if (!ok && !builder.duplicate.empty()) {
    error = builder.duplicate;
    return false;
  }
  if (!ok) {
    const std::string where = Where(text, builder.errorAt);
    error = builder.outOfRange ? where + ": number out of range (" + builder.reason + ")"
                               : where + ": not valid JSON (" + builder.reason + ")";
    return false;
  }
  out = std::move(root);
  return true;
}

}  // namespace vesk::reference
