#pragma once
// Paths built from what a player, a command line or a data file names go
// through one check before the filesystem is asked about them, so a name
// the filesystem cannot take gives one clear message instead of a failure
// deep inside a file call.
#include <string>

namespace vesk {

/// The longest name of one file or folder in a path, in bytes.
inline constexpr size_t kLongestFileName = 255;
/// The longest whole path, in bytes.
inline constexpr size_t kLongestPath = 4095;
/// The longest piece of outside text a message quotes; longer ones are cut.
inline constexpr size_t kLongestQuoted = 200;

/// True when `path` can be handed to the filesystem: not empty, no NUL or
/// line break in it, no file or folder name longer than kLongestFileName
/// bytes and the whole no longer than kLongestPath. Else false, with `error`
/// "WHAT \"PATH\" is refused: REASON" (`what` names the role: "scene file",
/// "assets folder", ...).
bool CheckPath(const std::string& path, const std::string& what, std::string& error);

/// `text` as a message quotes it: at most kLongestQuoted bytes (cut on a
/// character boundary), with the full length said when it was cut.
std::string Quoted(const std::string& text);

}  // namespace vesk
