#pragma once
// Persistent integer preferences, kept in one JSON file. A save takes an
// advisory lock, reads the file as it now is and lays this session's changes
// over it, so two sessions on one file keep each other's keys (the last to
// write a key wins); it writes a temporary file of its own beside the file
// and renames it over, so a crash or a full disk never leaves a truncated one.
// A preferences file that is a symbolic link is written through to the file
// it leads to. A corrupt file is reported, kept aside, and the game starts
// with empty preferences. Changes are saved as they are made, at most once a
// second (SaveIfDue, every frame), and when the session ends.
#include <string>

namespace vesk {

class Prefs {
 public:
  /// Uses `path` as the preferences file and reads it (called once at start-up).
  static void Open(const std::string& path);
  /// The default file: $XDG_CONFIG_HOME/vesk/prefs.json, else ~/.config/vesk/prefs.json.
  static std::string DefaultPath();
  static const std::string& path();

  static bool HasKey(const std::string& key);
  /// The stored value, or `defaultValue` (0) when the key is absent.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  /// Writes the file if anything changed; false (with an error logged) when it cannot.
  static bool Save();
  /// Saves when something changed and the last save is a second old or more (called every frame,
  /// so a session killed loses at most its last second of changes).
  static bool SaveIfDue();
  /// Forgets every key and the file (tests).
  static void Reset();
};

}  // namespace vesk
