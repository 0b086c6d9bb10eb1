/*
 * Fits the window to a display and keeps its size and place in a small JSON file. The first two
 * functions are plain arithmetic on the given area, and an area without size leaves the values as
 * they are. Reading reports a broken file through a warning and gives no placement; writing goes
 * through a temporary file and reports failure through its result and an error text.
 */
#include "frontend/desktop/window_placement.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace gobble {

void FitToDisplay(int& width, int& height, const DisplayArea& area, float fill) {
  if (area.width <= 0 || area.height <= 0 || width <= 0 || height <= 0) return;
  // The tighter side sets the scale and 1 caps it. With a fill of 1, a 600 by 1200 window on a
  // 1600 by 900 area gets 0.75 and becomes 450 by 900.
  float k = std::min({1.0f, fill * static_cast<float>(area.width) / static_cast<float>(width),
                      fill * static_cast<float>(area.height) / static_cast<float>(height)});
  width = std::max(1, static_cast<int>(std::floor(static_cast<float>(width) * k)));
  height = std::max(1, static_cast<int>(std::floor(static_cast<float>(height) * k)));
}

WindowPlacement PlaceOnDisplay(WindowPlacement p, const DisplayArea& area) {
  if (area.width <= 0 || area.height <= 0) return p;
  // Shrinking has to come first: std::clamp needs its upper bound not to be below its lower one,
  // which holds only once the window fits.
  if (p.width > area.width || p.height > area.height) FitToDisplay(p.width, p.height, area, 1.0f);
  p.x = std::clamp(p.x, area.x, area.x + area.width - p.width);
  p.y = std::clamp(p.y, area.y, area.y + area.height - p.height);
  return p;
}

std::filesystem::path WindowPlacementFile(const std::filesystem::path& dataDir) { return dataDir / "window.json"; }

std::optional<WindowPlacement> ReadWindowPlacement(const std::filesystem::path& file, std::string& warning) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::ifstream in(file);
  // With exceptions turned off, a syntax error comes back as a discarded value, tested below.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  auto bad = [&](const std::string& what) {
    warning = file.string() + ": " + what + "; the window opens at its default place";
    return std::nullopt;
  };
  if (j.is_discarded() || !j.is_object()) return bad("not a JSON object");
  WindowPlacement p;
  for (auto [key, field] : {std::pair{"x", &p.x}, {"y", &p.y}, {"width", &p.width}, {"height", &p.height}}) {
    if (!j.contains(key) || !j[key].is_number_integer()) return bad(std::string("\"") + key + "\" is not a whole number");
    *field = j[key].get<int>();
  }
  if (p.width < 90 || p.height < 160 || p.width > 16384 || p.height > 16384) return bad("the size is out of range");
  if (j.contains("fullScreen")) {
    if (!j["fullScreen"].is_boolean()) return bad("\"fullScreen\" is not true or false");
    p.fullScreen = j["fullScreen"].get<bool>();
  }
  return p;
}

bool WriteWindowPlacement(const std::filesystem::path& file, const WindowPlacement& p, std::string& error) {
  nlohmann::json j = {{"x", p.x}, {"y", p.y}, {"width", p.width}, {"height", p.height}, {"fullScreen", p.fullScreen}};
  // The old file stays whole until the new text has been written and renamed over it.
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  {
    // The block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump(2) << "\n";
    if (!out) {
      error = "cannot write " + tmp.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    error = "cannot replace " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace gobble
