/*
 * Sends each log line to stderr and to the attached sinks, with Write as the single path for all
 * levels. The sinks, the id counter and the echo switch live in one LogState shared by the whole
 * process. LogCapture is a sink tied to a scope: it records lines until its destructor detaches it
 * and puts the echo setting back.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <utility>

namespace vesk {
namespace {
struct LogState {
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  bool echo = true;
};
LogState& State() {
  static LogState* state = new LogState();  // usable by destructors at exit
  return *state;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  LogEntry entry{level, std::string(text)};
  if (s.echo) std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.text.c_str());
  // Copy: a sink may detach itself while being called.
  auto sinks = s.sinks;
  // Sinks run in the order they were added. One removed by another during this loop still gets
  // this line, and one added during it starts with the next.
  for (auto& [id, sink] : sinks) sink(entry);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  // Ids count up and are not handed out again after removal, so an old id cannot detach a later
  // sink.
  int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  auto& sinks = State().sinks;
  for (auto it = sinks.begin(); it != sinks.end(); ++it) {
    if (it->first == id) {
      sinks.erase(it);
      return;
    }
  }
}

void Log::SetEcho(bool echo) {
  State().echo = echo;
}

LogCapture::LogCapture(bool silence) {
  // Read before SetEcho changes it. Nested captures must end in reverse order for the first
  // setting to come back.
  restoreEcho_ = State().echo;
  if (silence) Log::SetEcho(false);
  // The lambda holds this object's address, so the sink must be detached before the object goes.
  sink_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() {
  Log::RemoveSink(sink_);
  Log::SetEcho(restoreEcho_);
}

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& e : entries_)
    if (e.text.find(text) != std::string::npos) ++n;
  return n;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const auto& e : entries_)
    if (e.level == level) ++n;
  return n;
}

}  // namespace vesk
