#pragma once
// Everything the scenes are built from: the game's tuning (content/game.json) and the level
// templates (content/levels/<name>.json), validated together.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/prefs/prefs_rules.h"
#include "scenes/content_files.h"
#include "scenes/content_reader.h"
#include "scenes/level_data.h"
#include "scenes/stack_levels.h"

namespace gobble {

class TrackKindRegistry;
class PrefsStore;

struct GameTuning {
  // Start-up.
  float loadingDuration = 1.0f;
  std::string privacyPolicyUrl;
  // Preference keys of the stored shared values.
  std::string levelNumberKey = "LevelNumber";
  std::string coinsKey = "Coins";
  std::string headIndexKey = "HeadIndex";
  // Level progression.
  std::vector<std::string> levels;
  int minLevelToRepeatFrom = 0;
  // Level movement.
  float speed = 12.0f;
  float accelerationTime = 0.6f;
  // Player.
  float playerWidth = 0.8f;
};

struct GameContent {
  std::filesystem::path dir;
  GameTuning tuning;
  // By template name: every level, or, where the build had checked these very files, those
  // asked for through Level() so far (the others wait in `unreadLevels`).
  std::map<std::string, LevelData> levels;
  std::map<std::string, std::string> unreadLevels;  // level file texts by template name
  // The subsystem files by file name (see content_sections.h) and the burger-stack puzzles,
  // puzzle 1 first. Where the build had checked the files, each is parsed when it is first
  // read, so the game scene's wait for the game scene (built behind the splash): read them
  // through Section() and StackLevels(). (Caches: filled by const reads.)
  mutable std::map<std::string, Json> sections;
  mutable std::vector<StackLevelData> stackLevels;
  mutable std::map<std::string, std::string> unreadSections;  // texts by file name
  mutable std::vector<ContentFile> unreadStackLevels;

  // Every level template's name, in name order.
  std::vector<std::string> LevelNames() const;
  // The level template `name`, read from its file's text the first time it is asked for;
  // nullptr when there is none. (Problems can't be left by then: they are logged.)
  const LevelData* Level(const std::string& name, const TrackKindRegistry& kinds);
  // The subsystem file `file` (e.g. "player.json"); nullptr when there is none.
  const Json* Section(const std::string& file) const;
  const std::vector<StackLevelData>& StackLevels() const;
};

// Reads and validates the content folder; every problem goes to `problems` (nothing throws).
// With `checked` the fingerprint of the files (ContentFingerprint): the build found these files
// sound, so they are not checked again and each level is read when it is first asked for.
// Any other folder is checked whole, as `--check-content` does.
GameContent LoadGameContent(const std::filesystem::path& dir, const TrackKindRegistry& kinds, ContentProblems& problems,
                            uint64_t checked = 0);
GameContent LoadGameContent(ContentFiles files, const TrackKindRegistry& kinds, ContentProblems& problems, uint64_t checked = 0);

// One content file's text through the same checks as at load (`file` as in the problems:
// "game.json", "levels/NAME.json" or a subsystem file); for the fuzzer and tools.
void CheckContentText(const std::string& file, std::string_view text, const TrackKindRegistry& kinds, ContentProblems& problems);

// Type and range of every stored value the game reads; the preference loader applies them.
PrefsRules StoredValueRules(const GameTuning& tuning);

// Stored values that must agree with the content: a stored "CurrentLevel" past the template
// count is reported (file = the preference file's name).
void CheckStoredProgress(const GameContent& content, const PrefsStore& prefs, const std::string& prefsName,
                         ContentProblems& problems);

}  // namespace gobble
