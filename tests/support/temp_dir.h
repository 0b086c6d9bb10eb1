#pragma once
// A scratch folder that removes itself.
#include <filesystem>
#include <random>
#include <string>

namespace gobble::testing {

class TempDir {
 public:
  explicit TempDir(const std::string& tag = "gobble") {
    std::random_device rd;  // test scaffolding only: picks a unique folder name
    path_ = std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The content that ships with the game, copied so a test can break it.
inline std::filesystem::path ShippedContent() { return std::filesystem::path(GOBBLE_SOURCE_DIR) / "content"; }

inline void CopyShippedContent(const std::filesystem::path& to) {
  std::filesystem::copy(ShippedContent(), to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace gobble::testing
