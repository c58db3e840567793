#include "platform/core/json.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

// gcc 12 warns, wrongly, that a moved std::variant may be read uninitialised
// when Values are moved into their slots below.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace vesk {
namespace {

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

// Finds the first bracket that opens level kJsonMaxDepth + 1, skipping strings.
// The whole text counts, even past a syntax error, so that a file that goes too
// deep is always told so, and where.
bool TooDeep(std::string_view text, size_t& at) {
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

bool IsSpace(char c) {
  constexpr uint64_t kSpaces =
      (uint64_t{1} << ' ') | (uint64_t{1} << '\n') | (uint64_t{1} << '\r') | (uint64_t{1} << '\t');
  const auto u = static_cast<unsigned char>(c);
  return u <= ' ' && ((kSpaces >> u) & 1) != 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What a control character inside a string must be written as instead.
std::string ControlCharacterMessage(unsigned char c) {
  static const char* const kNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                         "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                         "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                         "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  char code[8];
  std::snprintf(code, sizeof code, "%04X", c);
  std::string m = std::string("invalid string: control character U+") + code + " (" + kNames[c] +
                  ") must be escaped to \\u" + code;
  const char* shortForm = c == '\b'   ? "\\b"
                          : c == '\t' ? "\\t"
                          : c == '\n' ? "\\n"
                          : c == '\f' ? "\\f"
                          : c == '\r' ? "\\r"
                                      : nullptr;
  if (shortForm) m += std::string(" or ") + shortForm;
  return m;
}

// The part of the text a message quotes as "last read": control characters
// spelt out so that the message stays on one line.
std::string Quoted(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= 0x1F) {
      char buf[12];
      std::snprintf(buf, sizeof buf, "<U+%04X>", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// A number's text (already checked against the grammar) as the nearest double.
// strtod serves the numbers from_chars finds out of range (zero below the
// smallest double, infinite above the largest) and the standard libraries
// without from_chars for doubles (the browser build's); the game never
// changes the C locale, so it reads '.' as the decimal point.
double ToDouble(const char* first, const char* last) {
#if defined(__cpp_lib_to_chars)
  double d = 0;
  const auto [end, ec] = std::from_chars(first, last, d);
  if (ec == std::errc() && end == last) return d;
#endif
  char small[64];
  const size_t n = static_cast<size_t>(last - first);
  if (n < sizeof small) {
    std::memcpy(small, first, n);
    small[n] = '\0';
    return std::strtod(small, nullptr);
  }
  const std::string copy(first, last);
  return std::strtod(copy.c_str(), nullptr);
}

// A single pass over the text straight into Values. Arrays and objects are
// gathered on two stacks shared by the whole file and moved into a vector of
// their exact size once they close, so nothing is copied or trimmed.
class Reader {
 public:
  explicit Reader(std::string_view text)
      : begin_(text.data()), end_(text.data() + text.size()), p_(begin_), lastToken_(begin_) {
    // Room for what a data file usually has open at once: growing moves every Value.
    items_.reserve(64);
    members_.reserve(64);
    open_.reserve(16);
  }

  bool Read(Value& out, std::string& error) {
    out = ReadDocument();
    if (!failed_ && p_ == end_) return true;
    // Past the end of the value (a NUL, which ends the text) or at a problem:
    // nesting too deep anywhere in the text is the message that counts.
    const std::string_view text(begin_, static_cast<size_t>(end_ - begin_));
    size_t deepAt = errorAt_;
    if (TooDeep(text, deepAt) || deep_) {
      error = Where(text, deepAt) + ": nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
      return false;
    }
    if (!failed_) return true;
    if (!duplicate_.empty())
      error = std::move(duplicate_);
    else
      error = Where(text, errorAt_) + (outOfRange_ ? ": number out of range (" : ": not valid JSON (") +
              reason_ + ")";
    return false;
  }

 private:
  enum class Token {
    Literal,
    String,
    Number,
    BeginArray,
    EndArray,
    BeginObject,
    EndObject,
    Colon,
    Comma,
    End,
    Error
  };

  Value ReadDocument() {
    if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF) {
      // A UTF-8 byte order mark is allowed before the value, and only there.
      static const unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};
      for (int i = 1; i < 3; ++i) {
        if (p_ + i == end_ || static_cast<unsigned char>(p_[i]) != kBom[i]) {
          p_ += i;
          LexError("invalid BOM; must be 0xEF 0xBB 0xBF if given", "value", nullptr);
          return {};
        }
      }
      p_ += 3;
    }
    Value root;
    ReadValue(PutRoot{&root});
    if (failed_) return {};
    SkipSpace();
    if (p_ != end_ && *p_ != '\0') Unexpected("value", "end of input");
    return root;
  }

  void SkipSpace() {
    while (p_ != end_ && IsSpace(*p_)) ++p_;
  }

  // Where a value read goes: each constructs it in its place from what was
  // read (a number, a string, an array...), so no Value is moved on the way.
  struct PutRoot {
    Value* root;
    template <typename T>
    void operator()(T&& v) const {
      *root = Value(std::forward<T>(v));
    }
  };
  struct PutElement {
    std::vector<Value>* items;
    template <typename T>
    void operator()(T&& v) const {
      items->emplace_back(std::forward<T>(v));
    }
  };
  struct PutMember {
    std::vector<Value::Member>* members;
    std::string* key;
    template <typename T>
    void operator()(T&& v) const {
      members->emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(*key)),
                            std::forward_as_tuple(std::forward<T>(v)));
    }
  };

  // Reads the value at p_ (after white space) and puts it. On a fault,
  // failed_ is set (with the message's parts) and nothing is put.
  template <typename Put>
  void ReadValue(const Put& put) {
    SkipSpace();
    if (p_ == end_) {
      Unexpected("value", kAnyValue);
      return;
    }
    switch (*p_) {
      case '{': {
        Value::Object object = ReadObject();
        if (!failed_) put(std::move(object));
        return;
      }
      case '[': {
        Value::Array array = ReadArray();
        if (!failed_) put(std::move(array));
        return;
      }
      case '"': {
        std::string s = ReadString();
        if (failed_) {
          Failed("value", nullptr);
          return;
        }
        put(std::move(s));
        return;
      }
      case 't':
        if (ReadLiteral("true")) put(true);
        return;
      case 'f':
        if (ReadLiteral("false")) put(false);
        return;
      case 'n':
        if (ReadLiteral("null")) put(nullptr);
        return;
      default:
        if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) {
          const double d = ReadNumber();
          if (!failed_) put(d);
          return;
        }
        Unexpected("value", kAnyValue);
    }
  }

  Value::Array ReadArray() {
    Value::Array array;
    if (++depth_ > kJsonMaxDepth) {
      Deep();
      return array;
    }
    ++p_;
    SkipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
    } else {
      const size_t base = items_.size();
      open_.push_back({nullptr, base});
      while (true) {
        ReadValue(PutElement{&items_});
        if (failed_) return array;
        SkipSpace();
        if (p_ != end_ && *p_ == ',') {
          ++p_;
          continue;
        }
        if (p_ != end_ && *p_ == ']') break;
        Unexpected("array", "']'");
        return array;
      }
      ++p_;
      open_.pop_back();
      array.assign(std::make_move_iterator(items_.begin() + static_cast<std::ptrdiff_t>(base)),
                   std::make_move_iterator(items_.end()));
      items_.resize(base);
    }
    --depth_;
    return array;
  }

  Value::Object ReadObject() {
    Value::Object object;
    if (++depth_ > kJsonMaxDepth) {
      Deep();
      return object;
    }
    ++p_;
    SkipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
    } else {
      const size_t base = members_.size();
      open_.push_back({nullptr, base});
      while (true) {
        if (p_ == end_ || *p_ != '"') {
          Unexpected("object key", "string literal");
          return object;
        }
        std::string key = ReadString();
        if (failed_) {
          Failed("object key", "string literal");
          return object;
        }
        open_.back().key = &key;
        if (IsDuplicate(base, key)) {
          open_.pop_back();
          duplicate_ = "duplicate key " + Value(key).ToJson() + " in the object at " + Pointer();
          failed_ = true;
          return object;
        }
        SkipSpace();
        if (p_ == end_ || *p_ != ':') {
          Unexpected("object separator", "':'");
          return object;
        }
        ++p_;
        ReadValue(PutMember{&members_, &key});
        if (failed_) return object;
        SkipSpace();
        if (p_ != end_ && *p_ == ',') {
          ++p_;
          SkipSpace();
          continue;
        }
        if (p_ != end_ && *p_ == '}') break;
        Unexpected("object", "'}'");
        return object;
      }
      ++p_;
      open_.pop_back();
      if (keySets_.size() > static_cast<size_t>(depth_)) keySets_[static_cast<size_t>(depth_)].clear();
      object.assign(std::make_move_iterator(members_.begin() + static_cast<std::ptrdiff_t>(base)),
                    std::make_move_iterator(members_.end()));
      members_.resize(base);
    }
    --depth_;
    return object;
  }

  // Small objects are searched; a large one keeps its keys in a set, so that a
  // file of one huge object still reads in linear time.
  static constexpr size_t kSearchedMembers = 16;
  bool IsDuplicate(size_t base, const std::string& key) {
    const size_t count = members_.size() - base;
    if (count < kSearchedMembers) {
      for (size_t i = base; i < members_.size(); ++i)
        if (members_[i].first == key) return true;
      return false;
    }
    if (keySets_.size() <= static_cast<size_t>(depth_)) keySets_.resize(static_cast<size_t>(depth_) + 1);
    auto& keys = keySets_[static_cast<size_t>(depth_)];
    if (keys.empty())
      for (size_t i = base; i < members_.size(); ++i) keys.insert(members_[i].first);
    return !keys.insert(key).second;
  }

  // The JSON pointer of the object being read, for the duplicate-key message.
  // An open array's index is the number of its elements read so far: those
  // between its start and the start of the next open array.
  std::string Pointer() const {
    std::string p;
    for (size_t i = 0; i < open_.size(); ++i) {
      p += "/";
      if (open_[i].key) {  // an object: the member being read
        p += *open_[i].key;
        continue;
      }
      size_t next = items_.size();
      for (size_t j = i + 1; j < open_.size(); ++j) {
        if (!open_[j].key) {
          next = open_[j].base;
          break;
        }
      }
      p += std::to_string(next - open_[i].base);
    }
    return p.empty() ? "/" : p;
  }

  bool ReadLiteral(std::string_view word) {
    if (!ScanLiteral(word)) {
      Failed("value", nullptr);
      return false;
    }
    return true;
  }
  bool ScanLiteral(std::string_view word) {
    for (size_t i = 0; i < word.size(); ++i) {
      if (p_ + i == end_ || p_[i] != word[i]) {
        p_ += i;
        reason_ = "invalid literal";
        return false;
      }
    }
    p_ += word.size();
    return true;
  }

  // Reads a string starting at its opening quote. On a fault, failed_ is set
  // with p_ on the byte that breaks it and reason_ saying why.
  std::string ReadString() {
    lastToken_ = p_;
    const char* const start = ++p_;
    // The common case: printable ASCII without escapes, taken as it stands.
    while (p_ != end_) {
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return std::string(start, static_cast<size_t>(p_ - 1 - start));
      }
      if (c < 0x20 || c == '\\' || c >= 0x80) break;
      ++p_;
    }
    std::string out(start, static_cast<size_t>(p_ - start));
    if (!ReadRestOfString(out)) return {};
    return out;
  }

  // The rest of a string with escapes or other than ASCII in it, appended to `out`.
  bool ReadRestOfString(std::string& out) {
    while (true) {
      if (p_ == end_) return Bad("invalid string: missing closing quote");
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\') {
        ++p_;
        if (p_ == end_) return Bad("invalid string: forbidden character after backslash");
        switch (*p_) {
          case '"':
          case '\\':
          case '/':
            out += *p_++;
            break;
          case 'b':
            out += '\b';
            ++p_;
            break;
          case 'f':
            out += '\f';
            ++p_;
            break;
          case 'n':
            out += '\n';
            ++p_;
            break;
          case 'r':
            out += '\r';
            ++p_;
            break;
          case 't':
            out += '\t';
            ++p_;
            break;
          case 'u': {
            uint32_t cp = 0;
            if (!ReadHex4(cp)) return false;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              if (p_ == end_ || *p_ != '\\') return Bad(kLoneHigh);
              ++p_;
              if (p_ == end_ || *p_ != 'u') return Bad(kLoneHigh);
              uint32_t low = 0;
              if (!ReadHex4(low)) return false;
              if (low < 0xDC00 || low > 0xDFFF) {
                --p_;
                return Bad(kLoneHigh);
              }
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
              --p_;
              return Bad("invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
            }
            AppendUtf8(out, cp);
            break;
          }
          default:
            return Bad("invalid string: forbidden character after backslash");
        }
        continue;
      }
      if (c < 0x20) return Bad(ControlCharacterMessage(c));
      if (c < 0x80) {
        const char* const run = p_;
        while (p_ != end_ && static_cast<unsigned char>(*p_) >= 0x20 &&
               static_cast<unsigned char>(*p_) < 0x80 && *p_ != '"' && *p_ != '\\')
          ++p_;
        out.append(run, p_);
        continue;
      }
      // UTF-8: the lead byte gives the length and the range of the first continuation byte.
      int continuation = 0;
      unsigned char lo = 0x80, hi = 0xBF;
      if (c >= 0xC2 && c <= 0xDF) {
        continuation = 1;
      } else if (c >= 0xE0 && c <= 0xEF) {
        continuation = 2;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
      } else if (c >= 0xF0 && c <= 0xF4) {
        continuation = 3;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
      } else {
        return Bad("invalid string: ill-formed UTF-8 byte");
      }
      const char* const lead = p_++;
      for (int i = 0; i < continuation; ++i) {
        const unsigned char b = p_ == end_ ? 0 : static_cast<unsigned char>(*p_);
        if (p_ == end_ || b < lo || b > hi) return Bad("invalid string: ill-formed UTF-8 byte");
        lo = 0x80, hi = 0xBF;
        ++p_;
      }
      out.append(lead, p_);
    }
  }
  static constexpr const char* kLoneHigh =
      "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF";

  // The four hex digits after "\u"; p_ is on the 'u' and ends past the digits.
  bool ReadHex4(uint32_t& cp) {
    for (int i = 0; i < 4; ++i) {
      ++p_;
      const int d = p_ == end_ ? -1 : HexDigit(*p_);
      if (d < 0) return Bad("invalid string: '\\u' must be followed by 4 hex digits");
      cp = cp * 16 + static_cast<uint32_t>(d);
    }
    ++p_;
    return true;
  }

  bool Bad(std::string reason) {
    reason_ = std::move(reason);
    failed_ = true;
    return false;
  }

  // Checks a number's text against the grammar; p_ ends past it. On a fault,
  // false with p_ on the byte that breaks it.
  bool ScanNumber(bool& whole) {
    lastToken_ = p_;
    whole = true;
    if (*p_ == '-') {
      ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') return Bad("invalid number; expected digit after '-'");
    }
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ != end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') return Bad("invalid number; expected digit after '.'");
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) {
        ++p_;
        if (p_ == end_ || *p_ < '0' || *p_ > '9')
          return Bad("invalid number; expected digit after exponent sign");
      } else if (p_ == end_ || *p_ < '0' || *p_ > '9') {
        return Bad("invalid number; expected '+', '-', or digit after exponent");
      }
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    return true;
  }

  // Reads a number in one pass: the digits are gathered while the grammar is
  // checked. Whole numbers that fit 64 bits convert exactly as integers do (so
  // "-0" is zero, not minus zero); decimals of at most 15 significant digits
  // and a power of ten up to 1e22 convert by one multiplication or division of
  // two exact doubles, which rounds correctly as a full conversion would; the
  // rest go through ToDouble.
  double ReadNumber() {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* const start = p_;
    lastToken_ = p_;
    const char* c = p_;
    const bool negative = *c == '-';
    if (negative) ++c;
    auto digit = [&] { return c != end_ && *c >= '0' && *c <= '9'; };
    if (!digit()) return BadNumber(start);
    uint64_t m = 0;
    int count = 0, scale = 0;
    bool whole = true;
    if (*c == '0') {
      ++c;
      count = 1;
    } else {
      for (; digit(); ++c, ++count) m = m * 10 + static_cast<uint64_t>(*c - '0');
    }
    if (c != end_ && *c == '.') {
      whole = false;
      ++c;
      if (!digit()) return BadNumber(start);
      for (; digit(); ++c, ++count, --scale) m = m * 10 + static_cast<uint64_t>(*c - '0');
    }
    if (c != end_ && (*c == 'e' || *c == 'E')) {
      whole = false;
      ++c;
      const bool minus = c != end_ && *c == '-';
      if (c != end_ && (*c == '+' || *c == '-')) ++c;
      if (!digit()) return BadNumber(start);
      int e = 0;
      for (; digit(); ++c)
        if (e < 100000) e = e * 10 + (*c - '0');
      scale += minus ? -e : e;
    }
    p_ = c;
    if (whole && count <= 19) {
      if (!negative) return static_cast<double>(m);
      if (m <= (uint64_t{1} << 63)) return m == 0 ? 0.0 : -static_cast<double>(m);
    }
    if (!whole && count <= 15 && scale >= -22 && scale <= 22) {
      const double d =
          scale < 0 ? static_cast<double>(m) / kPowers[-scale] : static_cast<double>(m) * kPowers[scale];
      return negative ? -d : d;
    }
    const double d = ToDouble(start, p_);
    if (!std::isfinite(d)) {  // the number does not fit a double
      errorAt_ = static_cast<size_t>(start - begin_);
      outOfRange_ = true;
      reason_ = "number overflow parsing '" + std::string(start, p_) + "'";
      failed_ = true;
      return 0;
    }
    return d;
  }
  // A number that breaks the grammar: read again to say where and how.
  double BadNumber(const char* start) {
    p_ = start;
    bool whole = true;
    ScanNumber(whole);
    Failed("value", nullptr);
    return 0;
  }

  // The token at p_ is not what `context` needs: says what it is instead. A
  // token that is itself broken says how, and where a value was expected, only that.
  static constexpr const char* kAnyValue = "'[', '{', or a literal";
  void Unexpected(const char* context, const char* expected) {
    const char* const at = p_;
    const char* const brokenExpected = expected == kAnyValue ? nullptr : expected;
    Token t = Token::Error;
    const char* last = at;  // the token's last byte
    if (at == end_ || *at == '\0') {
      t = Token::End;
    } else {
      switch (*at) {
        case '[':
          t = Token::BeginArray;
          break;
        case ']':
          t = Token::EndArray;
          break;
        case '{':
          t = Token::BeginObject;
          break;
        case '}':
          t = Token::EndObject;
          break;
        case ':':
          t = Token::Colon;
          break;
        case ',':
          t = Token::Comma;
          break;
        case '"': {
          ReadString();
          if (failed_) return Failed(context, brokenExpected);
          t = Token::String;
          last = p_ - 1;
          break;
        }
        case 't':
        case 'f':
        case 'n': {
          const char* word = *at == 't' ? "true" : *at == 'f' ? "false" : "null";
          if (!ScanLiteral(word)) return Failed(context, brokenExpected);
          t = Token::Literal;
          last = p_ - 1;
          break;
        }
        default:
          if (*at == '-' || (*at >= '0' && *at <= '9')) {
            bool whole = true;
            if (!ScanNumber(whole)) return Failed(context, brokenExpected);
            t = Token::Number;
            last = p_ - 1;
          } else {
            reason_ = "invalid literal";
            return Failed(context, brokenExpected);
          }
      }
    }
    static const char* const kNames[] = {
        nullptr, "string literal", "number literal", "'['", "']'", "'{'", "'}'", "':'",
        "','",   "end of input"};
    const char* name = kNames[static_cast<int>(t)];
    if (t == Token::Literal)
      name = *at == 't' ? "true literal" : *at == 'f' ? "false literal" : "null literal";
    errorAt_ = static_cast<size_t>(last - begin_);
    reason_ = std::string("syntax error while parsing ") + context + " - unexpected " + name + "; expected " +
              expected;
    failed_ = true;
    return;
  }

  // The token being read broke at p_ (reason_ says how): the message quotes
  // the text read since the last string or number began.
  void Failed(const char* context, const char* expected) {
    errorAt_ = static_cast<size_t>(p_ - begin_);
    const char* const lastRead = p_ == end_ ? p_ : p_ + 1;
    reason_ = std::string("syntax error while parsing ") + context + " - " + reason_ + "; last read: '" +
              Quoted(std::string_view(lastToken_, static_cast<size_t>(lastRead - lastToken_))) + "'";
    if (expected) reason_ += std::string("; expected ") + expected;
    failed_ = true;
    return;
  }
  void LexError(const char* reason, const char* context, const char* expected) {
    reason_ = reason;
    Failed(context, expected);
  }

  // Nesting deeper than the limit (Read() says so, at the bracket that opens the level too many).
  void Deep() {
    deep_ = true;
    failed_ = true;
    errorAt_ = static_cast<size_t>(p_ - begin_);
    return;
  }

  struct Open {
    const std::string* key;  // the key of the member being read, for an object; null for an array
    size_t base;             // where its elements start on items_ or members_
  };

  const char* const begin_;
  const char* const end_;
  const char* p_;
  const char* lastToken_;  // where the last string or number began (the start, before any)
  int depth_ = 0;
  std::vector<Value> items_;            // elements of the open arrays, innermost last
  std::vector<Value::Member> members_;  // members of the open objects, innermost last
  std::vector<Open> open_;
  std::vector<std::unordered_set<std::string>> keySets_;  // per depth, for large objects
  size_t errorAt_ = 0;
  std::string reason_;
  bool failed_ = false;
  bool outOfRange_ = false;
  bool deep_ = false;
  std::string duplicate_;
};

}  // namespace

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool ReadFileText(const std::string& path, std::string& text, std::string& error, size_t maxBytes) {
  // Opened without waiting and without taking a terminal, so that a pipe or
  // device named by mistake is refused, not read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    error = path + ": cannot open the file";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + ": not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    error = path + ": the file is " + std::to_string(st.st_size) + " bytes, more than the " +
            std::to_string(maxBytes) + " bytes a file of this kind may have";
    return false;
  }
  // One read of the size checked above; a file that grew meanwhile is cut there.
  text.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      error = path + ": cannot read the file";
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  ::close(fd);
  return true;
}

bool ParseJson(std::string_view text, Value& out, std::string& error) {
  Value root;
  try {
    Reader reader(text);
    if (!reader.Read(root, error)) return false;
  } catch (const std::exception& e) {
    // Out of memory: the file is refused, the game goes on.
    error = std::string("not valid JSON (") + e.what() + ")";
    return false;
  }
  out = std::move(root);
  return true;
}

bool ReadJsonFile(const std::string& path, Value& out, std::string& error, size_t maxBytes) {
  std::string text;
  if (!ReadFileText(path, text, error, maxBytes)) return false;
  std::string parseError;
  if (!ParseJson(text, out, parseError)) {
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
  if (indent < 0 || (!v.isArray() && !v.isObject()) || v.size() == 0) {
    out += v.ToJson();
    return;
  }
  bool arr = v.isArray();
  out += arr ? "[\n" : "{\n";
  size_t n = v.size(), i = 0;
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

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace vesk
