/*
 * Carries out the steps of a save with direct POSIX calls and turns their failures into
 * std::system_error naming the path. Methods that need a descriptor get it from OpenOrThrow and
 * hold it in an Fd, so an exception on the way still closes it. Nothing is remembered between
 * calls: each method starts from the path again, and the order of write, sync and rename is up to
 * the caller.
 */
#include "platform/prefs/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace gobble {
namespace {

[[noreturn]] void ThrowErrno(int err, const std::string& what) {
  throw std::system_error(err, std::generic_category(), what);
}

// `mode` matters only with O_CREAT. O_CLOEXEC keeps the descriptor from leaking into a program
// started by exec.
int OpenOrThrow(const std::filesystem::path& path, int flags, const char* what, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno(errno, std::string(what) + " " + path.string());
  return fd;
}

// Closes on every path; a failing close after a write can mean lost data, so it is reported.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  // fd_ is cleared before the close, so the destructor can't close the same number again after a
  // throw, when it may already belong to another file. EINTR is not retried for the same reason:
  // on Linux the descriptor is gone by then.
  void Close(const std::string& what) {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno, what);
  }

 private:
  int fd_;
};

void FsyncOrThrow(int fd, const std::string& what, bool allowUnsupported) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  // Some file systems can't sync a folder; the rename itself has still happened.
  if (rc != 0 && !(allowUnsupported && (errno == EINVAL || errno == ENOTSUP))) ThrowErrno(errno, what);
}

}  // namespace

bool PosixFileOps::Exists(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return true;
  // ENOTDIR means a parent in the path is a plain file, so nothing can exist below it.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  ThrowErrno(errno, "stat " + path.string());
}

std::string PosixFileOps::ReadFile(const std::filesystem::path& path) {
  // Non-blocking open and a type check: a FIFO or device under the file's name would
  // otherwise hold start-up forever.
  Fd fd(OpenOrThrow(path, O_RDONLY | O_NONBLOCK, "open"));
  struct stat st;
  // Asks the open descriptor, not the path, so the file checked is the one that is read.
  if (::fstat(fd.Get(), &st) != 0) ThrowErrno(errno, "stat " + path.string());
  if (!S_ISREG(st.st_mode)) throw std::system_error(std::make_error_code(std::errc::invalid_argument), "not a regular file: " + path.string());
  std::string out;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, "read " + path.string());
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

void PosixFileOps::WriteFile(const std::filesystem::path& path, std::string_view data) {
  // Truncation happens at open, so a failure further down leaves a partial file under this name.
  Fd fd(OpenOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, "create", 0644));
  const std::string what = "write " + path.string();
  size_t done = 0;
  // write may take fewer bytes than offered: if 4096 of 10000 go through, the next round offers
  // the 5904 from offset 4096. Empty data skips the loop and leaves an empty file.
  while (done < data.size()) {
    ssize_t n = ::write(fd.Get(), data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, what);
    }
    done += static_cast<size_t>(n);
  }
  fd.Close(what);
}

void PosixFileOps::SyncFile(const std::filesystem::path& path) {
  Fd fd(OpenOrThrow(path, O_RDONLY | O_NONBLOCK, "open"));
  FsyncOrThrow(fd.Get(), "fsync " + path.string(), false);
  fd.Close("close " + path.string());
}

void PosixFileOps::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Both paths must be on the same file system, or rename fails with EXDEV.
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno(errno, "rename " + from.string() + " -> " + to.string());
}

void PosixFileOps::SyncDir(const std::filesystem::path& dir) {
  Fd fd(OpenOrThrow(dir, O_RDONLY | O_DIRECTORY, "open folder"));
  FsyncOrThrow(fd.Get(), "fsync folder " + dir.string(), true);
  fd.Close("close folder " + dir.string());
}

void PosixFileOps::Remove(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowErrno(errno, "remove " + path.string());
}

void PosixFileOps::CreateDirectories(const std::filesystem::path& dir) {
  std::error_code ec;
  // A folder that already exists sets no error here.
  std::filesystem::create_directories(dir, ec);
  if (ec) throw std::system_error(ec, "create folder " + dir.string());
}

FileOps& DefaultFileOps() {
  static PosixFileOps ops;
  return ops;
}

}  // namespace gobble
