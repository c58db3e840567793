#pragma once
// Engine log: info, warning and error lines. Lines go to stderr and to every
// attached sink (the `vesk run` trace, tests through LogCapture).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

enum class LogLevel { Info, Warning, Error };

/// One line of the log with its level.
struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  /// Attaches a sink; returns its id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  /// Turns echoing to stderr on or off (on by default).
  static void SetEcho(bool echo);
  static const char* LevelName(LogLevel level);
};

/// Collects every log line written while it lives (tests).
class LogCapture {
 public:
  explicit LogCapture(bool silence = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogEntry>& entries() const { return entries_; }
  /// Number of lines containing `text` (any level when level is omitted).
  int Count(std::string_view text) const;
  int Count(LogLevel level) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  int sink_ = -1;
  bool restoreEcho_ = true;
};

}  // namespace vesk
