#pragma once
// The log kept in the data folder: every line appended to a file that is rotated once it
// passes a size (the file becomes FILE.1, replacing the previous one), so the log never
// holds more than two files' worth. A file that can't be opened or written disables the
// sink; the game never stops for its log. Warnings and errors reach the file at once; info
// lines wait for Flush (the game's once a frame): a frame that logs thirty lines paid thirty
// writes.
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/log/log.h"

namespace gobble {

class FileLogSink : public LogSink {
 public:
  static constexpr uint64_t kDefaultMaxBytes = 1 << 20;

  // Registers itself with the log while alive.
  explicit FileLogSink(std::filesystem::path file, uint64_t maxBytes = kDefaultMaxBytes);
  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;

  void Write(const LogEntry& entry) override;
  // Writes the info lines held since the last flush.
  void Flush();
  bool Working() const { return file_ != nullptr; }

 private:
  void Open();
  std::filesystem::path path_;
  uint64_t maxBytes_;
  uint64_t size_ = 0;
  std::FILE* file_ = nullptr;
  bool held_ = false;  // info lines in the buffer, not yet written
};

}  // namespace gobble
