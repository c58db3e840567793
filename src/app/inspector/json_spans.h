#pragma once
// Where every value of a JSON text lies, byte for byte, so the inspector can
// change one value of a scene or template file and leave every other byte as
// the author wrote it (key order, spacing, "comment" members, untouched objects).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

class Value;

/// One value of a JSON text and where it lies in it.
struct JsonSpan {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  /// The value's bytes: text[begin, end).
  size_t begin = 0, end = 0;
  /// A string's text (unescaped); a number's value; a bool's value.
  std::string text;
  double number = 0;
  bool boolean = false;
  /// An object's member names in file order, where each lies (its quotes included).
  struct Key {
    std::string name;
    size_t begin = 0, end = 0;
  };
  std::vector<Key> keys;
  /// An array's elements, or an object's member values (keys[i] names elements[i]).
  std::vector<JsonSpan> elements;

  /// A member of an object (null when absent or not an object).
  const JsonSpan* Find(std::string_view key) const;
};

/// Scans `text` (one JSON document, as the game's reader accepts it); false with `error`
/// ("line L, column C: what") when it is not valid JSON.
bool ScanJson(std::string_view text, JsonSpan& out, std::string& error);

/// The value at a JSON pointer (`/objects/3/components/1`, "/" or "" for the root); null when the
/// pointer leads nowhere.
const JsonSpan* SpanAtPointer(const JsonSpan& root, std::string_view pointer);

/// A value as the game's files write it by hand: one line, `[0, 1.5, 0]`, `{"x": 1}`.
std::string InlineJson(const Value& v);

/// Changes to a text, each a byte range and what replaces it, applied together.
class TextEdits {
 public:
  /// Replaces text[begin, end) (begin == end: an insertion at begin).
  void Replace(size_t begin, size_t end, std::string with);
  /// Adds `"key": value` as the last member of `object`, in the object's own layout (one line,
  /// or one member a line at the last member's indentation).
  void InsertMember(std::string_view text, const JsonSpan& object, std::string_view key,
                    const std::string& valueJson);
  /// Adds an element at the end of `array`, in the array's own layout.
  void AppendElement(std::string_view text, const JsonSpan& array, const std::string& elementJson);
  bool empty() const { return edits_.empty(); }
  /// The text with every change made; insertions at one place keep the order they were made in.
  std::string Apply(std::string_view text) const;

 private:
  struct Edit {
    size_t begin, end;
    std::string with;
    size_t order;
  };
  std::vector<Edit> edits_;
};

}  // namespace vesk
