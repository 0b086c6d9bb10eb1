/*
 * Checks that saved preferences survive whatever happens to their files. The tests write real
 * files in a temporary folder, spoil or block them, and then look at what a new store loads, which
 * source it names, whether it is dirty and what it logged. A good main file becomes the backup at
 * the next changed save, and a bad one must never take that place. The last group covers saves on
 * a writer thread: values are handed over, failures come back as a dirty store, and a write gap
 * limits how often the disk is touched.
 */
#include <gtest/gtest.h>

#include <thread>

#include <atomic>
#include <chrono>

#include <sys/stat.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/prefs/file_prefs_store.h"
#include "platform/prefs/prefs_file.h"
#include "prefs_test_util.h"

namespace gobble {
namespace {

namespace fs = std::filesystem;
using namespace prefs_test;

// Picks the setter by the type held in the variant, so a value keeps its type on the way to disk.
void Apply(PrefsStore& store, const PrefsMap& values) {
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    else store.SetString(key, std::get<std::string>(value));
  }
}

// Reads through a new store, so the result comes from disk and not from memory. It ignores what
// Load returns: with the main file gone it yields the backup's values, and with neither file an
// empty map.
PrefsMap LoadFresh(const fs::path& file) {
  FilePrefsStore store(file);
  store.Load();
  return store.Snapshot();
}

// Afterwards the file holds exactly these values. A second call on the same path moves the first
// set into prefs.json.bak, which is how the tests get a main file and a backup that differ.
void SaveValues(const fs::path& file, const PrefsMap& values) {
  FilePrefsStore store(file);
  store.Load();
  store.DeleteAll();
  Apply(store, values);
  ASSERT_TRUE(store.Save());
}

// Values that a careless text format would change: limits of int and float, -0.0, NaN bits,
// control characters and an empty key.
const PrefsMap& AwkwardValues() {
  // -0.0 equals 0.0 and NaN differs from itself under ==, so these need a comparison by bits. The
  // Unicode literal is split before "e" because \x9F would otherwise take the e as another hex
  // digit. The embedded NUL needs its length given, or the string would end after "a".
  static const PrefsMap m = {
      {"CurrentLevel", 3},
      {"MinInt", INT_MIN},
      {"MaxInt", INT_MAX},
      {"Zero", 0},
      {"Hunger", 0.5f},
      {"Tenth", 0.1f},
      {"Pi", 3.14159265f},
      {"NegZero", -0.0f},
      {"Denormal", std::numeric_limits<float>::denorm_min()},
      {"MaxFloat", FLT_MAX},
      {"Lowest", -FLT_MAX},
      {"Inf", std::numeric_limits<float>::infinity()},
      {"NegInf", -std::numeric_limits<float>::infinity()},
      {"NaNPayload", std::bit_cast<float>(0x7fc01234u)},
      {"Empty", std::string()},
      {"Quotes", std::string("he said \"run\" \\ and {left}: [x]")},
      {"Unicode", std::string("Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAE \xF4\x8F\xBF\xBF")},
      {"Controls", std::string("line1\nline2\t\r\x01\x1f")},
      {"EmbeddedNul", std::string("a\0b", 3)},
      {"k\xC3\xA9y \"quoted\"", std::string("unicode and quotes in the key")},
      {"", std::string("empty key")},
  };
  return m;
}

TEST(FilePrefsStore, SavedValuesLoadBackBitForBit) {
  TempDir dir;
  const fs::path file = dir.Path() / "prefs.json";
  SaveValues(file, AwkwardValues());
  FilePrefsStore store(file);
  ASSERT_TRUE(store.Load());
  EXPECT_EQ(store.LoadedFrom(), PrefsSource::Main);
  EXPECT_FALSE(store.Dirty());
  EXPECT_TRUE(SameMap(store.Snapshot(), AwkwardValues())) << Describe(store.Snapshot());
  EXPECT_EQ(store.GetString("Unicode"), std::get<std::string>(AwkwardValues().at("Unicode")));
}

TEST(FilePrefsStore, FileBytesDependOnlyOnTheValues) {
  TempDir dir;
  const fs::path a = dir.Path() / "a.json";
  const fs::path b = dir.Path() / "b.json";
  {
    FilePrefsStore store(a);
    Apply(store, AwkwardValues());
    ASSERT_TRUE(store.Save());
  }
  {
    // Reverse order, with detours that end at the same values.
    FilePrefsStore store(b);
    // Later overwritten with an int. Neither the earlier type nor the deleted key may leave a
    // trace in the file.
    store.SetString("CurrentLevel", "temporarily a string");
    store.SetInt("Gone", 7);
    // Inserting in reverse shows that the order in the file does not come from the order of the
    // calls.
    for (auto it = AwkwardValues().rbegin(); it != AwkwardValues().rend(); ++it) Apply(store, {{it->first, it->second}});
    store.DeleteKey("Gone");
    ASSERT_TRUE(store.Save());
  }
  const std::string bytes = ReadAll(a);
  EXPECT_EQ(bytes, ReadAll(b));
  // Loading and saving again reproduces the same bytes.
  FilePrefsStore reloaded(a);
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(SerializePrefs(reloaded.Snapshot()), bytes);
}

TEST(FilePrefsStore, LoadReplacesWhatIsInMemory) {
  TempDir dir;
  const fs::path file = dir.Path() / "prefs.json";
  SaveValues(file, {{"Kept", 1}});
  FilePrefsStore store(file);
  // Never saved, so Load must drop it instead of merging it with the file, and the store ends up
  // clean.
  store.SetInt("NotOnDisk", 5);
  ASSERT_TRUE(store.Load());
  EXPECT_FALSE(store.HasKey("NotOnDisk"));
  EXPECT_EQ(store.GetInt("Kept"), 1);
  EXPECT_FALSE(store.Dirty());
}

TEST(FilePrefsStore, NoFilesIsAFreshStartWithoutWarnings) {
  TempDir dir;
  CaptureSink log;
  // Even the folder is missing, as on a first start. Load answers false, but that is no reason to
  // warn.
  FilePrefsStore store(dir.Path() / "missing" / "prefs.json");
  EXPECT_FALSE(store.Load());
  EXPECT_EQ(store.LoadedFrom(), PrefsSource::None);
  EXPECT_TRUE(store.Snapshot().empty());
  EXPECT_FALSE(store.Dirty());
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
}

// The two levels must differ, and the edits below search the file text for them: 3 marks the main
// file and 2 the backup.
const PrefsMap kBackupValues = {{"CurrentLevel", 2}, {"Name", std::string("backup")}};
const PrefsMap kMainValues = {{"CurrentLevel", 3}, {"Name", std::string("main")}};

struct Corruption {
  const char* name;
  std::function<void(const fs::path& file)> apply;  // spoils a valid file
  const char* problem;                               // expected in the warning
};

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  auto p = s.find(from);
  // Reports a search text that is not there. Otherwise the file would stay valid and the case
  // would test nothing.
  EXPECT_NE(p, std::string::npos) << "test setup: '" << from << "' not in file";
  if (p != std::string::npos) s.replace(p, from.size(), to);
  return s;
}

const std::vector<Corruption>& Corruptions() {
  // The edited value leaves valid JSON, so only the checksum can notice it. The version edit must
  // be named as such and not as a checksum mismatch. 1e400 is valid JSON but exceeds the largest
  // double, about 1.8e308. The garbage starts with a NUL, so its length of 11 is given by hand.
  static const std::vector<Corruption> all = {
      {"binary garbage", [](const fs::path& f) { WriteAll(f, std::string("\x00\xff\xfe garbage", 11)); }, "not valid JSON"},
      {"empty file", [](const fs::path& f) { WriteAll(f, ""); }, "not valid JSON"},
      {"cut short", [](const fs::path& f) { WriteAll(f, ReadAll(f).substr(0, ReadAll(f).size() / 2)); }, "not valid JSON"},
      {"value edited", [](const fs::path& f) { WriteAll(f, Replace(ReadAll(f), "\"int\": 3", "\"int\": 9")); },
       "checksum mismatch"},
      {"checksum edited", [](const fs::path& f) { WriteAll(f, Replace(ReadAll(f), "\"checksum\": \"", "\"checksum\": \"0")); },
       "checksum mismatch"},
      {"newer version", [](const fs::path& f) { WriteAll(f, Replace(ReadAll(f), "\"version\": 1", "\"version\": 2")); },
       "field 'version': unsupported version 2"},
      {"not an object", [](const fs::path& f) { WriteAll(f, "[1, 2, 3]"); }, "top level is not an object"},
      {"a number past the double range",
       [](const fs::path& f) { WriteAll(f, Replace(ReadAll(f), "\"int\": 3", "\"int\": 1e400")); }, "number overflow"},
      {"nested deep enough to overflow the stack",
       [](const fs::path& f) {
         // A parser that calls itself once per bracket would run out of stack here, so the depth
         // has to be refused first.
         WriteAll(f, Replace(ReadAll(f), "\"int\": 3", "\"int\": " + std::string(100000, '[') + std::string(100000, ']')));
       },
       "nested deeper than"},
      {"no entries", [](const fs::path& f) { WriteAll(f, "{\"version\": 1, \"checksum\": \"cbf29ce484222325\"}"); },
       "field 'entries' missing"},
      {"a folder in its place",
       [](const fs::path& f) {
         // The file must go first, because a folder can't be created under a name in use.
         fs::remove(f);
         fs::create_directory(f);
       },
       "unreadable ("},
  };
  return all;
}

// Also the next save: it repairs the main file and never lets the bad one replace the backup.
TEST(FilePrefsStore, BadMainFileFallsBackToBackupWithWarningAndKeepsTheBackup) {
  for (const Corruption& c : Corruptions()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    const fs::path bak = dir.Path() / "prefs.json.bak";
    SaveValues(file, kBackupValues);
    SaveValues(file, kMainValues);
    // Taken before the damage, to show later that neither the load nor the save touched the
    // backup.
    const std::string backupBytes = ReadAll(bak);
    c.apply(file);

    // Starts after the setup, so the single entry expected below comes from this load.
    CaptureSink log;
    FilePrefsStore store(file);
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.LoadedFrom(), PrefsSource::Backup);
    EXPECT_TRUE(SameMap(store.Snapshot(), kBackupValues)) << Describe(store.Snapshot());
    // The values were loaded rather than changed, yet a save is needed to make the main file good
    // again.
    EXPECT_TRUE(store.Dirty()) << "the main file needs repairing";
    ASSERT_EQ(log.Entries().size(), 1u);
    const LogEntry& line = log.Entries()[0];
    EXPECT_EQ(line.level, LogLevel::Warning);
    const std::string head = "prefs: " + file.string() + ": ";
    const std::string tail = "; using backup " + bak.string();
    // rfind with position 0 looks only at the start of the message, so a result of 0 means it
    // begins with head.
    EXPECT_EQ(line.message.rfind(head, 0), 0u) << line.message;
    EXPECT_NE(line.message.find(c.problem, head.size()), std::string::npos) << line.message;
    EXPECT_EQ(line.message.substr(line.message.size() - tail.size()), tail) << line.message;

    store.SetInt("CurrentLevel", 4);
    // The bad main file must be replaced without first being moved over the backup, which would
    // lose the only good copy.
    const bool saved = store.Save();
    EXPECT_EQ(ReadAll(bak), backupBytes) << "the backup changed";
    if (fs::is_directory(file)) {
      // Whatever is in the way can't be judged, so it is left alone and the save fails.
      EXPECT_FALSE(saved);
      EXPECT_TRUE(store.Dirty());
      EXPECT_TRUE(log.Count(LogLevel::Error) == 1 && log.Entries().back().message.rfind(head + "save failed: ", 0) == 0)
          << log.Entries().back().message;
    } else {
      EXPECT_TRUE(saved);
      FilePrefsStore reloaded(file);
      EXPECT_TRUE(reloaded.Load());
      EXPECT_EQ(reloaded.LoadedFrom(), PrefsSource::Main);
      EXPECT_EQ(reloaded.GetInt("CurrentLevel"), 4);
      // Name was not set after the load, so this value came from the backup and now stands in the
      // main file.
      EXPECT_EQ(reloaded.GetString("Name"), "backup");
    }
  }
}

TEST(FilePrefsStore, BadMainAndBadBackupStartEmptyNameBothFilesAndDeleteNothing) {
  struct Case {
    const char* name;
    bool mainPresent;
  };
  for (const Case& tc : {Case{"both corrupt", true}, Case{"main missing, backup corrupt", false}}) {
    SCOPED_TRACE(tc.name);
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    const fs::path bak = dir.Path() / "prefs.json.bak";
    SaveValues(file, kBackupValues);
    SaveValues(file, kMainValues);
    // Changes the value but not the checksum, so the backup is readable and still unusable.
    WriteAll(bak, Replace(ReadAll(bak), "\"int\": 2", "\"int\": 7"));
    if (tc.mainPresent) WriteAll(file, "{\"version\": 1, \"entr");
    else fs::remove(file);
    const std::string badBackup = ReadAll(bak);

    CaptureSink log;
    FilePrefsStore store(file);
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(store.LoadedFrom(), PrefsSource::None);
    EXPECT_TRUE(store.Snapshot().empty());
    EXPECT_EQ(store.GetInt("CurrentLevel", -1), -1);
    // One line for each file. A missing main file is worth a warning here, unlike on a fresh
    // start, because a backup lies beside it.
    ASSERT_EQ(log.Count(LogLevel::Warning), 2u);
    const std::string& first = log.Entries()[0].message;
    const std::string& second = log.Entries()[1].message;
    EXPECT_EQ(first.rfind("prefs: " + file.string() + ": " + (tc.mainPresent ? "not valid JSON" : "missing"), 0), 0u)
        << first;
    EXPECT_NE(first.find("trying backup " + bak.string()), std::string::npos) << first;
    EXPECT_EQ(second.rfind("prefs: " + bak.string() + ": checksum mismatch", 0), 0u) << second;
    EXPECT_NE(second.find("; using defaults"), std::string::npos) << second;

    // The game plays on; its first save replaces only the bad main file.
    store.SetInt("CurrentLevel", 1);
    // The bad backup stays as it is: the main file was bad or missing, so there was nothing good
    // to put in its place.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadAll(bak), badBackup);
    EXPECT_EQ(LoadFresh(file).size(), 1u);
    // From the next save on, the backup is a good file again.
    store.SetInt("CurrentLevel", 2);
    // Now the main file is the good one saved a moment ago with level 1. It moves to the backup
    // while level 2 is written, so the load after the removal finds 1.
    ASSERT_TRUE(store.Save());
    fs::remove(file);
    FilePrefsStore fromBackup(file);
    EXPECT_TRUE(fromBackup.Load());
    EXPECT_EQ(fromBackup.GetInt("CurrentLevel"), 1);
  }
}

TEST(FilePrefsStore, FailedSaveKeepsValuesAndDirtyAndNamesTheFile) {
  TempDir dir;
  const fs::path blocker = dir.Path() / "blocker";
  // A plain file stands where the folder is needed, so creating the path fails even for a user
  // with full rights.
  WriteAll(blocker, "a file where the folder should be");
  const fs::path file = blocker / "prefs.json";

  CaptureSink log;
  FilePrefsStore store(file);
  store.SetInt("CurrentLevel", 5);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.Dirty());
  EXPECT_EQ(store.GetInt("CurrentLevel"), 5);
  ASSERT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(log.Entries().back().message.rfind("prefs: " + file.string() + ": save failed: ", 0), 0u)
      << log.Entries().back().message;

  fs::remove(blocker);
  // With the blocker gone the save makes the folder itself. The value was kept through the
  // failure, so it need not be set again.
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.Dirty());
  EXPECT_TRUE(SameMap(LoadFresh(file), {{"CurrentLevel", 5}}));
}

TEST(FilePrefsStore, SaveWithoutChangesTouchesNoFile) {
  TempDir dir;
  const fs::path file = dir.Path() / "prefs.json";
  SaveValues(file, {{"CurrentLevel", 3}, {"Hunger", 0.5f}});
  FaultyFileOps ops;
  FilePrefsStore store(file, &ops);
  ASSERT_TRUE(store.Load());
  // Setting a value that is already there must not make the store dirty.
  store.SetInt("CurrentLevel", 3);
  store.SetFloat("Hunger", 0.5f);
  // Forgets the steps of the load, so anything recorded afterwards belongs to the save.
  ops.Reset();
  EXPECT_TRUE(store.Save());
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(ops.Steps().empty()) << ops.Steps().front();
  // The setup saved just once and made no backup, so one found here could only come from this
  // save.
  EXPECT_FALSE(fs::exists(dir.Path() / "prefs.json.bak")) << "an unchanged save rotated the backup";
}

TEST(FilePrefsStore, LeftoverTempFileIsIgnoredAndReplaced) {
  TempDir dir;
  const fs::path file = dir.Path() / "prefs.json";
  SaveValues(file, {{"CurrentLevel", 3}});
  // What a save cut off before its last step would leave behind. It must not be read as data or
  // stand in the way of the next save.
  WriteAll(dir.Path() / "prefs.json.tmp", "half a save from a crash");
  CaptureSink log;
  FilePrefsStore store(file);
  ASSERT_TRUE(store.Load());
  EXPECT_EQ(store.LoadedFrom(), PrefsSource::Main);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  store.SetInt("CurrentLevel", 4);
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(fs::exists(dir.Path() / "prefs.json.tmp"));
  EXPECT_TRUE(SameMap(LoadFresh(file), {{"CurrentLevel", 4}}));
}

}  // namespace
}  // namespace gobble

namespace gobble {
namespace {

bool Mentions(const CaptureSink& log, LogLevel level, const std::string& part) {
  for (const LogEntry& e : log.Entries())
    if (e.level == level && e.message.find(part) != std::string::npos) return true;
  return false;
}

// Real file operations, except that the main file can't be read (as with mode 000 for a
// user that isn't root).
class UnreadableMainOps : public PosixFileOps {
 public:
  std::string ReadFile(const fs::path& p) override {
    // Matches the bare file name, so the backup and the temp file stay readable. Throwing here
    // also works for root, whom file modes would not stop.
    if (p.filename() == "prefs.json") throw std::system_error(EACCES, std::generic_category(), "open " + p.string());
    return PosixFileOps::ReadFile(p);
  }
};

TEST(FilePrefsStore, SavingNeverDependsOnReadingTheFileItReplaces) {
  TempDir dir;
  const fs::path file = dir.Path() / "prefs.json";
  SaveValues(file, {{"CurrentLevel", 3}});
  SaveValues(file, {{"CurrentLevel", 4}});  // a good main and a good backup

  // Loaded while readable, then unreadable: the good main still becomes the backup.
  UnreadableMainOps ops;
  FilePrefsStore store(file, &ops);
  {
    // A store with the plain operations shows that the main file itself is good and only this
    // test's reads of it fail.
    FilePrefsStore reader(file);
    ASSERT_TRUE(reader.Load());
  }
  // The main file holds 4, but the values come from the backup, which holds 3.
  ASSERT_TRUE(store.Load());  // main unreadable: from the backup
  EXPECT_EQ(store.LoadedFrom(), PrefsSource::Backup);
  store.SetInt("CurrentLevel", 5);
  EXPECT_TRUE(store.Save()) << store.SaveError();
  EXPECT_TRUE(SameMap(LoadFresh(file), {{"CurrentLevel", 5}}));
  fs::remove(file);
  // A main file that can't be read can't be judged either, so the save wrote over it without
  // making it the backup.
  EXPECT_TRUE(SameMap(LoadFresh(file), {{"CurrentLevel", 3}})) << "the unreadable main (unknown) never replaced the backup";
}

TEST(FilePrefsStore, AFailingSaveIsLoggedOnceAndAgainOnlyWhenTheErrorChanges) {
  TempDir dir;
  const fs::path blocker = dir.Path() / "blocker";
  WriteAll(blocker, "a file where the folder should be");
  const fs::path file = blocker / "prefs.json";
  CaptureSink log;
  FilePrefsStore store(file);
  for (int frame = 0; frame < 50; ++frame) {
    // Changes each frame so that there is something to write. An unchanged store would return
    // success without trying.
    store.SetInt("Frame", frame);
    EXPECT_FALSE(store.Save());
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_FALSE(store.SaveError().empty());

  fs::remove(blocker);
  // Makes blocker a real folder with another one named prefs.json inside, so the save now fails
  // for a different reason and earns a second line.
  fs::create_directories(file);  // now the main file's name is a folder: another error
  for (int frame = 0; frame < 5; ++frame) {
    store.SetInt("Frame", 100 + frame);
    EXPECT_FALSE(store.Save());
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);

  fs::remove(file);
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(store.SaveError().empty());
  // Recovery is logged too, so the log shows that the earlier error is over.
  EXPECT_TRUE(Mentions(log, LogLevel::Info, "saved again"));
  EXPECT_EQ(LoadFresh(file).at("Frame"), PrefValue(104));
}

TEST(FilePrefsStore, AFifoUnderTheFileNameIsNotWaitedOn) {
  TempDir dir;
  const fs::path file = dir.Path() / "prefs.json";
  SaveValues(file, {{"CurrentLevel", 3}});
  SaveValues(file, {{"CurrentLevel", 4}});
  // Frees the name for the pipe and leaves the backup with level 3 as the only usable file.
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  CaptureSink log;
  FilePrefsStore store(file);
  // Opening a pipe for reading normally waits until someone opens it for writing, which nobody
  // does here. The load has to notice the file type, or the test would hang.
  EXPECT_TRUE(store.Load());
  EXPECT_EQ(store.LoadedFrom(), PrefsSource::Backup);
  EXPECT_EQ(store.GetInt("CurrentLevel"), 3);
  EXPECT_TRUE(Mentions(log, LogLevel::Warning, "not a regular file")) << (log.Entries().empty() ? "" : log.Entries()[0].message);
}

TEST(FilePrefsStore, ValuesThatBreakTheRulesPreferTheBackupElseFallToTheirDefault) {
  const PrefsRules rules = {{"Level", IntRule(0, 1000)}, {"Hunger", FloatRule(-1, 2)}, {"Name", StringRule()}};
  const PrefsMap backup = {{"Level", 4}, {"Hunger", 0.5f}, {"Name", std::string("a")}};
  struct Case {
    const char* name;
    PrefsMap main;
    const char* badKey;
    const char* mentions;
  };
  const Case cases[] = {
      {"too large", {{"Level", INT_MAX}, {"Hunger", 0.5f}}, "Level", "entry 'Level': value 2147483647 outside 0..1000"},
      {"negative", {{"Level", -4}}, "Level", "entry 'Level': value -4 outside"},
      {"not a number", {{"Level", 5}, {"Hunger", std::numeric_limits<float>::quiet_NaN()}}, "Hunger", "entry 'Hunger': value nan is not a finite number"},
      {"infinite", {{"Level", 5}, {"Hunger", std::numeric_limits<float>::infinity()}}, "Hunger", "entry 'Hunger': value inf is not a finite number"},
      {"wrong type", {{"Level", std::string("7")}}, "Level", "entry 'Level': holds string, expected int"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    SaveValues(file, backup);
    // Saved without rules, so the store accepts the value and writes a matching checksum. The file
    // is sound and only the rules can reject it.
    SaveValues(file, c.main);  // checksum-valid, but unusable
    {
      CaptureSink log;
      FilePrefsStore store(file);
      // Set before Load, since that is where the values are judged.
      store.SetRules(rules);
      EXPECT_TRUE(store.Load());
      EXPECT_EQ(store.LoadedFrom(), PrefsSource::Backup);
      EXPECT_TRUE(SameMap(store.Snapshot(), backup)) << Describe(store.Snapshot());
      EXPECT_TRUE(Mentions(log, LogLevel::Warning, c.mentions)) << (log.Entries().empty() ? "" : log.Entries()[0].message);
      store.SetInt("Other", 1);
      ASSERT_TRUE(store.Save());
    }
    // The unusable main file was not kept as the backup.
    fs::remove(file);
    // Read without rules, so this shows what the file really holds: the rejected main file was
    // passed over when the backup was chosen.
    EXPECT_TRUE(SameMap(LoadFresh(file), backup));

    // Without a backup only the bad value goes; the rest of the progress stays.
    TempDir alone;
    const fs::path only = alone.Path() / "prefs.json";
    PrefsMap withExtra = c.main;
    // Stands for progress that no rule covers and that must survive the loss of the bad value
    // beside it.
    withExtra["Coins"] = 90;
    // A first save in a new folder, so there is no backup to prefer.
    SaveValues(only, withExtra);
    FilePrefsStore store(only);
    store.SetRules(rules);
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.GetInt("Coins"), 90);
    EXPECT_FALSE(store.HasKey(c.badKey)) << "the bad value reads as its default";
    // Exactly one entry is gone. In the "negative" case Level and Coins were saved, and Coins
    // remains.
    EXPECT_EQ(store.Snapshot().size(), withExtra.size() - 1);
  }
}

}  // namespace
}  // namespace gobble

namespace gobble {
namespace {

// Saves off the frame: the writer thread gets the newest values, a failure comes back as a
// dirty store and one log line on the main thread, and the next hand-over writes again.
TEST(FilePrefsStoreWriter, BackgroundSavesReachTheDiskAndFailuresComeBackDirty) {
  prefs_test::TempDir dir;
  const std::filesystem::path blocker = dir.Path() / "blocker";
  prefs_test::WriteAll(blocker, "a file where the folder should be");
  const std::filesystem::path file = blocker / "prefs.json";
  CaptureSink log;
  {
    FilePrefsStore store(file);
    store.SetInt("CurrentLevel", 5);
    store.SaveInBackground();
    EXPECT_FALSE(store.Dirty());  // handed over: the frame goes on
    // Besides waiting, this brings the writer's result back to this thread. Until then the store
    // can't know that the write failed.
    store.WaitForWriter();
    EXPECT_TRUE(store.Dirty());   // the write failed: the next frame tries again
    EXPECT_FALSE(store.SaveError().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // Nothing has changed since the failure, but the dirty state alone makes the values go over
    // again.
    store.SaveInBackground();
    store.WaitForWriter();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // the same error is not logged again

    std::filesystem::remove(blocker);
    // Makes 41 hand-overs without waiting in between. The writer may skip values that were
    // overtaken, but the last one, 200, must reach the disk.
    for (int coins = 0; coins <= 200; coins += 5) {
      store.SetInt("Coins", coins);
      store.SaveInBackground();
    }
    store.WaitForWriter();
    EXPECT_FALSE(store.Dirty());
    EXPECT_TRUE(store.SaveError().empty());
  }
  FilePrefsStore fresh(file);
  ASSERT_TRUE(fresh.Load());
  EXPECT_EQ(fresh.GetInt("CurrentLevel"), 5);
  EXPECT_EQ(fresh.GetInt("Coins"), 200);  // the newest snapshot won
}

// Counts the durable writes (one temp file written per save).
class CountingOps : public PosixFileOps {
 public:
  void WriteFile(const std::filesystem::path& p, std::string_view data) override {
    // Background saves write on another thread while the test reads the count, hence the atomic.
    ++writes;
    PosixFileOps::WriteFile(p, data);
  }
  std::atomic<int> writes{0};
};

// A value changing every frame is written at most once per gap; waiting, and going away, write
// what the gap held back.
TEST(FilePrefsStoreWriter, TheWriteGapHoldsValuesBackUntilItPassesOrSomeoneWaits) {
  prefs_test::TempDir dir;
  const std::filesystem::path file = dir.Path() / "prefs.json";
  CountingOps ops;
  {
    FilePrefsStore store(file, &ops);
    // Far longer than the test runs, so a write beyond the first must come from a wait, or from
    // the store going away.
    store.SetWriteGap(std::chrono::hours(1));
    // The first value, 5, goes over at once. The 19 after it fall inside the gap and are held in
    // the store.
    for (int coins = 5; coins <= 100; coins += 5) {
      store.SetInt("Coins", coins);
      store.SaveInBackground();
    }
    EXPECT_TRUE(store.Dirty()) << "the newest values wait for the gap";
    store.WaitForWriter();
    EXPECT_FALSE(store.Dirty());
    EXPECT_EQ(ops.writes.load(), 2) << "the first hand-over, then the held-back values once";
    {
      // Uses its own file operations, so reading the file back does not disturb the count.
      FilePrefsStore disk(file);
      ASSERT_TRUE(disk.Load());
      EXPECT_EQ(disk.GetInt("Coins"), 100);
    }
    store.SetInt("CurrentLevel", 7);
    store.SaveInBackground();
    EXPECT_TRUE(store.Dirty());
  }
  // The third write happened as the block above ended. It must be finished by then, since ops is
  // read right after and outlives the store.
  EXPECT_EQ(ops.writes.load(), 3);
  FilePrefsStore fresh(file);
  ASSERT_TRUE(fresh.Load());
  EXPECT_EQ(fresh.GetInt("CurrentLevel"), 7) << "a store going away writes what the gap held back";

  // Without a gap every hand-over the writer is free for goes over.
  CountingOps eager;
  FilePrefsStore store(dir.Path() / "eager.json", &eager);
  store.SetWriteGap(std::chrono::steady_clock::duration::zero());
  for (int coins = 0; coins < 3; ++coins) {
    store.SetInt("Coins", coins);
    store.SaveInBackground();
    // Waiting each round leaves the writer free for the next value. Without it, quick values could
    // be merged and the count would be below 3.
    store.WaitForWriter();
  }
  EXPECT_EQ(eager.writes.load(), 3);
}

// Coin ticks may wait for the gap; a won level may not: a kill right after it must find it on disk.
TEST(FilePrefsStoreWriter, AnUrgentValueGoesOverAsSoonAsTheWriterIsFree) {
  prefs_test::TempDir dir;
  const std::filesystem::path file = dir.Path() / "prefs.json";
  FilePrefsStore store(file);
  store.SetWriteGap(std::chrono::hours(1));
  store.SetUrgentKeys({"CurrentLevel"});
  store.SetInt("Coins", 5);
  store.SaveInBackground();
  // The value 5 has just gone over and opened the gap, so 10 has to wait.
  store.SetInt("Coins", 10);
  store.SaveInBackground();
  EXPECT_TRUE(store.Dirty()) << "coin ticks wait for the gap";
  store.SetInt("CurrentLevel", 8);
  for (int frame = 0; frame < 10000 && store.Dirty(); ++frame) {
    // The writer may still be busy with the coins, so the hand-over is asked for again each round,
    // as a game does each frame. The limit of 10000 rounds ends the loop if it never goes through.
    store.SaveInBackground();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(store.Dirty()) << "the won level did not wait for the gap";
  int onDisk = 0;
  // A clean store only means that the values were handed over, so the file itself is polled.
  // WaitForWriter would spoil the test, because it also writes what the gap holds back.
  for (int tries = 0; tries < 10000 && onDisk != 8; ++tries) {
    FilePrefsStore disk(file);
    if (disk.Load()) onDisk = disk.GetInt("CurrentLevel");
    if (onDisk != 8) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(onDisk, 8) << "on disk before anyone waits for the writer";
}

TEST(FilePrefsStoreWriter, AStoreGoingAwayWritesWhatItWasHanded) {
  prefs_test::TempDir dir;
  const std::filesystem::path file = dir.Path() / "prefs.json";
  {
    FilePrefsStore store(file);
    store.SetInt("CurrentLevel", 9);
    // No wait follows. The end of the block destroys the store, which must finish the write before
    // the file is read below.
    store.SaveInBackground();
  }
  FilePrefsStore fresh(file);
  ASSERT_TRUE(fresh.Load());
  EXPECT_EQ(fresh.GetInt("CurrentLevel"), 9);
}

}  // namespace
}  // namespace gobble
