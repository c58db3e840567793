#pragma once
// Persistent integer preferences, kept in one JSON file. Writes go to a
// temporary file that is renamed over the old one, so a crash mid-write never
// leaves a truncated file; a corrupt file is reported, kept aside, and the
// game starts with empty preferences.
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
  /// Forgets every key and the file (tests).
  static void Reset();
};

}  // namespace vesk
