#pragma once
// The file-system steps a crash-safe save is made of, behind one small interface so a test
// can fail or "crash" any single step. Every operation either completes or throws (the POSIX
// version throws std::system_error naming the path and the OS error).
#include <filesystem>
#include <string>
#include <string_view>

namespace gobble {

class FileOps {
 public:
  virtual ~FileOps() = default;
  // False when nothing is there; throws when the answer can't be known (e.g. permissions).
  virtual bool Exists(const std::filesystem::path& path) = 0;
  virtual std::string ReadFile(const std::filesystem::path& path) = 0;
  // Creates or truncates, then writes all of `data`.
  virtual void WriteFile(const std::filesystem::path& path, std::string_view data) = 0;
  // Flushes the file's contents to the device.
  virtual void SyncFile(const std::filesystem::path& path) = 0;
  // Atomically replaces `to` if it exists.
  virtual void Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Flushes the folder's entries (makes renames and new files durable).
  virtual void SyncDir(const std::filesystem::path& dir) = 0;
  // Nothing there is not an error.
  virtual void Remove(const std::filesystem::path& path) = 0;
  virtual void CreateDirectories(const std::filesystem::path& dir) = 0;
};

class PosixFileOps : public FileOps {
 public:
  bool Exists(const std::filesystem::path& path) override;
  std::string ReadFile(const std::filesystem::path& path) override;
  void WriteFile(const std::filesystem::path& path, std::string_view data) override;
  void SyncFile(const std::filesystem::path& path) override;
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void SyncDir(const std::filesystem::path& dir) override;
  void Remove(const std::filesystem::path& path) override;
  void CreateDirectories(const std::filesystem::path& dir) override;
};

// Process-wide POSIX instance (stateless).
FileOps& DefaultFileOps();

}  // namespace gobble
