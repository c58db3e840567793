#include "platform/io/file_watcher.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#define VESK_HAVE_INOTIFY 1
#endif

namespace vesk {

std::vector<std::string> SaveSettler::Settled(FileWatcher::Clock::time_point now) {
  std::vector<std::string> out;
  for (auto it = last_.begin(); it != last_.end();) {
    if (now - it->second >= settle_) {
      out.push_back(it->first);
      it = last_.erase(it);
    } else {
      ++it;
    }
  }
  return out;  // the map keeps them sorted
}

#if defined(VESK_HAVE_INOTIFY)
namespace {

namespace fs = std::filesystem;

std::string Join(const std::string& dir, const std::string& name) {
  return dir.empty() ? name : dir + "/" + name;
}

// inotify: one watch per folder (it does not reach into subfolders by itself), so each folder
// made under a watched one gets a watch of its own as it appears.
class InotifyWatcher : public FileWatcher {
 public:
  InotifyWatcher(int fd, fs::path root, Clock::duration settle)
      : fd_(fd), root_(std::move(root)), settler_(settle) {}
  ~InotifyWatcher() override { close(fd_); }

  // Watches `dir` (relative to the root) and the folders under it. Files already inside a folder
  // that appeared after the watcher started count as saved: they were written before its watch
  // could see them.
  bool AddTree(const std::string& dir, bool filesAreNew, std::string& error) {
    if (!AddOne(dir, error)) return false;
    std::error_code ec;
    for (fs::directory_iterator it(root_ / dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string rel = Join(dir, it->path().filename().string());
      std::error_code kindError;
      if (it->is_directory(kindError) && !it->is_symlink(kindError)) {
        if (!AddTree(rel, filesAreNew, error)) return false;
      } else if (filesAreNew) {
        settler_.Touch(rel, Clock::now());
      }
    }
    return true;
  }

  std::vector<std::string> Poll(Clock::time_point now) override {
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        Handle(*e, now);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    std::vector<std::string> out;
    for (std::string& path : settler_.Settled(now)) {
      std::error_code ec;
      if (fs::is_regular_file(root_ / path, ec)) out.push_back(std::move(path));
    }
    return out;
  }

 private:
  static constexpr uint32_t kMask =
      IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_CREATE | IN_ATTRIB | IN_DELETE_SELF | IN_ONLYDIR;

  bool AddOne(const std::string& dir, std::string& error) {
    const fs::path full = root_ / dir;
    const int wd = inotify_add_watch(fd_, full.c_str(), kMask);
    if (wd < 0) {
      error = "cannot watch " + full.string() + " (" + std::strerror(errno) + ")";
      return false;
    }
    folders_[wd] = dir;
    return true;
  }

  void Handle(const inotify_event& e, Clock::time_point now) {
    if (e.mask & IN_IGNORED) {  // the folder went away (deleted, or moved out)
      folders_.erase(e.wd);
      return;
    }
    auto folder = folders_.find(e.wd);
    if (folder == folders_.end() || e.len == 0) return;
    const std::string rel = Join(folder->second, e.name);
    if (e.mask & IN_ISDIR) {
      // A folder made or moved in: watched from now on, and what it holds already counts.
      if (e.mask & (IN_CREATE | IN_MOVED_TO)) {
        std::string ignored;
        AddTree(rel, true, ignored);
      }
      return;
    }
    settler_.Touch(rel, now);
  }

  int fd_;
  fs::path root_;
  SaveSettler settler_;
  std::unordered_map<int, std::string> folders_;
};

}  // namespace
#endif

bool FileWatcher::Available() {
#if defined(VESK_HAVE_INOTIFY)
  return true;
#else
  return false;
#endif
}

std::unique_ptr<FileWatcher> FileWatcher::Open(const std::string& folder, std::string& error,
                                               Clock::duration settle) {
#if defined(VESK_HAVE_INOTIFY)
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    error = "cannot watch " + folder + ": it is not a folder";
    return nullptr;
  }
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot watch files (") + std::strerror(errno) + ")";
    return nullptr;
  }
  auto watcher = std::make_unique<InotifyWatcher>(fd, std::filesystem::path(folder), settle);
  if (!watcher->AddTree("", false, error)) return nullptr;
  return watcher;
#else
  (void)settle;
  error = "cannot watch " + folder + ": this build has no file watcher";
  return nullptr;
#endif
}

}  // namespace vesk
