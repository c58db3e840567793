#pragma once
// A JSON-shaped value: what scene files, templates, scripts and the trace
// exchange with the reflection layer. Kept free of any JSON library so that
// gameplay headers never see one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vesk {

class Value {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };
  using Array = std::vector<Value>;
  using Member = std::pair<std::string, Value>;
  using Object = std::vector<Member>;  // keeps the file's member order

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  Value(int i) : data_(static_cast<double>(i)) {}
  Value(int64_t i) : data_(static_cast<double>(i)) {}
  Value(uint32_t i) : data_(static_cast<double>(i)) {}
  Value(float f) : data_(static_cast<double>(f)) {}
  Value(double d) : data_(d) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(Array a) : data_(std::move(a)) {}
  Value(Object o) : data_(std::move(o)) {}

  static Value MakeArray() { return Value(Array{}); }
  static Value MakeObject() { return Value(Object{}); }

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isBool() const { return kind() == Kind::Bool; }
  bool isNumber() const { return kind() == Kind::Number; }
  bool isString() const { return kind() == Kind::String; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isObject() const { return kind() == Kind::Object; }

  bool asBool() const { return std::get<bool>(data_); }
  double asNumber() const { return std::get<double>(data_); }
  const std::string& asString() const { return std::get<std::string>(data_); }
  const Array& asArray() const { return std::get<Array>(data_); }
  Array& asArray() { return std::get<Array>(data_); }
  const Object& asObject() const { return std::get<Object>(data_); }
  Object& asObject() { return std::get<Object>(data_); }

  /// Element `i` of an array value (which must be an array with more than `i` elements).
  const Value& operator[](size_t i) const { return asArray()[i]; }
  /// Member lookup on an object value; null when absent or not an object.
  const Value* Find(std::string_view key) const;
  /// Sets (or adds) a member; turns a null value into an object first.
  void Set(std::string key, Value v);
  /// Appends to an array; turns a null value into an array first.
  void Push(Value v);
  size_t size() const;

  /// A short description for error messages: `a number`, `"fast"`, `an array`.
  std::string Describe() const;
  /// Compact JSON text (numbers that are whole print without a fraction).
  std::string ToJson() const;

  bool operator==(const Value& other) const { return data_ == other.data_; }

 private:
  std::variant<std::monostate, bool, double, std::string, Array, Object> data_;
};

}  // namespace vesk
