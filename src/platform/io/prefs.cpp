#include "platform/io/prefs.h"

#include <fcntl.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/io/json_file.h"

namespace vesk {
namespace {
struct PrefsState {
  std::string path;
  std::map<std::string, int> values;
  bool dirty = false;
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
  Value doc;
  std::string error;
  bool ok = ReadJsonFile(path, doc, error);
  if (ok && !doc.isObject()) {
    ok = false;
    error = path + ": expected an object of integer preferences";
  }
  if (ok) {
    for (const auto& [k, v] : doc.asObject()) {
      // Every value SetInt accepts, INT_MIN included, must read back.
      if (!v.isNumber() || v.asNumber() != std::floor(v.asNumber()) || v.asNumber() < -2147483648.0 ||
          v.asNumber() > 2147483647.0) {
        ok = false;
        error = path + ": /" + k + ": expected a whole number, got " + v.Describe();
        break;
      }
      s.values[k] = static_cast<int>(v.asNumber());
    }
  }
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
  S().dirty = true;
}

void Prefs::DeleteKey(const std::string& key) {
  if (S().values.erase(key)) S().dirty = true;
}

void Prefs::DeleteAll() {
  if (!S().values.empty()) S().dirty = true;
  S().values.clear();
}

namespace {
// Writes `text` to `path` and flushes it to the disk.
bool WriteDurably(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// Flushes a folder's entries, so a rename inside it survives a power loss.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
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
  Value doc = Value::MakeObject();
  for (const auto& [k, v] : s.values) doc.Set(k, Value(v));
  std::error_code ec;
  std::filesystem::path p(s.path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  // The new file is complete on the disk before it replaces the old one, and
  // the folder is flushed after, so a crash at any moment leaves the old file
  // or the new one.
  std::string tmp = s.path + ".tmp";
  if (!WriteDurably(tmp, WriteJson(doc) + "\n")) {
    Log::Error("preferences cannot be saved: cannot write " + tmp + " (" + std::strerror(errno) + ")");
    std::filesystem::remove(tmp, ec);
    return false;
  }
  SyncFolder(p.parent_path());
  std::filesystem::rename(tmp, s.path, ec);
  if (ec) {
    Log::Error("preferences cannot be saved: cannot replace " + s.path + " (" + ec.message() + ")");
    std::filesystem::remove(tmp, ec);
    return false;
  }
  SyncFolder(p.parent_path());
  s.dirty = false;
#if defined(__EMSCRIPTEN__)
  // In the browser the file lives in memory until the page copies it to its lasting store.
  EM_ASM({
    if (Module.vesk_prefsSaved) Module.vesk_prefsSaved();
  });
#endif
  return true;
}

void Prefs::Reset() {
  S().values.clear();
  S().path.clear();
  S().dirty = false;
  S().unreadable = false;
}

}  // namespace vesk
