#pragma once
// Writing captured frames as PNG files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gobble {

// RGBA, 8 bits a channel, top row first.
struct CapturedFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool empty() const { return rgba.empty(); }
  // The pixel at (x, y) with y counted from the BOTTOM row, like the game's screen pixels.
  const uint8_t* At(int x, int y) const {
    return rgba.data() + (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  }
};

// False with `error` naming the file when it cannot be written.
bool WritePng(const std::filesystem::path& file, const CapturedFrame& frame, std::string& error);

}  // namespace gobble
