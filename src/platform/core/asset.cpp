#include "platform/core/asset.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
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
  std::map<std::string, std::string, std::less<>> folders;
};
AssetState& State() {
  return EngineContext::Current().Get<AssetState>();
}

/// The working directory, asked of the system at most once per check (paths in one check are
/// made absolute against the same one).
class WorkingDirectory {
 public:
  /// `path` made absolute, as std::filesystem::absolute makes it.
  std::string Absolute(const std::string& path, std::error_code& ec) {
    if (path.empty()) return std::filesystem::absolute(path, ec).native();
    if (path.front() == '/') return path;
    if (cwd_.empty()) {
      cwd_ = std::filesystem::current_path(ec).native();
      if (ec) return {};
      if (cwd_.back() != '/') cwd_ += '/';
    }
    return cwd_ + path;
  }

 private:
  std::string cwd_;  // ends with '/'
};

/// A folder, given by its absolute path, with every link followed: looked up once per run.
const std::string* ResolvedFolder(const std::string& absolute, std::error_code& ec) {
  auto& folders = State().folders;
  auto it = folders.find(absolute);
  if (it == folders.end()) {
    std::string real = std::filesystem::weakly_canonical(absolute, ec).native();
    if (ec) return nullptr;
    it = folders.emplace(absolute, std::move(real)).first;
  }
  return &it->second;
}

/// `path` with every link followed and "." and ".." taken out, as weakly_canonical gives it: the
/// folder it lies in from the resolved folders, the last element looked at on its own (a link
/// there is followed in full). One system call for a file in a folder seen before.
std::string Resolve(const std::string& path, WorkingDirectory& cwd, std::error_code& ec) {
  namespace fs = std::filesystem;
  const std::string absolute = cwd.Absolute(path, ec);
  if (ec) return {};
  const size_t slash = absolute.rfind('/');
  const std::string_view name = std::string_view(absolute).substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return fs::weakly_canonical(absolute, ec).native();
  size_t parentEnd = slash;
  while (parentEnd > 0 && absolute[parentEnd - 1] == '/') --parentEnd;  // "a//b" lies in "a"
  const std::string* parent = ResolvedFolder(absolute.substr(0, parentEnd == 0 ? 1 : parentEnd), ec);
  if (!parent) return {};
  const fs::file_status status = fs::symlink_status(absolute, ec);
  if (ec && status.type() != fs::file_type::not_found) return {};
  ec.clear();
  if (fs::is_symlink(status)) return fs::weakly_canonical(absolute, ec).native();
  std::string real = *parent;
  if (real.empty() || real.back() != '/') real += '/';
  real.append(name);
  return real;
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
  std::error_code ec;
  WorkingDirectory cwd;
  // The assets folder is a folder: resolved once, like the folders its files lie in.
  const std::string* root = nullptr;
  if (const std::string absoluteRoot = cwd.Absolute(Root().empty() ? "." : Root(), ec); !ec)
    root = ResolvedFolder(absoluteRoot, ec);
  if (!root) {
    error = "the assets folder " + Root() + " cannot be resolved (" + ec.message() + ")";
    return false;
  }
  const std::string real = Resolve(fullPath, cwd, ec);
  if (ec) {
    error = fullPath + " cannot be resolved (" + ec.message() + ")";
    return false;
  }
  if (!LiesUnder(real, *root)) {
    error = fullPath + " leads outside the assets folder (to " + real + ")";
    return false;
  }
  return true;
}

std::shared_ptr<Asset> Assets::Load(const AssetType& type, const std::string& relative, std::string& error) {
  auto key = std::make_pair(&type, relative);
  auto& cache = State().cache;
  // A hit skips the path checks and leaves error untouched.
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
  // Only successes are stored, so a failed load is tried again on the next call.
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
