#pragma once
// Reading JSON text into Values and writing Values back (every data file of
// the game is JSON). Reading is bounded: files have a size limit per kind,
// nesting stops at kJsonMaxDepth levels and numbers must fit a double, so no
// file content can exhaust the stack or the memory of the game.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace vesk {

/// Deepest nesting of arrays and objects any data file may have.
inline constexpr int kJsonMaxDepth = 256;

/// How large a file of each kind may be, in bytes. The shipped files are far
/// below these; a file above its limit is refused before it is read.
struct FileLimits {
  static constexpr size_t kScene = 8u << 20;       // scenes and templates
  static constexpr size_t kAnimation = 16u << 20;  // clips and controllers
  static constexpr size_t kSettings = 1u << 20;    // project.json, input.json, prefs
  static constexpr size_t kScript = 16u << 20;     // `vesk run` scripts and input recordings
  static constexpr size_t kBinary = 64u << 20;     // sounds and images
};

/// Reads a whole file. False with `error` = "FILE: reason" when it is missing,
/// unreadable, not a regular file or larger than `maxBytes`.
bool ReadFileText(const std::string& path, std::string& text, std::string& error,
                  size_t maxBytes = FileLimits::kScene);

/// Parses JSON text; on failure returns false with `error` = "line L, column C: reason"
/// (not valid JSON, nested deeper than kJsonMaxDepth, a number out of range).
bool ParseJson(std::string_view text, Value& out, std::string& error);
/// Reads and parses a file; on failure `error` = "FILE: reason".
bool ReadJsonFile(const std::string& path, Value& out, std::string& error,
                  size_t maxBytes = FileLimits::kScene);
/// JSON text of a value, indented by `indent` spaces (compact when negative).
std::string WriteJson(const Value& v, int indent = 2);

/// Appends a Unicode code point (at most U+10FFFF) to `out` as UTF-8.
void AppendUtf8(std::string& out, uint32_t codePoint);

/// ASCII comparison that ignores case (key, axis and scene names written by hand).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace vesk
