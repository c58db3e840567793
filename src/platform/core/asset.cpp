#include "platform/core/asset.h"

#include <filesystem>
#include <map>
#include <string_view>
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

/// The working directory, asked of the system at most once per check (paths in one check are
/// made absolute against the same one).
class WorkingDirectory {
 public:
  /// `path` made absolute, as std::filesystem::absolute makes it.
  std::filesystem::path Absolute(const std::filesystem::path& path, std::error_code& ec) {
    if (path.is_absolute()) return path;
    if (cwd_.empty()) {
      cwd_ = std::filesystem::current_path(ec);
      if (ec) return {};
    }
    return cwd_ / path;
  }

 private:
  std::filesystem::path cwd_;
};

/// A folder, given by its absolute path, with every link followed: looked up once per run.
const std::filesystem::path* ResolvedFolder(const std::filesystem::path& absolute, std::error_code& ec) {
  auto& folders = State().folders;
  auto it = folders.find(absolute.native());
  if (it == folders.end()) {
    std::filesystem::path real = std::filesystem::weakly_canonical(absolute, ec);
    if (ec) return nullptr;
    it = folders.emplace(absolute.native(), std::move(real)).first;
  }
  return &it->second;
}

/// `path` with every link followed and "." and ".." taken out, as weakly_canonical gives it: the
/// folder it lies in from the resolved folders, the last element looked at on its own (a link
/// there is followed in full).
std::filesystem::path Resolve(const std::filesystem::path& path, WorkingDirectory& cwd, std::error_code& ec) {
  namespace fs = std::filesystem;
  const fs::path absolute = cwd.Absolute(path, ec);
  if (ec) return {};
  const fs::path name = absolute.filename();
  if (name.empty() || name == "." || name == "..") return fs::weakly_canonical(absolute, ec);
  const fs::path* parent = ResolvedFolder(absolute.parent_path(), ec);
  if (!parent) return {};
  const fs::file_status status = fs::symlink_status(absolute, ec);
  if (ec && status.type() != fs::file_type::not_found) return {};
  ec.clear();
  if (fs::is_symlink(status)) return fs::weakly_canonical(absolute, ec);
  return *parent / name;
}

/// True when `inner` is `outer` or lies under it, comparing whole path elements (so "assets2/x"
/// is not taken for inside "assets"). Both are absolute and free of "." and "..".
bool LiesUnder(const std::string& inner, std::string_view outer) {
  while (outer.size() > 1 && outer.back() == '/') outer.remove_suffix(1);
  if (outer == "/") return !inner.empty() && inner.front() == '/';
  if (inner.compare(0, outer.size(), outer) != 0) return false;
  return inner.size() == outer.size() || inner[outer.size()] == '/';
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
  WorkingDirectory cwd;
  // The assets folder is a folder: resolved once, like the folders its files lie in.
  const fs::path* root = nullptr;
  if (fs::path absoluteRoot = cwd.Absolute(Root().empty() ? "." : Root(), ec); !ec)
    root = ResolvedFolder(absoluteRoot, ec);
  if (!root) {
    error = "the assets folder " + Root() + " cannot be resolved (" + ec.message() + ")";
    return false;
  }
  const fs::path real = Resolve(fullPath, cwd, ec);
  if (ec) {
    error = fullPath + " cannot be resolved (" + ec.message() + ")";
    return false;
  }
  if (!LiesUnder(real.native(), root->native())) {
    error = fullPath + " leads outside the assets folder (to " + real.string() + ")";
    return false;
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
