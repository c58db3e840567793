/*
 * Vets path strings before file calls and formats outside text for messages. CheckPath stops at
 * the first rule broken and builds its refusal with Quoted, so even a refused path with line
 * breaks or enormous length gives a short, one-line message.
 */
#include "platform/core/checked_path.h"

#include <algorithm>

namespace vesk {

std::string Quoted(const std::string& text) {
  std::string shown;
  shown.reserve(std::min(text.size(), kLongestQuoted) + 2);
  // Control characters are shown as escapes, so a message stays on one line.
  size_t used = 0;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The limit counts source bytes, not the escapes written for them. UTF-8 continuation bytes
    // (10xxxxxx) pass it, so a two-byte character starting at byte 199 is kept whole and the cut
    // falls at 201.
    if (used >= kLongestQuoted && (c & 0xC0) != 0x80) break;
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\0') {
      shown += "\\0";
    } else if (c < 0x20) {
      static const char* kHex = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    } else {
      shown += static_cast<char>(c);
    }
    ++used;
  }
  std::string out = "\"" + shown + "\"";
  // Bytes are left over only after a cut; the dots go inside the closing quote, as in "abc..."
  // (300 bytes).
  if (i < text.size()) out.insert(out.size() - 1, "...") += " (" + std::to_string(text.size()) + " bytes)";
  return out;
}

bool CheckPath(const std::string& path, const std::string& what, std::string& error) {
  auto refuse = [&](const std::string& reason) {
    error = what + " " + Quoted(path) + " is refused: " + reason;
    return false;
  };
  if (path.empty()) return refuse("it is empty");
  if (path.find('\0') != std::string::npos) return refuse("it holds a NUL character");
  if (path.find_first_of("\n\r") != std::string::npos) return refuse("it holds a line break");
  if (path.size() > kLongestPath)
    return refuse("it is " + std::to_string(path.size()) + " bytes long (at most " +
                  std::to_string(kLongestPath) + ")");
  size_t start = 0;
  // With <=, a path ending in '/' gets one last, empty name, which passes; start then moves past
  // the size and ends the loop.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end - start > kLongestFileName)
      return refuse("a name in it is " + std::to_string(end - start) + " bytes long (at most " +
                    std::to_string(kLongestFileName) + ")");
    start = end + 1;
  }
  return true;
}

}  // namespace vesk
