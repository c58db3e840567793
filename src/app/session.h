#pragma once
// One session of the game, as `vesk run` and `vesk play` both drive it: the engine set up from
// the command line's folder, preferences and seed; the world; the log captured for the trace
// and the summary (put back however the session ends); the watches read after every frame; the
// trace written one line a frame; the preferences saved at the end.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/arguments.h"
#include "app/phone_mode.h"
#include "app/watch.h"
#include "platform/core/log.h"
#include "platform/core/output_file.h"
#include "platform/core/world.h"
#include "platform/input/input_bindings.h"

namespace vesk {

/// Catches the log while it lives: each frame's lines (for the trace) and the counts of
/// warnings and errors. With the console echo off, it turns it back on when it goes.
class SessionLog {
 public:
  explicit SessionLog(bool echoOff);
  ~SessionLog();
  SessionLog(const SessionLog&) = delete;
  SessionLog& operator=(const SessionLog&) = delete;

  const std::vector<LogEntry>& frameLines() const { return lines_; }
  void ClearFrame() { lines_.clear(); }
  int warnings() const { return warnings_; }
  int errors() const { return errors_; }

 private:
  std::vector<LogEntry> lines_;
  int warnings_ = 0, errors_ = 0;
  int sink_ = 0;
  bool echoOff_;
};

class Session {
 public:
  /// `command` names the verb in messages ("run", "play").
  Session(std::string command, const SessionOptions& options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Prints "vesk COMMAND: message" and gives `code` back.
  int Fail(int code, const std::string& message) const;

  /// The assets folder, project file, preferences and input bindings, and the seed: kExitOk, or
  /// the exit status after printing why not.
  int SetUpEngine();
  /// The scene the command line names (the project's default without one): kExitOk or the exit
  /// status after printing why not.
  int ResolveScene();
  const std::string& sceneName() const { return sceneName_; }
  /// Checks the files written when the session ends and opens the trace, before anything plays,
  /// so a session is not played for a file it cannot keep. `more`: (path, what) of the verb's own.
  int OpenOutputs(const std::vector<std::pair<std::string, std::string>>& more);

  /// Makes the world and starts catching the log.
  World& Begin();
  World& world() { return *world_; }
  /// Loads the scene (phone mode on first when asked): kExitOk or the exit status.
  int LoadScene();

  /// After each frame `frameNumber`: the watches read, the trace line written, the frame's log
  /// lines let go.
  void EndFrame(long frameNumber);
  /// The watches as read after the last frame, in command-line order.
  const std::vector<WatchPath>& watches() const { return watches_; }
  const std::vector<Value>& watchValues() const { return values_; }
  bool tracing() const { return trace_ != nullptr; }
  const SessionLog& log() const { return *capture_; }

  /// The trace finished, the log echo back, the preferences saved: `exitCode`, or failure when
  /// the trace could not be kept.
  int Finish(int exitCode);
  /// "watch PATH resolved to nothing on some frames" for each such watch, on stderr.
  void ReportUnresolvedWatches() const;

 private:
  std::string command_;
  const SessionOptions& options_;
  std::string sceneName_;
  std::vector<WatchPath> watches_;
  std::vector<Value> values_;
  std::set<std::string> unresolved_;
  std::unique_ptr<OutputFile> trace_;
  // Declared in this order: the world goes before the capture of its log and after its phone mode.
  std::unique_ptr<SessionLog> capture_;
  /// The input bindings read when the engine was set up, until the world takes them.
  std::optional<InputBindings> bindings_;
  std::optional<World> world_;
  std::optional<PhoneMode> phone_;
};

}  // namespace vesk
