// Every content file kind through the loader's own checks. An input is the file's name on the
// first line ("game.json", "levels/Meadow.json", "stack_levels/level_03.json", "heads.json", ...) and its text after it; a
// name that is no content file picks one by its first byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "scenes/content_sections.h"
#include "scenes/game_content.h"
#include "scenes/game_setup.h"
#include "scenes/track_kinds.h"

namespace {

const std::vector<std::string>& FileNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"game.json", "levels/Fuzz.json", "stack_levels/level_01.json"};
    for (const auto& s : gobble::ContentSections()) n.push_back(s.file);
    return n;
  }();
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gobble;
  static const bool quiet = (Log::SetStderrEnabled(false), true);
  (void)quiet;
  static TrackKindRegistry* kinds = [] {
    auto* k = new TrackKindRegistry;
    RegisterTrackKinds(*k);
    return k;
  }();
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t eol = input.find('\n');
  std::string name(input.substr(0, eol == std::string_view::npos ? 0 : eol));
  std::string_view text = eol == std::string_view::npos ? input : input.substr(eol + 1);
  auto inFolder = [&name](std::string_view folder) {
    return name.rfind(folder, 0) == 0 && name.size() > folder.size() + 5 && name.size() < 64 &&
           name.find('/', folder.size()) == std::string::npos && name.compare(name.size() - 5, 5, ".json") == 0;
  };
  if (inFolder("levels/") || inFolder("stack_levels/")) {
    // any level or puzzle name
  } else if (std::find(FileNames().begin(), FileNames().end(), name) == FileNames().end()) {
    name = FileNames()[data[0] % FileNames().size()];
  }
  const std::string& file = name;
  ContentProblems problems;
  CheckContentText(file, text, *kinds, problems);
  for (const ContentProblem& p : problems.All())
    // Every problem names the file it came from, in a short message: keys and values of the
    // input appear cut, and the path is bounded by the parser's depth limit.
    if (p.file != file || p.message.size() > 400 || p.path.size() > 64 * 48) __builtin_trap();
  return 0;
}
