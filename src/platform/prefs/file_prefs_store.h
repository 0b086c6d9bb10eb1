#pragma once
// Preferences kept in a JSON file, saved so that a crash or power cut at any moment leaves
// either the old or the new values on disk, never neither and never a mix:
//   1. write <file>.tmp, fsync it, read it back and check it;
//   2. if <file> holds a valid save, rename it to <file>.bak and fsync the folder;
//   3. rename <file>.tmp to <file> and fsync the folder.
// Between 2 and 3 there is no main file, and Load takes the backup, which holds the old
// values. A main file that fails its check is never moved to .bak, so a bad file can't push
// out the last good backup. Load reads the main file, else the backup, else starts empty;
// every fallback is a warning naming the file and what was wrong. With rules set, a file whose
// values break them counts as bad too; when neither file is clean, the better one is used
// without its unusable values. Whether the main file is good enough to become the backup is
// known from the last load or save: a save never reads the file it replaces (an unreadable
// main file must not block saving for good).
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/prefs/file_ops.h"
#include "platform/prefs/prefs_rules.h"
#include "platform/prefs/prefs_store.h"

namespace gobble {

enum class PrefsSource { None, Main, Backup };

class FilePrefsStore : public BasicPrefsStore {
 public:
  // `ops` must outlive the store; nullptr means the real file system.
  explicit FilePrefsStore(std::filesystem::path file, FileOps* ops = nullptr);

  // Checked by the next Load.
  void SetRules(PrefsRules rules) { rules_ = std::move(rules); }

  // Replaces the values in memory with the stored ones. True when the main file or the
  // backup was used, false when starting empty (fresh install, or nothing readable). After
  // falling back to the backup the store is dirty, so the next Save repairs the main file.
  // Never deletes or rewrites a file.
  bool Load();
  PrefsSource LoadedFrom() const { return loadedFrom_; }

  // Writes nothing when not dirty. Creates a missing folder. An error from the file system
  // gives false and keeps the values in memory; it is logged once, and again only when the
  // error changes (a game saving every frame must not flood the log).
  bool Save() override;
  // Why the last save failed; empty after a successful one.
  std::string SaveError() const;

  // Saves that leave the frame: the values as they are now go to a writer thread, which runs
  // the same durable sequence as Save. While a write is under way, and until the write gap has
  // passed since the last hand-over, the values stay dirty and go over, newest and whole, at
  // the first call after: the disk never sees a queue and the map is copied once per write, not
  // once per frame. The gap bounds the durable writes while values change every frame (a coin
  // counter), each of which costs the running frames the kernel's disk work; a kill loses at
  // most the gap's worth of changes. The store is clean once handed over; a failed write makes
  // it dirty again at the next call, so the next frame tries again. Nothing here blocks.
  void SaveInBackground();
  void SetWriteGap(std::chrono::steady_clock::duration gap) { writeGap_ = gap; }
  // Values whose change must not wait for the gap (a won level): the next call hands the
  // values over as soon as the writer is free.
  void SetUrgentKeys(std::set<std::string> keys) { urgentKeys_ = std::move(keys); }
  static constexpr std::chrono::milliseconds kDefaultWriteGap{250};
  // Waits until every snapshot handed over, and the values held back meanwhile, are on disk
  // (or failed), the gap notwithstanding. Quit, focus loss and tests.
  void WaitForWriter();
  // Writes what it was handed and what was held back for the writer or the gap.
  ~FilePrefsStore() override;

  const std::filesystem::path& FilePath() const { return file_; }
  std::filesystem::path BackupPath() const;
  std::filesystem::path TempPath() const;

 private:
  struct FileCheck {
    bool present = false;
    bool valid = false;
    PrefsMap entries;
    std::vector<PrefProblem> badValues;  // against the rules
    std::string problem;  // why it isn't valid ("missing", "checksum mismatch (...)", ...)
  };
  FileCheck Check(const std::filesystem::path& path) const;
  void WriteSave(const std::filesystem::path& dir, const std::string& text);

  std::filesystem::path file_;
  FileOps* ops_;
  PrefsSource loadedFrom_ = PrefsSource::None;
  PrefsRules rules_;
  bool mainIsGood_ = false;  // the main file held a clean save at the last load or save
  std::string saveError_;

  // The writer thread and what it shares with the main thread (under writerMutex_). While the
  // writer runs, only it touches the files, ops_ and mainIsGood_.
  void Changed(const std::string& key) override;
  void WriterLoop();
  void HandOver(bool ignoreGap);
  void NoteWriteResult(const std::string& error);
  bool TakeWriteFailure();
  mutable std::mutex writerMutex_;
  std::condition_variable writerWake_;
  std::thread writer_;
  PrefsMap handoff_;       // the values handed over, valid while pending_
  bool pending_ = false;
  PrefsMap writerValues_;  // writer thread: the values it writes
  bool writing_ = false;
  bool stopWriter_ = false;
  std::set<std::string> urgentKeys_;
  bool urgent_ = false;    // main thread: an urgent key changed since the last hand-over
  bool heldBack_ = false;  // main thread: dirty values not handed over (the writer was busy, or the gap)
  std::chrono::steady_clock::duration writeGap_ = kDefaultWriteGap;
  std::optional<std::chrono::steady_clock::time_point> lastHandOver_;  // main thread
  std::optional<std::string> writerResult_;  // the last background write's error ("" for none), until the main thread looks
};

}  // namespace gobble
