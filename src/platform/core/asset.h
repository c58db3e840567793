#pragma once
// Assets: immutable data loaded from files under the assets folder (sounds,
// meshes, sprites, animation clips and controllers, templates) and shared by
// every component that names them. Each asset type registers a loader.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

class Asset;

/// Describes one kind of asset and how to load it from a file.
struct AssetType {
  std::string name;
  /// Loads the file at `fullPath`; on failure returns null and sets `error`
  /// (which should name the JSON path inside the file where that applies).
  std::function<std::shared_ptr<Asset>(const std::string& fullPath, std::string& error)> load;
};

class Asset {
 public:
  virtual ~Asset() = default;
  /// The path it was loaded from, relative to the assets folder ("sounds/step.wav").
  const std::string& assetPath() const { return assetPath_; }
  void SetAssetPath(std::string p) { assetPath_ = std::move(p); }

 private:
  std::string assetPath_;
};

/// The loaded assets, cached by type and path, and the assets folder they come from.
class Assets {
 public:
  /// The assets folder ("assets" by default; `vesk run --assets DIR` changes it).
  static const std::string& Root();
  static void SetRoot(std::string root);
  /// Full path of a file inside the assets folder.
  static std::string FullPath(const std::string& relative);
  /// True when `fullPath`, with every link followed, lies inside the assets
  /// folder (with its links followed too); else false with `error` set.
  static bool StaysInside(const std::string& fullPath, std::string& error);
  /// Loads (or returns the cached) asset; null with `error` set on failure.
  static std::shared_ptr<Asset> Load(const AssetType& type, const std::string& relative, std::string& error);
  template <class T>
  static std::shared_ptr<T> Load(const std::string& relative, std::string& error) {
    return std::static_pointer_cast<T>(Load(T::StaticAssetType(), relative, error));
  }
  /// Puts an asset made in code into the cache under a path (tests, generated assets).
  static void Put(const AssetType& type, const std::string& relative, std::shared_ptr<Asset> asset);
  static void ClearCache();
  /// One loaded asset in the cache.
  struct Cached {
    const AssetType* type;
    std::shared_ptr<Asset> asset;
  };
  /// Every asset loaded so far (a reload after a file was saved finds what came from that file).
  static std::vector<Cached> CachedAssets();
};

}  // namespace vesk
