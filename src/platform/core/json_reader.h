#pragma once
// The one reader of data files: walks a parsed Value, keeps the JSON pointer
// of the value being read and collects every problem (one line each,
// "FILE: /json/pointer: message") rather than stopping at the first, so that
// `vesk check` can list them all. The same mistake reads the same in every
// kind of file, because every reader says it through these helpers.
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/value.h"

namespace vesk {

class JsonReader {
 public:
  explicit JsonReader(std::string file = {}) : file_(std::move(file)) {}
  virtual ~JsonReader() = default;

  void Push(std::string segment) { path_.push_back(std::move(segment)); }
  void Pop() { path_.pop_back(); }
  /// The JSON pointer of the value being read, e.g. `/objects/3/components/1/Speed`.
  std::string Path() const;
  /// The pointer's segments, unescaped.
  const std::vector<std::string>& segments() const { return path_; }
  /// Records a problem at the current path.
  void Fail(const std::string& message);
  /// Records a problem at `member` below the current path.
  void FailAt(std::string_view member, const std::string& message);
  /// Records a problem that already names its own place (a nested file's message).
  void FailRaw(const std::string& line);
  /// Most problems kept for one file; the rest are counted in one last line.
  static constexpr size_t kMaxErrors = 500;
  bool failed() const { return !errors_.empty(); }
  bool ok() const { return errors_.empty(); }
  /// Every problem, one "FILE: /path: message" line each.
  const std::vector<std::string>& errors() const { return errors_; }
  /// Every problem joined by newlines (empty when there is none).
  std::string error() const;
  const std::string& file() const { return file_; }

  // Typed reads: true with `out` set, or false (and `out` untouched) with one
  // problem recorded at the current path.
  bool IsObject(const Value& v, const char* what = "an object");
  bool IsArray(const Value& v, const char* what = "an array");
  bool Bool(const Value& v, bool& out);
  bool String(const Value& v, std::string& out);
  bool NonEmptyString(const Value& v, std::string& out);
  /// A finite number that fits a 32-bit float.
  bool Float(const Value& v, float& out);
  /// A finite number.
  bool Double(const Value& v, double& out);
  /// A whole number from `lo` to `hi` (bounds included).
  bool Int(const Value& v, int& out, int lo = -2147483647 - 1, int hi = 2147483647);
  /// A whole number from `lo` to `hi`, as a 64-bit integer (frame counts).
  bool Long(const Value& v, long long& out, long long lo, long long hi);
  /// An array of exactly `n` floats, called `what` in messages ("a position").
  bool Floats(const Value& v, float* out, size_t n, const char* what);

  /// Members of `obj` not in `allowed` are typos in the file: reports each.
  void CheckMembers(const Value& obj, std::initializer_list<const char*> allowed);
  /// Required member: null with "missing" reported when absent.
  const Value* Require(const Value& obj, const char* key, const char* what = nullptr);

  /// Message tail for a value of the wrong kind: "expected X, got Y".
  static std::string Expected(std::string_view what, const Value& got);
  /// The one wording of a number outside its range: "expected a number of 0 or
  /// more, got -5", "... above 0 ...", "... of 1 or less ...", "... from 0 to 1 ...",
  /// "... from 0 up to (not including) 1 ...". kNoLimit leaves a side open.
  static constexpr double kNoLimit = 1.0e308;
  template <class Number, class = std::enable_if_t<std::is_arithmetic_v<Number>>>
  static std::string OutOfRange(Number got, double lo, double hi = kNoLimit, bool loExclusive = false,
                                bool hiExclusive = false) {
    return RangeText(static_cast<double>(got), lo, hi, loExclusive, hiExclusive);
  }
  static std::string Quote(std::string_view s);

  static std::string RangeText(double got, double lo, double hi, bool loExclusive, bool hiExclusive);

 private:
  std::string file_;
  std::vector<std::string> path_;
  std::vector<std::string> errors_;
  size_t dropped_ = 0;
};

/// RAII path segment for JsonReader.
struct PathScope {
  PathScope(JsonReader& r, std::string seg) : reader(r) { reader.Push(std::move(seg)); }
  PathScope(JsonReader& r, size_t index) : reader(r) { reader.Push(std::to_string(index)); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;
  ~PathScope() { reader.Pop(); }
  JsonReader& reader;
};

}  // namespace vesk
