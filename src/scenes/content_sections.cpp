/*
 * Lists the content sections of the game's subsystems in one place and opens a reader on a loaded
 * section. The list's order is the order in which the section files are read and fingerprinted.
 */
#include "scenes/content_sections.h"

#include "scenes/app_part.h"
#include "scenes/audio_part.h"
#include "scenes/camera_part.h"
#include "scenes/end_part.h"
#include "scenes/game_content.h"
#include "scenes/player_part.h"
#include "scenes/remote_part.h"
#include "scenes/rocket_part.h"
#include "scenes/screens_part.h"
#include "scenes/stack_part.h"
#include "scenes/track_part.h"

namespace gobble {

const std::vector<ContentSection>& ContentSections() {
  // Built on the first call and kept, so later calls return the same vector.
  static const std::vector<ContentSection> sections = {
      PlayerContentSection(),
      StackContentSection(),
      ScreensContentSection(),
      TrackContentSection(),
      RemoteContentSection(),
      HeadsContentSection(), MinigamesContentSection(), ThemesContentSection(),
      AudioContentSection(),
      RewardedContentSection(),
      AppContentSection(),
      CameraContentSection(),
  };
  return sections;
}

// A section that is not there reads as an empty object: required fields give their fallbacks and
// add problems to `scratch`. The reader points at the content and `scratch`, so both must outlive
// it.
ContentReader SectionReader(const GameContent& content, const std::string& file, ContentProblems& scratch) {
  static const Json empty = Json::object();
  const Json* json = content.Section(file);
  // Both branches are lvalues of one type, so no temporary copy is made for the reader to point
  // at.
  return ContentReader(json ? *json : empty, file, "$", scratch);
}

}  // namespace gobble
