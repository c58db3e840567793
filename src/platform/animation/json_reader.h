#pragma once
// Private to the animation module: the engine's reader with the optional-member
// helpers the clip and controller loaders share. Every value read from a file
// is checked once, with the file and JSON path in the message; problems are
// collected (one line each) rather than stopping at the first, so that
// `vesk check` can list them all.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/json.h"
#include "platform/core/json_reader.h"

namespace vesk {

class AnimationClip;

namespace animjson {

inline std::string Quote(const std::string& s) {
  return JsonReader::Quote(s);
}

// The engine's reader, with the optional-member helpers the loaders use.
class Reader : public JsonReader {
 public:
  using JsonReader::JsonReader;

  using Scope = PathScope;

  std::string Errors() const { return error(); }

  bool Number(const Value& j, float& out) { return Float(j, out); }
  // Optional member helpers: leave `out` alone when absent.
  bool OptNumber(const Value& obj, const char* key, float& out) {
    const Value* v = obj.Find(key);
    if (!v) return false;
    Scope s(*this, key);
    return Float(*v, out);
  }
  bool OptBool(const Value& obj, const char* key, bool& out) {
    const Value* v = obj.Find(key);
    if (!v) return false;
    Scope s(*this, key);
    return Bool(*v, out);
  }
  bool OptString(const Value& obj, const char* key, std::string& out) {
    const Value* v = obj.Find(key);
    if (!v) return false;
    Scope s(*this, key);
    return String(*v, out);
  }
  bool ReqString(const Value& obj, const char* key, std::string& out) {
    if (!Require(obj, key)) return false;
    if (!OptString(obj, key, out)) return false;
    if (out.empty()) {
      FailAt(key, "must not be empty");
      return false;
    }
    return true;
  }
};

inline std::string FileStem(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.find('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

/// Reads a clip object (a file's root or an inline clip); `defaultName` when it has no "name".
std::shared_ptr<AnimationClip> ReadClip(const Value& j, Reader& r, const std::string& defaultName);

// Reads a parsed file with `read(json, reader)`: null, with every problem
// found in `error`, when it is not a good asset.
template <class T, class ReadFn>
std::shared_ptr<T> ReadParsedAsset(const Value& j, const std::string& file, std::string& error, ReadFn read) {
  Reader r(file);
  if (!r.IsObject(j)) {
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

// The asset type of an animation asset class read by its static FromValue(json, file, error).
template <class T>
AssetType JsonFileAssetType(const char* name) {
  return AssetType{name, [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
                     Value j;
                     if (!ReadJsonFile(path, j, error, FileLimits::kAnimation)) return nullptr;
                     return T::FromValue(j, path, error);
                   }};
}

}  // namespace animjson
}  // namespace vesk
