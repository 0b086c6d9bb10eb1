#include "scenes/content_sections.h"

#include "scenes/game_content.h"

namespace gobble {

const std::vector<ContentSection>& ContentSections() {
  static const std::vector<ContentSection> sections = {};
  return sections;
}

ContentReader SectionReader(const GameContent& content, const std::string& file, ContentProblems& scratch) {
  static const Json empty = Json::object();
  auto it = content.sections.find(file);
  return ContentReader(it == content.sections.end() ? empty : it->second, file, "$", scratch);
}

}  // namespace gobble
