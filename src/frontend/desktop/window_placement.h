#pragma once
// Where the window opens: a size that fits the display (a phone-shaped window 960 px tall
// would run off an 800 px screen), and the size and place the player left it at, kept in the
// data folder between runs.
#include <filesystem>
#include <optional>
#include <string>

namespace gobble {

struct WindowPlacement {
  int x = 0, y = 0;  // top-left corner on the desktop
  int width = 540, height = 960;
  bool fullScreen = false;
  bool operator==(const WindowPlacement&) const = default;
};

struct DisplayArea {
  int x = 0, y = 0, width = 0, height = 0;  // the usable part (no task bars)
};

// `width` x `height` scaled down (aspect kept) to fit within `fill` of the area; never scaled up.
void FitToDisplay(int& width, int& height, const DisplayArea& area, float fill = 0.92f);

// A remembered placement is used when its window fits and its title bar can be grabbed on the
// area; otherwise it is moved and shrunk into the area.
WindowPlacement PlaceOnDisplay(WindowPlacement p, const DisplayArea& area);

// The file in the data folder ("window.json"). Missing or broken files give no placement
// (a broken one also a warning naming the file).
std::filesystem::path WindowPlacementFile(const std::filesystem::path& dataDir);
std::optional<WindowPlacement> ReadWindowPlacement(const std::filesystem::path& file, std::string& warning);
bool WriteWindowPlacement(const std::filesystem::path& file, const WindowPlacement& p, std::string& error);

}  // namespace gobble
