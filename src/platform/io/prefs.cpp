#include "platform/io/prefs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
};
PrefsState& S() {
  return EngineContext::Current().Get<PrefsState>();
}

// Moves a damaged file out of the way without overwriting an earlier one.
std::string KeepAside(const std::string& path) {
  std::string target = path + ".corrupt";
  for (int n = 1; std::filesystem::exists(target); ++n) target = path + ".corrupt" + std::to_string(n);
  std::error_code ec;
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
  if (!std::filesystem::exists(path)) return;
  Value doc;
  std::string error;
  bool ok = ReadJsonFile(path, doc, error);
  if (ok && !doc.isObject()) {
    ok = false;
    error = path + ": expected an object of integer preferences";
  }
  if (ok) {
    for (const auto& [k, v] : doc.asObject()) {
      if (!v.isNumber() || v.asNumber() != std::floor(v.asNumber()) ||
          std::fabs(v.asNumber()) > 2147483647.0) {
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

bool Prefs::Save() {
  PrefsState& s = S();
  if (!s.dirty) return true;
  if (s.path.empty()) {
    Log::Error("preferences cannot be saved: no preferences file is open");
    return false;
  }
  Value doc = Value::MakeObject();
  for (const auto& [k, v] : s.values) doc.Set(k, Value(v));
  std::error_code ec;
  std::filesystem::path p(s.path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::string tmp = s.path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << WriteJson(doc) << "\n";
    out.flush();
    if (!out) {
      Log::Error("preferences cannot be saved: cannot write " + tmp);
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, s.path, ec);
  if (ec) {
    Log::Error("preferences cannot be saved: cannot replace " + s.path + " (" + ec.message() + ")");
    std::filesystem::remove(tmp, ec);
    return false;
  }
  s.dirty = false;
  return true;
}

void Prefs::Reset() {
  S().values.clear();
  S().path.clear();
  S().dirty = false;
}

}  // namespace vesk
