#pragma once
// Private to the animation module: the path-tracking JSON reader shared by
// the clip and controller loaders. Every value read from a file is checked
// here, once, with the file and JSON path in the message; problems are
// collected (one line each) rather than stopping at the first, so that
// `vesk check` can list them all.
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/asset.h"

namespace vesk {

class AnimationClip;

namespace animjson {

using Json = nlohmann::ordered_json;

inline std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

inline std::string Describe(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case Json::value_t::string:
      return Quote(j.get<std::string>());
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "a number";
  }
}

// Path-tracking reader over one file.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  struct Scope {
    Scope(Reader& r, const std::string& seg) : reader(r) { reader.path_.push_back(seg); }
    Scope(Reader& r, size_t index) : reader(r) { reader.path_.push_back(std::to_string(index)); }
    ~Scope() { reader.path_.pop_back(); }
    Reader& reader;
  };

  std::string Path() const {
    std::string p;
    for (const auto& s : path_) p += "/" + s;
    return p.empty() ? "/" : p;
  }
  void Fail(const std::string& message) { errors_.push_back(file_ + ": " + Path() + ": " + message); }
  void FailAt(const std::string& member, const std::string& message) {
    Scope s(*this, member);
    Fail(message);
  }
  bool ok() const { return errors_.empty(); }
  std::string Errors() const {
    std::string out;
    for (const auto& e : errors_) out += (out.empty() ? "" : "\n") + e;
    return out;
  }
  const std::string& file() const { return file_; }

  bool IsObject(const Json& j) {
    if (j.is_object()) return true;
    Fail("expected an object, got " + Describe(j));
    return false;
  }
  bool IsArray(const Json& j) {
    if (j.is_array()) return true;
    Fail("expected an array, got " + Describe(j));
    return false;
  }
  // Members not in `allowed` are typos in the file: report them.
  void CheckMembers(const Json& obj, std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (const char* a : allowed) known = known || it.key() == a;
      if (!known) FailAt(it.key(), "unknown member " + Quote(it.key()));
    }
  }
  bool Number(const Json& j, float& out) {
    if (!j.is_number()) {
      Fail("expected a number, got " + Describe(j));
      return false;
    }
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) {
      Fail("expected a finite number");
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }
  // Optional member helpers: leave `out` alone when absent.
  bool OptNumber(const Json& obj, const char* key, float& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    Scope s(*this, key);
    return Number(*it, out);
  }
  bool OptBool(const Json& obj, const char* key, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    Scope s(*this, key);
    if (!it->is_boolean()) {
      Fail("expected true or false, got " + Describe(*it));
      return false;
    }
    out = it->get<bool>();
    return true;
  }
  bool OptString(const Json& obj, const char* key, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    Scope s(*this, key);
    if (!it->is_string()) {
      Fail("expected a string, got " + Describe(*it));
      return false;
    }
    out = it->get<std::string>();
    return true;
  }
  bool ReqString(const Json& obj, const char* key, std::string& out) {
    if (!obj.contains(key)) {
      Fail("missing " + Quote(key));
      return false;
    }
    if (!OptString(obj, key, out)) return false;
    if (out.empty()) {
      FailAt(key, "must not be empty");
      return false;
    }
    return true;
  }
  bool Floats(const Json& j, float* out, size_t n, const char* what) {
    if (!j.is_array() || j.size() != n) {
      Fail(std::string("expected ") + what + " (an array of " + std::to_string(n) + " numbers), got " +
           Describe(j));
      return false;
    }
    bool ok = true;
    for (size_t i = 0; i < n; ++i) {
      Scope s(*this, i);
      ok = Number(j[i], out[i]) && ok;
    }
    return ok;
  }

 private:
  std::string file_;
  std::vector<std::string> path_;
  std::vector<std::string> errors_;
};

inline bool ParseText(const std::string& text, Reader& r, Json& out) {
  try {
    out = Json::parse(text);
  } catch (const Json::parse_error& e) {
    r.Fail(std::string("not valid JSON: ") + e.what());
    return false;
  }
  return r.IsObject(out);
}

inline bool ReadFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

inline std::string FileStem(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.find('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

/// Reads a clip object (a file's root or an inline clip); `defaultName` when it has no "name".
std::shared_ptr<AnimationClip> ReadClip(const Json& j, Reader& r, const std::string& defaultName);

// Parses `text` (from `file`) and reads it with `read(json, reader)`: null,
// with every problem found in `error`, when the file is not a good asset.
template <class T, class ReadFn>
std::shared_ptr<T> ReadJsonAsset(const std::string& text, const std::string& file, std::string& error,
                                 ReadFn read) {
  Reader r(file);
  Json j;
  if (!ParseText(text, r, j)) {
    error = r.Errors();
    return nullptr;
  }
  std::shared_ptr<T> out = read(j, r);
  if (!r.ok()) {
    error = r.Errors();
    return nullptr;
  }
  return out;
}

// The asset type of an animation asset class read by its static FromJson(text, file, error).
template <class T>
AssetType JsonFileAssetType(const char* name) {
  return AssetType{name, [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
                     std::string text;
                     if (!ReadFile(path, text, error)) return nullptr;
                     return T::FromJson(text, path, error);
                   }};
}

}  // namespace animjson
}  // namespace vesk
