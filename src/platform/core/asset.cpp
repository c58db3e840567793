#include "platform/core/asset.h"

#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "platform/core/engine_context.h"

namespace vesk {
namespace {
struct AssetState {
  std::string root = "assets";
  std::map<std::pair<const AssetType*, std::string>, std::shared_ptr<Asset>> cache;
  /// Folders resolved with their links followed, by absolute path: the assets folder and the
  /// folders its files lie in, each looked up once (a scene names some seventy assets in a handful
  /// of folders). Forgotten with the cache.
  std::map<std::string, std::filesystem::path> folders;
};
AssetState& State() {
  return EngineContext::Current().Get<AssetState>();
}

/// `path` with every link followed and "." and ".." taken out, as weakly_canonical gives it: the
/// folder it lies in from the resolved folders, the last element looked at on its own (a link
/// there is followed in full).
std::filesystem::path Resolve(const std::filesystem::path& path, std::error_code& ec) {
  namespace fs = std::filesystem;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return {};
  auto folder = [&](const fs::path& f) -> const fs::path* {
    auto& folders = State().folders;
    auto it = folders.find(f.native());
    if (it == folders.end()) {
      fs::path real = fs::weakly_canonical(f, ec);
      if (ec) return nullptr;
      it = folders.emplace(f.native(), std::move(real)).first;
    }
    return &it->second;
  };
  const fs::path name = absolute.filename();
  if (name.empty() || name == "." || name == "..") return fs::weakly_canonical(absolute, ec);
  const fs::path* parent = folder(absolute.parent_path());
  if (!parent) return {};
  const fs::file_status status = fs::symlink_status(absolute, ec);
  if (ec && status.type() != fs::file_type::not_found) return {};
  ec.clear();
  if (fs::is_symlink(status)) return fs::weakly_canonical(absolute, ec);
  return *parent / name;
}
}  // namespace

const std::string& Assets::Root() {
  return State().root;
}
void Assets::SetRoot(std::string root) {
  State().root = std::move(root);
  State().cache.clear();
  State().folders.clear();
}

std::string Assets::FullPath(const std::string& relative) {
  const std::string& root = Root();
  if (root.empty()) return relative;
  return root.back() == '/' ? root + relative : root + "/" + relative;
}

bool Assets::StaysInside(const std::string& fullPath, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root = Resolve(Root().empty() ? "." : Root(), ec);
  if (ec) {
    error = "the assets folder " + Root() + " cannot be resolved (" + ec.message() + ")";
    return false;
  }
  const fs::path real = Resolve(fullPath, ec);
  if (ec) {
    error = fullPath + " cannot be resolved (" + ec.message() + ")";
    return false;
  }
  // Compare whole path elements, so "assets2/x" is not taken for inside "assets".
  auto r = root.begin();
  auto p = real.begin();
  for (; r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // the trailing element of a root ending in '/'
    if (p == real.end() || *p != *r) {
      error = fullPath + " leads outside the assets folder (to " + real.string() + ")";
      return false;
    }
  }
  return true;
}

std::shared_ptr<Asset> Assets::Load(const AssetType& type, const std::string& relative, std::string& error) {
  auto key = std::make_pair(&type, relative);
  auto& cache = State().cache;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // Asset names come from scene files: keep them inside the assets folder.
  if (relative.empty() || relative.front() == '/' || relative.find("..") != std::string::npos ||
      relative.find('\\') != std::string::npos) {
    error = "asset path \"" + relative + "\" must be relative to the assets folder and stay inside it";
    return nullptr;
  }
  if (!type.load) {
    error = "no loader for " + type.name + " assets";
    return nullptr;
  }
  // A link inside the assets folder may point anywhere; what counts is where it leads.
  if (!StaysInside(FullPath(relative), error)) return nullptr;
  std::string loadError;
  auto asset = type.load(FullPath(relative), loadError);
  if (!asset) {
    error = loadError.empty() ? "cannot load " + type.name + " \"" + relative + "\"" : loadError;
    return nullptr;
  }
  asset->SetAssetPath(relative);
  cache.emplace(key, asset);
  return asset;
}

void Assets::Put(const AssetType& type, const std::string& relative, std::shared_ptr<Asset> asset) {
  if (asset) asset->SetAssetPath(relative);
  State().cache[std::make_pair(&type, relative)] = std::move(asset);
}

void Assets::ClearCache() {
  State().cache.clear();
  State().folders.clear();
}

std::vector<Assets::Cached> Assets::CachedAssets() {
  std::vector<Cached> out;
  for (const auto& [key, asset] : State().cache)
    if (asset) out.push_back({key.first, asset});
  return out;
}

}  // namespace vesk
