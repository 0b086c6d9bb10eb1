#include "frontend/options.h"

#include <cstdlib>

namespace gobble {

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "gobble";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/gobble";
  return std::filesystem::path(".gobble");
}

std::filesystem::path DefaultContentDir(const std::filesystem::path& executable) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::weakly_canonical(executable, ec);
  fs::path dir = exe.parent_path();
  const fs::path candidates[] = {
      dir / "content",
      dir.parent_path() / "content",
      dir.parent_path().parent_path() / "content",  // build/<preset>/gobble -> source tree
      dir.parent_path() / "share/gobble/content",
#ifdef GOBBLE_SOURCE_CONTENT_DIR
      fs::path(GOBBLE_SOURCE_CONTENT_DIR),
#endif
  };
  for (const auto& c : candidates)
    if (fs::exists(c / "game.json", ec)) return c;
  return dir / "content";
}

}  // namespace gobble
