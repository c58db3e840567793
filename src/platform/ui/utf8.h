#pragma once
// UTF-8 checks and decoding for labels (no locale, no allocation beyond the result).
#include <string>
#include <string_view>

namespace vesk {

class Utf8 {
 public:
  /// True for well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
  static bool IsValid(std::string_view bytes);
  /// Code points; each byte of an ill-formed sequence becomes U+FFFD.
  static std::u32string Decode(std::string_view bytes);
  /// UTF-8 bytes of the code points (invalid values become U+FFFD).
  static std::string Encode(std::u32string_view codePoints);
};

}  // namespace vesk
