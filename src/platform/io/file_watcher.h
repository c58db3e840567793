#pragma once
// Watching a folder while the game runs: which files were saved. One save by an editor is
// several events on the disk (a temporary file written and renamed over the old one, or the
// file cut short and written in several pieces); the watcher waits until a file has been quiet
// for a moment and then reports it once.
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vesk {

class FileWatcher {
 public:
  using Clock = std::chrono::steady_clock;
  /// How long a file must be quiet before its save is reported.
  static constexpr std::chrono::milliseconds kSettle{150};

  virtual ~FileWatcher() = default;

  /// Whether this platform can watch folders (the browser build cannot).
  static bool Available();
  /// Watches `folder` and every folder under it, those made later included; null with `error`
  /// when the platform has no watcher or the folder cannot be watched.
  static std::unique_ptr<FileWatcher> Open(const std::string& folder, std::string& error,
                                           Clock::duration settle = kSettle);

  /// The files saved since the last call that have been quiet for the settle time at `now`:
  /// paths relative to the folder with '/' between names, sorted, each once. Files that are
  /// gone by then (an editor's temporary file renamed away, a deleted file) are left out.
  virtual std::vector<std::string> Poll(Clock::time_point now = Clock::now()) = 0;
};

/// The waiting part of a watcher, apart from where its events come from: each event on a file
/// restarts that file's quiet time.
class SaveSettler {
 public:
  explicit SaveSettler(FileWatcher::Clock::duration settle) : settle_(settle) {}
  /// Something happened to `path` at `when`.
  void Touch(const std::string& path, FileWatcher::Clock::time_point when) { last_[path] = when; }
  /// The paths quiet for the settle time at `now`, taken out of the waiting list, sorted.
  std::vector<std::string> Settled(FileWatcher::Clock::time_point now);
  bool waiting() const { return !last_.empty(); }

 private:
  FileWatcher::Clock::duration settle_;
  std::map<std::string, FileWatcher::Clock::time_point> last_;
};

}  // namespace vesk
