#pragma once
// Files the program writes for the player (a trace, a recording, a
// screenshot): built in a temporary file beside the target and renamed over
// it only when whole, and only over a regular file or nothing. A link, a FIFO,
// a device or a folder at the target is refused before anything is written,
// and a failed or short write is reported, never passed off as a saved file.
#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

/// True when an output file may be made at `path`: a path CheckPath takes, whose folder exists,
/// with nothing there or a regular file (not a symbolic link, FIFO, device or folder). Else false
/// with `error` naming `what` ("the trace file") and the path.
bool CheckOutputPath(const std::string& path, const std::string& what, std::string& error);

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  /// An unfinished file is removed: the target keeps what it held.
  ~OutputFile();

  /// Checks `path` (CheckOutputPath) and creates the temporary file beside it, exclusively (never
  /// through a link); false with `error`.
  bool Open(const std::string& path, const std::string& what, std::string& error);
  bool isOpen() const { return fd_ >= 0; }
  /// Appends `bytes`; a failure is kept and reported by Finish.
  void Write(std::string_view bytes);
  /// Whether a write has failed so far (the disk full, the file gone).
  bool failed() const { return !writeError_.empty(); }
  /// Writes out what is buffered, flushes it to the disk, checks the target again and renames the
  /// temporary over it; false with `error` (the temporary is removed, the target untouched).
  bool Finish(std::string& error);

  /// Tests: every file written after this call fails once `bytes` more bytes have gone to it, as
  /// on a full disk; SIZE_MAX turns that off.
  static void FailWritesAfterForTests(size_t bytes);

 private:
  std::string path_, what_, temp_, writeError_;
  std::string buffer_;
  int fd_ = -1;
  size_t written_ = 0;
  void Flush();
  void Discard();
};

/// Writes `bytes` as the whole of the file at `path` through an OutputFile; false with `error`.
bool WriteOutputFile(const std::string& path, const std::string& what, std::string_view bytes,
                     std::string& error);

}  // namespace vesk
