/*
 * Turns the texts of the content folder into tuning, levels, subsystem sections and puzzles, and
 * collects problems in a list instead of throwing them. Loading takes one of two ways. Files that
 * match a given fingerprint have just the tuning parsed, and the rest wait as text until Level(),
 * Section() or StackLevels() asks for them; other files are parsed and checked against each other
 * at once. CheckContentText sends a single text through the same parsers. The last functions say
 * which stored preference values are acceptable and compare stored progress with the content.
 */
#include "scenes/game_content.h"

#include <climits>
#include <set>

#include "core/stored_limits.h"
#include "platform/json/json_text.h"
#include "platform/log/log.h"

#include "platform/prefs/prefs_store.h"
#include "scenes/content_sections.h"
#include "scenes/rocket_part.h"
#include "scenes/stack_levels.h"
#include "scenes/track_kinds.h"

namespace gobble {

namespace fs = std::filesystem;

// Goes on after a bad field, so one pass can report problems from several blocks. Only a root that
// is not an object ends it early, and the caller then gets the default tuning.
static GameTuning ParseTuning(const Json& json, const std::string& file, ContentProblems& problems) {
  GameTuning t;
  ContentReader r(json, file, "$", problems);
  if (!json.is_object()) {
    r.ProblemHere("expected an object");
    return t;
  }
  r.OnlyKeys({"startup", "prefsKeys", "levels", "movement", "player", "comment"});

  ContentReader s = r.Object("startup");
  s.OnlyKeys({"loadingDuration", "privacyPolicyUrl"});
  t.loadingDuration = s.Float("loadingDuration", 1.0f, 0.0f, 60.0f);
  t.privacyPolicyUrl = s.String("privacyPolicyUrl", "");
  // rfind with position 0 can match nowhere but at the start, which makes this a prefix test. An
  // empty address is accepted.
  if (!t.privacyPolicyUrl.empty() && t.privacyPolicyUrl.rfind("https://", 0) != 0)
    s.Problem("privacyPolicyUrl", "expected an https:// address");

  ContentReader k = r.Object("prefsKeys");
  k.OnlyKeys({"levelNumber", "coins", "headIndex"});
  t.levelNumberKey = k.String("levelNumber", t.levelNumberKey);
  t.coinsKey = k.String("coins", t.coinsKey);
  t.headIndexKey = k.String("headIndex", t.headIndexKey);
  // A set drops duplicates: if two of the keys were both "Coins", its size would be 2, and two
  // shared values would write to the same stored entry.
  std::set<std::string> keys{t.levelNumberKey, t.coinsKey, t.headIndexKey};
  if (keys.size() != 3) k.ProblemHere("the three preference keys must differ");
  // These names have rules of their own in StoredValueRules. A tuning key equal to one of them
  // would make two different values share one entry and one rule.
  for (const char* reserved : {"Privacy", "CurrentLevel", "Hunger", "BurgerStackLevel", "Sound", "Music", "Vibrate", "Reviewed"})
    if (keys.count(reserved)) k.ProblemHere(std::string("preference key \"") + reserved + "\" is taken by the game");

  ContentReader l = r.Object("levels");
  l.OnlyKeys({"templates", "minLevelToRepeatFrom"});
  t.levels = l.Strings("templates");
  if (t.levels.empty() && l.Has("templates")) l.Problem("templates", "needs at least one template name");
  t.minLevelToRepeatFrom = l.Int("minLevelToRepeatFrom", 0);
  int count = static_cast<int>(t.levels.size());
  // With five templates the highest accepted value is 3, which leaves templates 3 and 4 to draw
  // from. With one template or none there is no such range, and the check below asks for 0.
  if (count >= 2 && (t.minLevelToRepeatFrom < 0 || t.minLevelToRepeatFrom > count - 2))
    l.Problem("minLevelToRepeatFrom", "value " + std::to_string(t.minLevelToRepeatFrom) + " outside 0.." + std::to_string(count - 2) +
                                          " (the repeat draw needs a second candidate)");
  if (count < 2 && t.minLevelToRepeatFrom != 0) l.Problem("minLevelToRepeatFrom", "must be 0 with fewer than two templates");

  ContentReader m = r.Object("movement");
  m.OnlyKeys({"speed", "accelerationTime"});
  t.speed = m.Float("speed", t.speed, 0.1f, 200.0f);
  t.accelerationTime = m.Float("accelerationTime", t.accelerationTime, 0.0f, 10.0f);

  ContentReader p = r.Object("player", false);
  p.OnlyKeys({"width"});
  t.playerWidth = p.Float("width", t.playerWidth, 0.1f, 5.0f, false);
  return t;
}

namespace {

// Files the build checked: read what the start needs, keep the level texts for later.
GameContent LoadCheckedContent(ContentFiles& files, ContentProblems& problems) {
  GameContent content;
  content.dir = files.dir;
  if (auto json = ParseContentFile(files.game, problems)) content.tuning = ParseTuning(*json, files.game.name, problems);
  // The stem of "levels/Intro.json" is "Intro", the key that Level() later turns back into the
  // file name. The texts are moved out, so `files` no longer holds them afterwards.
  for (ContentFile& f : files.levels) content.unreadLevels.emplace(fs::path(f.name).stem().string(), std::move(f.text));
  for (ContentFile& f : files.sections) content.unreadSections.emplace(f.name, std::move(f.text));
  content.unreadStackLevels = std::move(files.stackLevels);
  return content;
}

void LogProblems(const ContentProblems& problems) {
  for (const ContentProblem& p : problems.All()) Log::Error(p.Text());
}

}  // namespace

// Level() takes a text out of one map before it puts the parsed level into the other, so a name is
// not listed twice. Each map is in order by itself, but the two joined are not, hence the sort.
std::vector<std::string> GameContent::LevelNames() const {
  std::vector<std::string> names;
  names.reserve(levels.size() + unreadLevels.size());
  for (const auto& [name, level] : levels) names.push_back(name);
  for (const auto& [name, text] : unreadLevels) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

// Moves a level from the waiting texts to the parsed levels on the first request. A text that does
// not parse still leaves an entry, with just its name and file set, so the problem is logged once
// and later calls return that entry rather than nullptr. Returned pointers stay valid while other
// levels are added, because std::map does not move its elements.
const LevelData* GameContent::Level(const std::string& name, const TrackKindRegistry& kinds) {
  if (auto it = levels.find(name); it != levels.end()) return &it->second;
  auto unread = unreadLevels.find(name);
  if (unread == unreadLevels.end()) return nullptr;
  ContentFile file{"levels/" + name + ".json", true, std::move(unread->second)};
  unreadLevels.erase(unread);
  ContentProblems problems;
  LevelData level;
  level.name = name;
  level.file = file.name;
  if (auto json = ParseContentFile(file, problems))
    level = ParseLevel(std::move(*json), name, file.name, kinds, problems, tuning.playerWidth);
  LogProblems(problems);
  return &levels.emplace(name, std::move(level)).first->second;
}

// Unlike Level(), this keeps no entry for a text that does not parse: the text is used up by the
// first call, which logs the problem, and later calls find nothing and return nullptr. Though
// const, it changes the mutable maps, so calls from several threads need a lock around them.
const Json* GameContent::Section(const std::string& file) const {
  if (auto it = sections.find(file); it != sections.end()) return &it->second;
  auto unread = unreadSections.find(file);
  if (unread == unreadSections.end()) return nullptr;
  const ContentFile f{file, true, std::move(unread->second)};
  unreadSections.erase(unread);
  ContentProblems problems;
  std::optional<Json> json = ParseContentFile(f, problems);
  LogProblems(problems);
  return json ? &sections.emplace(file, std::move(*json)).first->second : nullptr;
}

// The waiting files double as the flag for work still to do. Once they are cleared, later calls
// return the stored list, even if it came out empty.
const std::vector<StackLevelData>& GameContent::StackLevels() const {
  if (!unreadStackLevels.empty()) {
    ContentProblems problems;
    stackLevels = StackLevelsOf(unreadStackLevels, problems, false);
    unreadStackLevels.clear();
    LogProblems(problems);
  }
  return stackLevels;
}

GameContent LoadGameContent(const fs::path& dir, const TrackKindRegistry& kinds, ContentProblems& problems, uint64_t checked) {
  return LoadGameContent(ReadContentFiles(dir), kinds, problems, checked);
}

GameContent LoadGameContent(ContentFiles files, const TrackKindRegistry& kinds, ContentProblems& problems, uint64_t checked) {
  // Zero means that no fingerprint was given. In that case, or when the fingerprints differ, the
  // whole check below runs.
  if (checked != 0 && ContentFingerprint(files) == checked) return LoadCheckedContent(files, problems);
  GameContent content;
  content.dir = files.dir;
  if (!files.folderFound) {
    problems.Add(files.dir.string(), "$", "content folder not found");
    return content;
  }
  const std::string& gameFile = files.game.name;
  if (auto json = ParseContentFile(files.game, problems)) content.tuning = ParseTuning(*json, gameFile, problems);

  // Every level file is checked, also those no list names yet.
  for (const ContentFile& f : files.levels) {
    // ParseLevel is given the player's width from the tuning, so game.json has to be parsed before
    // this loop.
    std::string name = fs::path(f.name).stem().string();
    if (auto json = ParseContentFile(f, problems))
      content.levels.emplace(name, ParseLevel(std::move(*json), name, f.name, kinds, problems, content.tuning.playerWidth));
  }
  const std::vector<ContentSection>& sections = ContentSections();
  // Files and sections are paired by position, so both lists must be in the same order. The second
  // bound covers a file list shorter than the section list.
  for (size_t i = 0; i < sections.size() && i < files.sections.size(); ++i) {
    if (auto json = ParseContentFile(files.sections[i], problems)) {
      ContentReader r(*json, sections[i].file, "$", problems);
      if (!json->is_object())
        r.ProblemHere("expected an object");
      else
        sections[i].validate(r);
      content.sections[sections[i].file] = std::move(*json);
    }
  }
  CheckRewardedContent(content, kinds, problems);
  content.stackLevels = StackLevelsOf(files.stackLevels, problems);
  // Every ingredient letter of a puzzle is one the burger stack knows.
  if (auto it = content.sections.find("minigames.json"); it != content.sections.end()) {
    std::set<char> known;
    const Json& m = it->second;
    // A section is stored even when its validator reported problems, so the shape is tested again
    // at each step down before the letters are collected.
    if (m.is_object() && m.contains("stack") && m["stack"].is_object() && m["stack"].contains("ingredients") &&
        m["stack"]["ingredients"].is_array())
      for (const Json& i : m["stack"]["ingredients"])
        if (i.is_object() && i.contains("key") && i["key"].is_string() && i["key"].get<std::string>().size() == 1)
          known.insert(i["key"].get<std::string>()[0]);
    for (const StackLevelData& level : content.stackLevels)
      for (size_t y = 0; y < level.puzzle.rows.size(); ++y)
        for (char c : level.puzzle.rows[y])
          if (GridPuzzle::IsIngredient(c) && !known.count(c)) {
            problems.Add(level.file, "$.rows[" + std::to_string(y) + "]",
                         std::string("ingredient '") + c + "' is not in minigames.json stack.ingredients");
            // Leaves the loop over the characters only: a row is reported once, for its first
            // unknown letter, and the next row is still checked.
            break;
          }
  }
  // This has to follow the level loop. A listed level whose file did not parse is absent from the
  // map, so it is reported here as well as by the parser.
  const auto& names = content.tuning.levels;
  for (size_t i = 0; i < names.size(); ++i)
    if (!content.levels.count(names[i]))
      problems.Add(gameFile, "$.levels.templates[" + std::to_string(i) + "]",
                   "no level template \"" + names[i] + "\" (expected levels/" + names[i] + ".json)");
  return content;
}

// Chooses the parser by file name: "game.json", then the two folders, then the list of sections.
// Checks that span files, such as puzzle letters against the ingredients, are not made here, and
// levels are parsed with ParseLevel's default player width because no tuning is at hand.
void CheckContentText(const std::string& file, std::string_view text, const TrackKindRegistry& kinds, ContentProblems& problems) {
  JsonTextResult parsed = ParseJsonText(text);
  if (!parsed.value) {
    problems.Add(file, "$", "not valid JSON: " + parsed.error);
    return;
  }
  const Json& json = *parsed.value;
  if (file == "game.json") {
    ParseTuning(json, file, problems);
    return;
  }
  if (file.rfind("levels/", 0) == 0) {
    ParseLevel(json, fs::path(file).stem().string(), file, kinds, problems);
    return;
  }
  if (file.rfind(std::string(kStackLevelsFolder) + "/", 0) == 0) {
    ParseStackLevel(json, file, problems);
    return;
  }
  for (const ContentSection& section : ContentSections()) {
    if (section.file != file) continue;
    ContentReader r(json, file, "$", problems);
    if (!json.is_object())
      r.ProblemHere("expected an object");
    else
      section.validate(r);
    return;
  }
  problems.Add(file, "$", "not a content file");
}

// Three of the rules are filed under keys from the tuning, so this needs the same tuning that
// CreateGameAssets gets; otherwise the rules would sit under names the shared values do not use.
PrefsRules StoredValueRules(const GameTuning& tuning) {
  PrefsRules rules;
  for (const char* flag : {"Privacy", "Sound", "Music", "Vibrate", "Reviewed"}) rules[flag] = IntRule(0, 1);
  rules["CurrentLevel"] = IntRule(0, INT_MAX);  // past the template count is repaired, not refused
  rules["BurgerStackLevel"] = IntRule(0, kMaxLevelNumber);
  rules[tuning.levelNumberKey] = IntRule(0, kMaxLevelNumber);
  rules[tuning.coinsKey] = IntRule(0, kMaxCoins);
  rules[tuning.headIndexKey] = IntRule(0, INT_MAX);  // past the face count is repaired
  // The meter is clamped to 0..1 after each meal; a value just outside it is a save between.
  rules["Hunger"] = FloatRule(-100.0f, 100.0f);
  rules["RewardedAdPlacement"] = StringRule();
  return rules;
}

void CheckStoredProgress(const GameContent& content, const PrefsStore& prefs, const std::string& prefsName, ContentProblems& problems) {
  int count = static_cast<int>(content.tuning.levels.size());
  int current = prefs.GetInt("CurrentLevel", 0);
  // With five templates, 0 to 4 pass and 5 is reported. With no templates nothing is reported
  // here. The stored value itself is left as it is.
  if (count > 0 && (current < 0 || current >= count))
    problems.Add(prefsName, "$.entries.CurrentLevel",
                 "stored template index " + std::to_string(current) + " is at or past the template count " + std::to_string(count));
}

}  // namespace gobble
