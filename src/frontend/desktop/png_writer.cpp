/*
 * Writes a captured frame to disk as a PNG through stb_image_write, reporting failure in `error`.
 */
#include "frontend/desktop/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace gobble {

bool WritePng(const std::filesystem::path& file, const CapturedFrame& frame, std::string& error) {
  // The buffer must hold exactly width * height * 4 bytes, because stb reads that many; size_t
  // keeps the product from overflowing int.
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.rgba.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4) {
    error = "screenshot " + file.string() + ": no frame to write";
    return false;
  }
  if (!stbi_write_png(file.string().c_str(), frame.width, frame.height, 4, frame.rgba.data(), frame.width * 4)) {
    error = "screenshot " + file.string() + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace gobble
