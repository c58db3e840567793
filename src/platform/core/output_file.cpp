/*
 * Writes a file so that its target changes only by one final rename. Open checks the path and
 * creates a temporary beside it, Write gathers bytes in a buffer that Flush empties to the
 * descriptor, and Finish syncs, closes, checks the target again and renames. The first write error
 * is kept in `writeError_`, which turns later writes into no-ops until Finish reports it. Any exit
 * before the rename goes through Discard, which removes the temporary.
 */
#include "platform/core/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/checked_path.h"

namespace vesk {
namespace {

// Total bytes a file may take before a simulated full disk; SIZE_MAX means no limit. Atomic and
// shared by every OutputFile.
std::atomic<size_t>& FaultAfter() {
  static std::atomic<size_t> bytes{SIZE_MAX};
  return bytes;
}

// What stands at `path`, in words, when it is not a regular file; empty when it is one.
std::string WhatIsThere(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISLNK(st.st_mode)) return "a symbolic link";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "not a regular file";
}

std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

bool CheckOutputPath(const std::string& path, const std::string& what, std::string& error) {
  if (!CheckPath(path, what, error)) return false;
  struct stat st {};
  // lstat looks at a link itself rather than its target, so a link is refused even when it points
  // to a regular file. ENOENT is the one acceptable failure: nothing is there yet.
  if (::lstat(path.c_str(), &st) == 0) {
    const std::string there = WhatIsThere(st);
    if (!there.empty()) {
      error = what + " " + Quoted(path) + " is " + there + "; only a regular file is replaced";
      return false;
    }
  } else if (errno != ENOENT) {
    error = "cannot write " + what + " " + Quoted(path) + " (" + std::strerror(errno) + ")";
    return false;
  }
  // Here stat follows links, so a folder reached through a symbolic link is accepted.
  struct stat folder {};
  const std::string dir = FolderOf(path);
  if (::stat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    error = "cannot write " + what + " " + Quoted(path) + ": there is no folder " + Quoted(dir);
    return false;
  }
  return true;
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::FailWritesAfterForTests(size_t bytes) {
  FaultAfter() = bytes;
}

bool OutputFile::Open(const std::string& path, const std::string& what, std::string& error) {
  Discard();
  if (!CheckOutputPath(path, what, error)) return false;
  path_ = path;
  what_ = what;
  writeError_.clear();
  buffer_.clear();
  written_ = 0;
  // Beside the target, so the rename stays inside one filesystem; created exclusively and never
  // through a link, so nothing else is written by mistake.
  static std::atomic<unsigned> serial{0};
  // O_EXCL fails with EEXIST if the name is taken, and the next attempt draws a new serial; any
  // other error ends the loop, as another name would not help.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    if (temp_.size() > kLongestPath) break;
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ >= 0) return true;
    if (errno != EEXIST) break;
  }
  error = "cannot write " + what + " " + Quoted(path) + " (" + std::strerror(errno) + ")";
  temp_.clear();
  return false;
}

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0 || failed()) return;
  buffer_.append(bytes);
  if (buffer_.size() >= 64 * 1024) Flush();
}

// Loops because write may take fewer bytes than it was given. The buffer is emptied even after a
// failure, since the file can no longer be finished.
void OutputFile::Flush() {
  size_t done = 0;
  while (done < buffer_.size() && !failed()) {
    size_t n = buffer_.size() - done;
    const size_t room = FaultAfter().load();
    // With a limit of 100 and 80 bytes written, a 50-byte buffer is cut to 20; the next pass gets
    // n = 0, which is reported as ENOSPC.
    if (room != SIZE_MAX && written_ + n > room) n = room > written_ ? room - written_ : 0;
    const ssize_t got = n == 0 ? -1 : ::write(fd_, buffer_.data() + done, n);
    // An interrupted write is retried. The n != 0 test keeps a leftover EINTR in errno from
    // repeating the simulated failure forever.
    if (got < 0 && n != 0 && errno == EINTR) continue;
    if (got <= 0) {
      writeError_ = n == 0 ? std::strerror(ENOSPC) : got < 0 ? std::strerror(errno) : "a short write";
      break;
    }
    done += static_cast<size_t>(got);
    written_ += static_cast<size_t>(got);
  }
  buffer_.clear();
}

bool OutputFile::Finish(std::string& error) {
  if (fd_ < 0) {
    error = "cannot write " + what_ + " " + Quoted(path_) + ": it was never opened";
    return false;
  }
  Flush();
  // EINVAL is let through because fsync gives it for files that do not support syncing, not for
  // lost data.
  if (!failed() && ::fsync(fd_) != 0 && errno != EINVAL) writeError_ = std::strerror(errno);
  if (::close(fd_) != 0 && !failed()) writeError_ = std::strerror(errno);
  // Cleared even if close failed, so that Discard does not close the same descriptor number twice.
  fd_ = -1;
  if (failed()) {
    error = "writing " + what_ + " " + Quoted(path_) + " failed (" + writeError_ + "); it is left as it was";
    Discard();
    return false;
  }
  // Whatever came to stand at the target while the file was written is checked again.
  if (!CheckOutputPath(path_, what_, error)) {
    Discard();
    return false;
  }
  if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
    error = "cannot write " + what_ + " " + Quoted(path_) + " (" + std::strerror(errno) + ")";
    Discard();
    return false;
  }
  // The temporary's name is gone after the rename; forgetting it keeps the destructor from
  // unlinking that path.
  temp_.clear();
  return true;
}

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  buffer_.clear();
}

bool WriteOutputFile(const std::string& path, const std::string& what, std::string_view bytes,
                     std::string& error) {
  OutputFile out;
  if (!out.Open(path, what, error)) return false;
  out.Write(bytes);
  return out.Finish(error);
}

}  // namespace vesk
