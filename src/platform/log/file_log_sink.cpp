/*
 * Appends log lines to a file and moves the file aside when it is full. Log calls Write for each
 * line; Write rotates first if needed, then formats into the stdio buffer, which Flush empties. A
 * null file_ means the sink is disabled, and Write and Flush then do nothing.
 */
#include "platform/log/file_log_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gobble {

FileLogSink::FileLogSink(std::filesystem::path file, uint64_t maxBytes) : path_(std::move(file)), maxBytes_(maxBytes) {
  Open();
  Log::AddSink(this);
}

FileLogSink::~FileLogSink() {
  Log::RemoveSink(this);
  if (file_) std::fclose(file_);
}

void FileLogSink::Open() {
  // Only a regular file (or none yet): never a FIFO or a device someone put under the name.
  int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return;
  }
  file_ = ::fdopen(fd, "a");
  if (!file_) {
    ::close(fd);
    return;
  }
  // Counting starts from what the file already holds, so the limit carries over between runs.
  size_ = static_cast<uint64_t>(st.st_size);
}

void FileLogSink::Write(const LogEntry& entry) {
  if (!file_) return;
  // Tested before writing, so the last line may overshoot: with a limit of 100 and 99 bytes used,
  // a 20-byte line still goes in and the next one rotates.
  if (size_ >= maxBytes_) {
    std::fclose(file_);
    file_ = nullptr;
    std::filesystem::path old = path_;
    old += ".1";
    std::error_code ec;
    std::filesystem::rename(path_, old, ec);
    Open();
    if (!file_) return;
  }
  const char* level = entry.level == LogLevel::Error ? "error" : entry.level == LogLevel::Warning ? "warning" : "info";
  int n = entry.context.empty() ? std::fprintf(file_, "[%s] %s\n", level, entry.message.c_str())
                                : std::fprintf(file_, "[%s] %s (%s)\n", level, entry.message.c_str(), entry.context.c_str());
  if (n < 0) {
    std::fclose(file_);
    file_ = nullptr;
    return;
  }
  size_ += static_cast<uint64_t>(n);
  // Set before the call below, since Flush returns at once when nothing is held.
  held_ = true;
  if (entry.level != LogLevel::Info) Flush();
}

void FileLogSink::Flush() {
  if (!file_ || !held_) return;
  held_ = false;
  if (std::fflush(file_) != 0) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace gobble
