#pragma once
// Content files of the subsystems besides game.json and the levels (content/<file>.json).
// A subsystem reads its file with one function that both validates (at load, problems
// collected) and gives the values (when building the scene).
#include <functional>
#include <string>
#include <vector>

#include "scenes/content_reader.h"

namespace gobble {

struct ContentSection {
  std::string file;  // e.g. "player.json"
  std::function<void(const ContentReader& root)> validate;
};

// Listed in content_sections.cpp.
const std::vector<ContentSection>& ContentSections();

struct GameContent;
// A reader over a loaded section; problems found while reading at build time are not expected
// (the file was validated at load) and go to the scratch list.
ContentReader SectionReader(const GameContent& content, const std::string& file, ContentProblems& scratch);

}  // namespace gobble
