/*
 * Scans a JSON text into a tree of byte ranges, then turns requested changes into edits against
 * that same text. ScanJson fills the tree through a single forward pass, and SpanAtPointer walks
 * it to the value to change. TextEdits collects replacements and insertions whose offsets all
 * refer to the unedited text, and Apply splices them in one sweep. After Apply the old offsets no
 * longer fit the result, so it has to be scanned again before further edits are planned.
 */
#include "app/inspector/json_spans.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/json.h"
#include "platform/core/value.h"

namespace vesk {
namespace {

// A recursive descent parser around one cursor, i_. Each parsing method starts on the first byte
// of its construct and, on success, leaves i_ just past the last. On failure i_ stays where the
// parse stopped and what_ holds the reason, so callers must return false at once for Report to
// name the right place.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : t_(text) {}

  bool Document(JsonSpan& out, std::string& error) {
    SkipSpace();
    if (!ValueAt(out, 0)) return Report(error);
    SkipSpace();
    if (i_ != t_.size()) {
      what_ = "text after the document";
      return Report(error);
    }
    return true;
  }

 private:
  bool Report(std::string& error) const {
    size_t line = 1, column = 1;
    for (size_t k = 0; k < std::min(i_, t_.size()); ++k) {
      if (t_[k] == '\n')
        ++line, column = 1;
      else
        ++column;
    }
    error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what_;
    return false;
  }
  bool Fail(const char* what) {
    what_ = what;
    return false;
  }
  void SkipSpace() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
  }
  bool Literal(std::string_view word) {
    // Near the end of the text substr returns fewer bytes, so a cut-off word such as "tru"
    // compares unequal instead of reading past the end.
    if (t_.substr(i_, word.size()) != word) return Fail("not valid JSON");
    i_ += word.size();
    return true;
  }

  bool ValueAt(JsonSpan& v, int depth) {
    // Bounds the recursion through ObjectAt and ArrayAt, so deeply nested input cannot exhaust the
    // stack. A value at exactly kJsonMaxDepth is still accepted.
    if (depth > kJsonMaxDepth) return Fail("nested too deep");
    if (i_ >= t_.size()) return Fail("the text ends inside a value");
    v.begin = i_;
    const char c = t_[i_];
    bool ok;
    if (c == '{') {
      v.kind = JsonSpan::Kind::Object;
      ok = ObjectAt(v, depth);
    } else if (c == '[') {
      v.kind = JsonSpan::Kind::Array;
      ok = ArrayAt(v, depth);
    } else if (c == '"') {
      v.kind = JsonSpan::Kind::String;
      ok = StringAt(v.text);
    } else if (c == 't' || c == 'f') {
      v.kind = JsonSpan::Kind::Bool;
      v.boolean = c == 't';
      ok = Literal(c == 't' ? "true" : "false");
    } else if (c == 'n') {
      v.kind = JsonSpan::Kind::Null;
      ok = Literal("null");
    } else {
      // Any other first byte lands here too; NumberAt rejects it when no digit follows the
      // optional minus.
      v.kind = JsonSpan::Kind::Number;
      ok = NumberAt(v.number);
    }
    v.end = i_;
    return ok;
  }

  bool ObjectAt(JsonSpan& v, int depth) {
    ++i_;
    SkipSpace();
    // The empty object is accepted only here. Inside the loop a name must follow each comma, so
    // {"a": 1,} fails with "expected a member name".
    if (i_ < t_.size() && t_[i_] == '}') return ++i_, true;
    for (;;) {
      SkipSpace();
      if (i_ >= t_.size() || t_[i_] != '"') return Fail("expected a member name");
      JsonSpan::Key k;
      k.begin = i_;
      if (!StringAt(k.name)) return false;
      k.end = i_;
      SkipSpace();
      if (i_ >= t_.size() || t_[i_] != ':') return Fail("expected ':'");
      ++i_;
      SkipSpace();
      JsonSpan member;
      if (!ValueAt(member, depth + 1)) return false;
      // Name and value are added together, and only once the value has parsed, which keeps keys[i]
      // paired with elements[i]. Repeated names are all kept.
      v.keys.push_back(std::move(k));
      v.elements.push_back(std::move(member));
      SkipSpace();
      if (i_ < t_.size() && t_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < t_.size() && t_[i_] == '}') return ++i_, true;
      return Fail("expected ',' or '}'");
    }
  }

  bool ArrayAt(JsonSpan& v, int depth) {
    ++i_;
    SkipSpace();
    if (i_ < t_.size() && t_[i_] == ']') return ++i_, true;
    for (;;) {
      SkipSpace();
      JsonSpan e;
      // A comma before the closing bracket fails here, because ']' cannot start a value.
      if (!ValueAt(e, depth + 1)) return false;
      v.elements.push_back(std::move(e));
      SkipSpace();
      if (i_ < t_.size() && t_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < t_.size() && t_[i_] == ']') return ++i_, true;
      return Fail("expected ',' or ']'");
    }
  }

  // Reads four hex digits, shifting in four bits for each: "00e9" gives 0xE9.
  bool Hex4(unsigned& out) {
    if (i_ + 4 > t_.size()) return Fail("a broken \\u escape");
    out = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = t_[i_++];
      out <<= 4;
      if (h >= '0' && h <= '9')
        out |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f')
        out |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        out |= static_cast<unsigned>(h - 'A' + 10);
      else
        return Fail("a broken \\u escape");
    }
    return true;
  }

  bool StringAt(std::string& out) {
    ++i_;  // the opening quote
    while (i_ < t_.size()) {
      const char c = t_[i_++];
      if (c == '"') return true;
      // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
      // would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character inside a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last byte leaves the loop and is reported as an unfinished string.
      if (i_ >= t_.size()) break;
      const char e = t_[i_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00 && t_.substr(i_, 2) == "\\u") {
            i_ += 2;
            unsigned low = 0;
            if (!Hex4(low)) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, cp);
          break;
        }
        default:
          return Fail("an unknown escape in a string");
      }
    }
    return Fail("the text ends inside a string");
  }

  bool NumberAt(double& out) {
    const size_t start = i_;
    // Consumes a run of digits and tells whether there was at least one, which the whole part,
    // fraction and exponent each require.
    auto digits = [this] {
      const size_t from = i_;
      while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
      return i_ > from;
    };
    if (i_ < t_.size() && t_[i_] == '-') ++i_;
    if (!digits()) return Fail("not valid JSON");
    if (i_ < t_.size() && t_[i_] == '.') {
      ++i_;
      if (!digits()) return Fail("a number without digits after its point");
    }
    if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
      ++i_;
      if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
      if (!digits()) return Fail("a number without digits in its exponent");
    }
    // strtod needs a terminated string, which a view does not promise, so the scanned bytes are
    // copied first.
    out = std::strtod(std::string(t_.substr(start, i_ - start)).c_str(), nullptr);
    return true;
  }

  std::string_view t_;
  size_t i_ = 0;
  const char* what_ = "";
};

// Whether the text between two places holds a line break (members laid out one a line).
bool BreaksLine(std::string_view text, size_t from, size_t to) {
  // Requires from <= to and from within the text, since substr throws when its start lies past the
  // end.
  return text.substr(from, to - from).find('\n') != std::string_view::npos;
}

// The white space before `at` on its line, when only white space precedes it there.
std::string IndentOf(std::string_view text, size_t at) {
  size_t start = at;
  while (start > 0 && text[start - 1] != '\n') --start;
  std::string_view lead = text.substr(start, at - start);
  // Other text shares the line, so there is no indentation to copy and two spaces are used.
  if (lead.find_first_not_of(" \t") != std::string_view::npos) return "  ";
  return std::string(lead);
}

}  // namespace

// Compares names in file order, so the first of several equal names is returned. The pointer leads
// into elements and lasts only while this tree is neither changed nor destroyed.
const JsonSpan* JsonSpan::Find(std::string_view key) const {
  if (kind != Kind::Object) return nullptr;
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i].name == key) return &elements[i];
  return nullptr;
}

bool ScanJson(std::string_view text, JsonSpan& out, std::string& error) {
  // Clears the results of an earlier scan, since the parser appends to keys, elements and text.
  // After a failure, out may hold a partly filled tree.
  out = JsonSpan{};
  return Scanner(text).Document(out, error);
}

const JsonSpan* SpanAtPointer(const JsonSpan& root, std::string_view pointer) {
  const JsonSpan* at = &root;
  size_t i = 0;
  while (i < pointer.size() && at) {
    if (pointer[i] != '/') return nullptr;
    // The segment runs to the next slash or the end: "/objects/3" yields "objects", then "3".
    const size_t next = std::min(pointer.find('/', i + 1), pointer.size());
    const std::string_view seg = pointer.substr(i + 1, next - i - 1);
    i = next;
    if (seg.empty() && i >= pointer.size()) break;  // "/" alone: the root
    if (at->kind == JsonSpan::Kind::Object) {
      at = at->Find(seg);
    } else if (at->kind == JsonSpan::Kind::Array) {
      // Checked before stoul, which throws on text without digits or on overflow; nine digits
      // always fit an unsigned long.
      if (seg.empty() || seg.size() > 9 || seg.find_first_not_of("0123456789") != std::string_view::npos)
        return nullptr;
      const size_t index = static_cast<size_t>(std::stoul(std::string(seg)));
      at = index < at->elements.size() ? &at->elements[index] : nullptr;
    } else {
      return nullptr;
    }
  }
  return at;
}

// Recurses through arrays and objects, and leaves scalars to ToJson.
std::string InlineJson(const Value& v) {
  if (v.isArray()) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + InlineJson(v.asArray()[i]);
    return out + "]";
  }
  if (v.isObject()) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, member] : v.asObject()) {
      // Passing the key through Value gives it quotes and the escapes it needs.
      out += (first ? "" : ", ") + Value(key).ToJson() + ": " + InlineJson(member);
      first = false;
    }
    return out + "}";
  }
  return v.ToJson();
}

void TextEdits::Replace(size_t begin, size_t end, std::string with) {
  // The count of edits so far serves as a sequence number, which Apply uses to order edits that
  // begin at the same place.
  edits_.push_back(Edit{begin, end, std::move(with), edits_.size()});
}

void TextEdits::InsertMember(std::string_view text, const JsonSpan& object, std::string_view key,
                             const std::string& valueJson) {
  const std::string name = Value(std::string(key)).ToJson();
  // With no member to copy a layout from, the whole object is rewritten on one line, including any
  // white space between its braces.
  if (object.keys.empty()) {
    Replace(object.begin, object.end, "{" + name + ": " + valueJson + "}");
    return;
  }
  const JsonSpan::Key& lastKey = object.keys.back();
  const JsonSpan& last = object.elements.back();
  // The key-to-value separator as the file writes it (": " or ":").
  std::string colon(text.substr(lastKey.end, last.begin - lastKey.end));
  // A separator that spans lines is not copied; the new member gets the plain form.
  if (colon.find('\n') != std::string::npos) colon = ": ";
  const size_t n = object.elements.size();
  // The gap before the last member decides the layout. In {"a": 1,\n  "b": 2} it holds a line
  // break, so c is added after the 2 as ",\n  " and its name and value, leaving the closing brace
  // untouched.
  const size_t before = n > 1 ? object.elements[n - 2].end : object.begin;
  if (BreaksLine(text, before, lastKey.begin))
    Replace(last.end, last.end, ",\n" + IndentOf(text, lastKey.begin) + name + colon + valueJson);
  else
    Replace(last.end, last.end, ", " + name + colon + valueJson);
}

void TextEdits::AppendElement(std::string_view text, const JsonSpan& array, const std::string& elementJson) {
  if (array.elements.empty()) {
    Replace(array.begin, array.end, "[" + elementJson + "]");
    return;
  }
  const JsonSpan& last = array.elements.back();
  // As in InsertMember, the gap before the last element is tested; a lone element is measured from
  // the opening bracket.
  const size_t before =
      array.elements.size() > 1 ? array.elements[array.elements.size() - 2].end : array.begin;
  if (BreaksLine(text, before, last.begin))
    Replace(last.end, last.end, ",\n" + IndentOf(text, last.begin) + elementJson);
  else
    Replace(last.end, last.end, ", " + elementJson);
}

std::string TextEdits::Apply(std::string_view text) const {
  std::vector<const Edit*> order;
  for (const Edit& e : edits_) order.push_back(&e);
  // std::sort does not keep equal items in order, so the sequence number breaks ties.
  std::sort(order.begin(), order.end(), [](const Edit* a, const Edit* b) {
    return a->begin != b->begin ? a->begin < b->begin : a->order < b->order;
  });
  std::string out;
  size_t at = 0;
  for (const Edit* e : order) {
    // An edit beginning exactly at the previous one's end is kept. In "[1, 2]", replacing bytes 4
    // to 5 with "3" and inserting ", 4" at 5 gives "[1, 3, 4]".
    if (e->begin < at) continue;  // overlaps one already made: callers never ask for that
    out.append(text.substr(at, e->begin - at));
    out += e->with;
    at = std::max(at, e->end);
  }
  // Copies the untouched tail; the clamp keeps substr from throwing if an edit ended past the
  // text.
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

}  // namespace vesk
