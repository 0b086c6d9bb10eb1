// A save interrupted at any step must leave the old values or the new ones, never neither
// and never a mix, and the next save must work and keep the last good state as the backup.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/prefs/file_prefs_store.h"
#include "prefs_test_util.h"

namespace gobble {
namespace {

namespace fs = std::filesystem;
using namespace prefs_test;

// A generation older than kOld, used only as the backup in one scenario. A load that returned it
// would match neither kOld nor kNew, so reaching back one save too far counts as a failure.
const PrefsMap kOlder = {{"CurrentLevel", 1}, {"Hunger", 0.25f}, {"Name", std::string("older")}};
// The name holds non-ASCII bytes and double quotes, so each round trip through the file also tests
// how strings are written and read back.
const PrefsMap kOld = {{"CurrentLevel", 3},
                       {"Hunger", 0.5f},
                       {"Name", std::string("Zo\xC3\xAB \"the\" runner")},
                       {"Coins", 120}};
// Every key differs from kOld (changed, removed or added), so a mix can't pass for either.
const PrefsMap kNew = {{"CurrentLevel", 4}, {"Hunger", 0.75f}, {"Name", std::string("new")}, {"Unlocked.Hat", 1}};

// Makes the store hold exactly these values. The DeleteAll matters: without it, "Coins" from kOld
// would survive when kNew is applied, and the result would equal neither map.
void Apply(PrefsStore& store, const PrefsMap& values) {
  store.DeleteAll();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    else store.SetString(key, std::get<std::string>(value));
  }
}

// Called twice on one file, this leaves the first values in the backup and the second in the main
// file. A failed ASSERT here ends only this helper, and the calling test carries on.
void SaveValues(const fs::path& file, const PrefsMap& values) {
  FilePrefsStore store(file);
  store.Load();
  Apply(store, values);
  ASSERT_TRUE(store.Save());
}

// Reads through a new store, so the result comes from the disk and not from values a previous
// store still holds in memory.
PrefsMap LoadFresh(const fs::path& file) {
  FilePrefsStore store(file);
  store.Load();
  return store.Snapshot();
}

// The += appends to the file name itself, giving prefs.json.bak; the / operator would make a path
// below prefs.json.
fs::path WithSuffix(const fs::path& file, const char* suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

// One state of the disk before the save under test. The setup function must leave files that load
// as the old map, which the fault test checks before each injected fault.
struct Scenario {
  const char* name;
  const char* relativeFile;
  std::function<void(const fs::path& file)> setup;
  PrefsMap old;  // what a load gives before the save
};

const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> all = {
      {"first save into a missing folder", "saves/slot/prefs.json", [](const fs::path&) {}, {}},
      {"main only", "prefs.json", [](const fs::path& f) { SaveValues(f, kOld); }, kOld},
      {"main and backup", "prefs.json",
       [](const fs::path& f) {
         SaveValues(f, kOlder);
         SaveValues(f, kOld);
       },
       kOld},
      {"corrupt main, good backup", "prefs.json",
       [](const fs::path& f) {
         SaveValues(f, kOld);
         // The good file moves to the backup name first, and then a JSON text cut off in the
         // middle takes its place as the main file.
         fs::rename(f, WithSuffix(f, ".bak"));
         WriteAll(f, "{\"version\":1,\"checksum\":\"0000\",\"entr");
       },
       kOld},
      {"backup only (an earlier save was cut between its renames)", "prefs.json",
       [](const fs::path& f) {
         SaveValues(f, kOld);
         fs::rename(f, WithSuffix(f, ".bak"));
       },
       kOld},
  };
  return all;
}

class SaveCrashTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetStderrEnabled(false); }  // hundreds of expected warnings
  // The switch is static and outlives the fixture, so it is turned back on for other tests.
  // TearDown also runs after a failed ASSERT.
  void TearDown() override { Log::SetStderrEnabled(true); }
};

// A missing step gives steps.size(), and searching on from there gives the same value again.
// Chained searches can therefore be checked once, at the end.
size_t IndexOf(const std::vector<std::string>& steps, const std::string& name, size_t from = 0) {
  for (size_t i = from; i < steps.size(); ++i)
    if (steps[i] == name) return i;
  return steps.size();
}

// The clean run's steps must contain the durability points the protocol depends on.
TEST_F(SaveCrashTest, CleanSaveSyncsTempBeforeRenameAndSyncsFolderAfterEachRename) {
  for (const Scenario& sc : Scenarios()) {
    SCOPED_TRACE(sc.name);
    TempDir dir;
    const fs::path file = dir.Path() / sc.relativeFile;
    sc.setup(file);
    FaultyFileOps ops;
    FilePrefsStore store(file, &ops);
    store.Load();
    Apply(store, kNew);
    // Drops the steps recorded by Load, leaving only those of Save.
    ops.Reset();
    ASSERT_TRUE(store.Save());
    const auto& steps = ops.Steps();
    std::string all;
    for (const auto& s : steps) all += "\n  " + s;
    SCOPED_TRACE("steps:" + all);

    const size_t write = IndexOf(steps, "write prefs.json.tmp");
    const size_t sync = IndexOf(steps, "fsync prefs.json.tmp", write);
    const size_t commit = IndexOf(steps, "rename prefs.json.tmp -> prefs.json", sync);
    // Also fails if the write or the fsync is missing, because the not-found index is passed along
    // the chain.
    ASSERT_LT(commit, steps.size());
    EXPECT_LT(IndexOf(steps, "fsync folder", commit), steps.size());

    const size_t backup = IndexOf(steps, "rename prefs.json -> prefs.json.bak");
    const bool mainWasGood = std::string(sc.name) == "main only" || std::string(sc.name) == "main and backup";
    if (mainWasGood) {
      // A missing backup rename has the index steps.size(), which is above commit, so this catches
      // both its absence and a wrong order.
      ASSERT_LT(backup, commit);
      EXPECT_LT(IndexOf(steps, "fsync folder", backup), commit);
    } else {
      EXPECT_EQ(backup, steps.size()) << "a missing or corrupt main file must not become the backup";
    }
    EXPECT_TRUE(SameMap(LoadFresh(file), kNew));
  }
}

// A clean run first lists the steps of the save. Each step is then replayed in a fresh folder with
// each fault that fits it, followed by a reload and a second save.
TEST_F(SaveCrashTest, FaultAtEveryStepLeavesOldOrNewValuesAndTheNextSaveWorks) {
  for (const Scenario& sc : Scenarios()) {
    std::vector<std::string> steps;
    {
      TempDir dir;
      const fs::path file = dir.Path() / sc.relativeFile;
      sc.setup(file);
      FaultyFileOps ops;
      FilePrefsStore store(file, &ops);
      store.Load();
      Apply(store, kNew);
      ops.Reset();
      ASSERT_TRUE(store.Save()) << sc.name;
      steps = ops.Steps();
    }
    ASSERT_GE(steps.size(), 4u) << sc.name;

    std::vector<bool> crashGaveNew;
    for (size_t k = 0; k < steps.size(); ++k) {
      std::vector<Fault> faults = {Fault::Error, Fault::Crash};
      // True only for names that begin with "write ". Torn faults on another kind of step would be
      // reported as a test failure by Begin.
      if (steps[k].rfind("write ", 0) == 0) {
        faults.push_back(Fault::TornCrash);
        faults.push_back(Fault::TornSilent);
      }
      for (Fault fault : faults) {
        SCOPED_TRACE(std::string(sc.name) + ": " + FaultName(fault) + " at step " + std::to_string(k) + " (" +
                     steps[k] + ")");
        TempDir dir;
        const fs::path file = dir.Path() / sc.relativeFile;
        sc.setup(file);
        ASSERT_TRUE(SameMap(LoadFresh(file), sc.old));

        FaultyFileOps ops;
        FilePrefsStore store(file, &ops);
        store.Load();
        Apply(store, kNew);
        // Armed after Load and Apply, so that step k counts from the first file operation of Save,
        // as in the clean run.
        ops.Arm(static_cast<int>(k), fault);
        bool crashed = false;
        bool saved = false;
        try {
          saved = store.Save();
        } catch (const SimulatedCrash&) {
          crashed = true;
        }
        // Disarms the fault, since the same store may save again below.
        ops.Reset();
        ASSERT_EQ(crashed, fault == Fault::Crash || fault == Fault::TornCrash);
        if (!crashed) {
          // Holds for the silently torn write too: the operation reports success, yet Save has to
          // notice the short file and return false.
          EXPECT_FALSE(saved);
          EXPECT_TRUE(store.Dirty());
          EXPECT_TRUE(SameMap(store.Snapshot(), kNew));
        }

        // What the next start of the game sees.
        FilePrefsStore after(file);
        after.Load();
        const PrefsMap seen = after.Snapshot();
        const bool isOld = SameMap(seen, sc.old);
        const bool isNew = SameMap(seen, kNew);
        EXPECT_TRUE(isOld || isNew) << "loaded " << Describe(seen);
        // Only plain crashes are recorded, one for each step, so the index in this vector is the
        // step number. Torn crashes would add extra entries and shift it.
        if (crashed && fault == Fault::Crash) crashGaveNew.push_back(isNew);

        // The next save works, and keeps what was on disk before it as the backup.
        PrefsMap target = kNew;
        PrefsStore* writer = &store;
        // After a crash the old store counts as dead, and the reloaded one carries on with an
        // extra key that makes its new state differ from what it loaded. After an error the same
        // store simply tries again.
        if (crashed) {
          target = seen;
          target["Recovered"] = 1;
          after.SetInt("Recovered", 1);
          writer = &after;
        }
        ASSERT_TRUE(writer->Save());
        EXPECT_FALSE(writer->Dirty());
        EXPECT_TRUE(SameMap(LoadFresh(file), target)) << "loaded " << Describe(LoadFresh(file));
        EXPECT_FALSE(fs::exists(WithSuffix(file, ".tmp")));
        // With the main file gone, the load can only draw on the backup.
        fs::remove(file);
        EXPECT_TRUE(SameMap(LoadFresh(file), seen)) << "backup holds " << Describe(LoadFresh(file));
      }
    }

    // A plain crash gives the old values up to the commit and the new ones from then on.
    SCOPED_TRACE(sc.name);
    ASSERT_EQ(crashGaveNew.size(), steps.size());
    EXPECT_FALSE(crashGaveNew.front());
    EXPECT_TRUE(crashGaveNew.back());
    // Once one crash point yields the new values, each later one must as well.
    for (size_t k = 1; k < crashGaveNew.size(); ++k)
      EXPECT_TRUE(!crashGaveNew[k - 1] || crashGaveNew[k]) << "new values vanished again at step " << k << " (" << steps[k] << ")";
  }
}

// The data behind a committed rename can still be lost (a disk that acknowledged an fsync it
// hadn't done). A torn main file then falls back to the backup, which holds the previous
// save, and the next save leaves that backup alone.
TEST_F(SaveCrashTest, TornMainFileAfterCommitFallsBackToPreviousSave) {
  const std::vector<double> keptFractions = {0.0, 0.1, 0.5, 0.99};
  for (double fraction : keptFractions) {
    SCOPED_TRACE("kept " + std::to_string(fraction) + " of the main file");
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    const fs::path bak = WithSuffix(file, ".bak");
    SaveValues(file, kOld);
    SaveValues(file, kNew);
    const std::string full = ReadAll(file);
    const std::string backupBytes = ReadAll(bak);
    // The cut rounds down: half of 301 bytes keeps 150. A fraction of 0 leaves an empty file, not
    // a missing one.
    WriteAll(file, full.substr(0, static_cast<size_t>(static_cast<double>(full.size()) * fraction)));

    CaptureSink log;
    FilePrefsStore store(file);
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.LoadedFrom(), PrefsSource::Backup);
    EXPECT_TRUE(SameMap(store.Snapshot(), kOld));
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    const std::string& line = log.Entries().front().message;
    EXPECT_EQ(line.rfind("prefs: " + file.string() + ": ", 0), 0u) << line;
    EXPECT_NE(line.find("; using backup " + bak.string()), std::string::npos) << line;

    // Nothing was set since the load, but the main file is still torn, so the store must count as
    // having something to save.
    EXPECT_TRUE(store.Dirty());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadAll(bak), backupBytes) << "the torn main file replaced the backup";
    EXPECT_TRUE(SameMap(LoadFresh(file), kOld));
  }
}

}  // namespace
}  // namespace gobble
