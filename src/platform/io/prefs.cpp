#include "platform/io/prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/checked_path.h"
#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/output_file.h"
#include "platform/core/subsystem.h"
#include "platform/io/json_file.h"

namespace vesk {
namespace {
struct PrefsState {
  std::string path;
  std::map<std::string, int> values;
  // What this session changed since its last save: a value, or a deletion (nullopt). A save
  // lays these over the file as it then is, so another session's keys are kept.
  std::map<std::string, std::optional<int>> changes;
  bool cleared = false;  // DeleteAll since the last save: the file's keys go too
  bool dirty = false;
  std::chrono::steady_clock::time_point lastSave{};
  // The file exists but could not be read (a folder, no permission): the
  // settings in it are the player's, so this session never writes over them.
  bool unreadable = false;
};
PrefsState& S() {
  return EngineContext::Current().Get<PrefsState>();
}

// Moves a damaged file out of the way without overwriting an earlier one.
std::string KeepAside(const std::string& path) {
  std::string target = path + ".corrupt";
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(target, ec); ++n) target = path + ".corrupt" + std::to_string(n);
  std::filesystem::rename(path, target, ec);
  return ec ? std::string() : target;
}
// Reads the integer preferences of the file at `path` into `values`; false with `error` when the
// file is damaged.
bool ReadValues(const std::string& path, std::map<std::string, int>& values, std::string& error) {
  values.clear();
  Value doc;
  if (!ReadJsonFile(path, doc, error)) return false;
  if (!doc.isObject()) {
    error = path + ": expected an object of integer preferences";
    return false;
  }
  for (const auto& [k, v] : doc.asObject()) {
    // Every value SetInt accepts, INT_MIN included, must read back.
    if (!v.isNumber() || v.asNumber() != std::floor(v.asNumber()) || v.asNumber() < -2147483648.0 ||
        v.asNumber() > 2147483647.0) {
      error = path + ": " + Quoted("/" + k) + ": expected a whole number, got " + v.Describe();
      values.clear();
      return false;
    }
    values[k] = static_cast<int>(v.asNumber());
  }
  return true;
}
}  // namespace

std::string Prefs::DefaultPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/vesk/prefs.json";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/vesk/prefs.json";
}

const std::string& Prefs::path() {
  return S().path;
}

void Prefs::Open(const std::string& path) {
  PrefsState& s = S();
  s.path = path;
  s.values.clear();
  s.changes.clear();
  s.cleared = false;
  s.dirty = false;
  s.unreadable = false;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return;
  if (!std::filesystem::is_regular_file(status) || access(path.c_str(), R_OK) != 0) {
    s.unreadable = true;
    Log::Error("preferences cannot be read: " + path +
               (std::filesystem::is_directory(status) ? " is a folder" : " is not a readable file") +
               "; it is left as it is, and the game runs with empty preferences and saves none");
    return;
  }
  std::string error;
  const bool ok = ReadValues(path, s.values, error);
  if (!ok) {
    s.values.clear();
    std::string aside = KeepAside(path);
    Log::Error("preferences are damaged (" + error + "); " +
               (aside.empty() ? std::string("the file is left as it is") : "the file is kept as " + aside) +
               " and the game starts with empty preferences");
  }
}

bool Prefs::HasKey(const std::string& key) {
  return S().values.count(key) > 0;
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
  auto it = S().values.find(key);
  return it == S().values.end() ? defaultValue : it->second;
}

void Prefs::SetInt(const std::string& key, int value) {
  auto& v = S().values;
  auto it = v.find(key);
  if (it != v.end() && it->second == value) return;
  v[key] = value;
  S().changes[key] = value;
  S().dirty = true;
}

void Prefs::DeleteKey(const std::string& key) {
  if (!S().values.erase(key)) return;
  S().changes[key] = std::nullopt;
  S().dirty = true;
}

void Prefs::DeleteAll() {
  S().dirty = S().dirty || !S().values.empty() || !S().cleared;
  S().values.clear();
  S().changes.clear();
  S().cleared = true;
}

namespace {
// Flushes a folder's entries, so a rename inside it survives a power loss.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The file a save writes: the preferences path, or, when that is a symbolic link (the player
// chose to keep the file elsewhere), the file the link leads to, followed to its end.
std::string WriteTarget(const std::string& path, std::string& error) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    std::error_code ec;
    std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) break;
    if (next.is_relative()) next = std::filesystem::path(target).parent_path() / next;
    target = next.lexically_normal().string();
  }
  error = "the links from " + Quoted(path) + " do not end at a file";
  return {};
}

// An advisory lock on the folder of the file, held while a save reads, merges and replaces it,
// so two sessions saving at once take turns.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};
}  // namespace

bool Prefs::Save() {
  PrefsState& s = S();
  if (!s.dirty) return true;
  if (s.path.empty()) {
    Log::Error("preferences cannot be saved: no preferences file is open");
    return false;
  }
  if (s.unreadable) {
    Log::Error("preferences are not saved: " + s.path + " could not be read, and is left as it is");
    return false;
  }
  s.lastSave = std::chrono::steady_clock::now();
  std::string error;
  const std::string target = WriteTarget(s.path, error);
  if (target.empty()) {
    Log::Error("preferences cannot be saved: " + error);
    return false;
  }
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(target).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  std::filesystem::create_directories(folder, ec);
  FolderLock lock(folder);
  // The file as it is now (another session may have saved since this one read it), with this
  // session's own changes laid over it: the last writer wins per key, not per file.
  std::map<std::string, int> merged;
  struct stat st {};
  if (!s.cleared && ::stat(target.c_str(), &st) == 0 && !ReadValues(target, merged, error))
    merged = s.values;  // damaged since this session read it: its own view stands in
  for (const auto& [key, value] : s.changes) {
    if (value)
      merged[key] = *value;
    else
      merged.erase(key);
  }
  Value doc = Value::MakeObject();
  for (const auto& [k, v] : merged) doc.Set(k, Value(v));
  // A temporary file of its own beside the target, whole on the disk before it replaces the
  // old one, so a crash or a full disk leaves the old file or the new one.
  if (!WriteOutputFile(target, "the preferences file", WriteJson(doc) + "\n", error)) {
    Log::Error("preferences cannot be saved: " + error);
    return false;
  }
  SyncFolder(folder);
  s.values = std::move(merged);
  s.changes.clear();
  s.cleared = false;
  s.dirty = false;
#if defined(__EMSCRIPTEN__)
  // In the browser the file lives in memory until the page copies it to its lasting store.
  EM_ASM({
    if (Module.vesk_prefsSaved) Module.vesk_prefsSaved();
  });
#endif
  return true;
}

namespace {
// Saves the changes of each frame as it ends, at most once a second.
class PrefsSaver : public Subsystem {
 public:
  void EndOfFrame() override { Prefs::SaveIfDue(); }
};
[[maybe_unused]] const bool kSaverRegistered = [] {
  SubsystemRegistry::Register(950, [] { return std::make_unique<PrefsSaver>(); });
  return true;
}();
}  // namespace

bool Prefs::SaveIfDue() {
  PrefsState& s = S();
  if (!s.dirty || s.path.empty() || s.unreadable) return true;
  if (std::chrono::steady_clock::now() - s.lastSave < std::chrono::seconds(1)) return true;
  return Save();
}

void Prefs::Reset() {
  S().values.clear();
  S().changes.clear();
  S().cleared = false;
  S().path.clear();
  S().dirty = false;
  S().unreadable = false;
}

}  // namespace vesk
