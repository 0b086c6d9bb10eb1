#pragma once
// Everything the scenes are built from: the game's tuning (content/game.json) and the level
// templates (content/levels/<name>.json), validated together.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/prefs/prefs_rules.h"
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
  std::map<std::string, LevelData> levels;  // by template name
  std::map<std::string, Json> sections;      // subsystem files by file name (see content_sections.h)
  std::vector<StackLevelData> stackLevels;   // the burger-stack puzzles, puzzle 1 first
};

// Reads and validates the content folder; every problem goes to `problems` (nothing throws).
GameContent LoadGameContent(const std::filesystem::path& dir, const TrackKindRegistry& kinds, ContentProblems& problems);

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
