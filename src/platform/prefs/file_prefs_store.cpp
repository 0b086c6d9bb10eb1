#include "platform/prefs/file_prefs_store.h"

#include <exception>
#include <stdexcept>

#include "platform/log/log.h"
#include "platform/prefs/prefs_file.h"

namespace gobble {
namespace {

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
  std::filesystem::path p = file;
  p += suffix;
  return p;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  std::filesystem::path dir = file.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

}  // namespace

FilePrefsStore::FilePrefsStore(std::filesystem::path file, FileOps* ops)
    : file_(std::move(file)), ops_(ops ? ops : &DefaultFileOps()) {}

std::filesystem::path FilePrefsStore::BackupPath() const { return WithSuffix(file_, ".bak"); }
std::filesystem::path FilePrefsStore::TempPath() const { return WithSuffix(file_, ".tmp"); }

FilePrefsStore::FileCheck FilePrefsStore::Check(const std::filesystem::path& path) const {
  FileCheck c;
  std::string text;
  try {
    if (!ops_->Exists(path)) {
      c.problem = "missing";
      return c;
    }
    c.present = true;
    text = ops_->ReadFile(path);
  } catch (const std::exception& e) {
    c.present = true;
    c.problem = std::string("unreadable (") + e.what() + ")";
    return c;
  }
  PrefsParseResult parsed = ParsePrefs(text);
  if (!parsed.ok) {
    c.problem = parsed.error;
    return c;
  }
  c.valid = true;
  c.entries = std::move(parsed.entries);
  c.badValues = CheckPrefs(c.entries, rules_);
  if (!c.badValues.empty()) {
    c.problem = c.badValues.front().message;
    if (c.badValues.size() > 1) c.problem += " (and " + std::to_string(c.badValues.size() - 1) + " more)";
  }
  return c;
}

bool FilePrefsStore::Load() {
  const std::string mainName = file_.string();
  const std::string backupName = BackupPath().string();
  mainIsGood_ = false;
  FileCheck main = Check(file_);
  if (main.valid && main.badValues.empty()) {
    ReplaceEntries(std::move(main.entries));
    SetDirty(false);
    loadedFrom_ = PrefsSource::Main;
    mainIsGood_ = true;
    return true;
  }
  FileCheck backup = Check(BackupPath());
  if (backup.valid && backup.badValues.empty()) {
    Log::Warning("prefs: " + mainName + ": " + main.problem + "; using backup " + backupName);
    ReplaceEntries(std::move(backup.entries));
    SetDirty(true);
    loadedFrom_ = PrefsSource::Backup;
    return true;
  }
  // Neither is clean: keep what can be kept of the better one, dropping only the unusable
  // values, so one bad number never costs the rest of the progress.
  FileCheck* usable = main.valid ? &main : backup.valid ? &backup : nullptr;
  if (usable) {
    if (usable == &backup) Log::Warning("prefs: " + mainName + ": " + main.problem + "; trying backup " + backupName);
    else if (backup.present) Log::Warning("prefs: " + backupName + ": " + backup.problem);
    const std::string& name = usable == &main ? mainName : backupName;
    for (const PrefProblem& p : usable->badValues) {
      Log::Warning("prefs: " + name + ": " + p.message + "; using the default");
      usable->entries.erase(p.key);
    }
    ReplaceEntries(std::move(usable->entries));
    SetDirty(true);
    loadedFrom_ = usable == &main ? PrefsSource::Main : PrefsSource::Backup;
    return true;
  }
  ReplaceEntries({});
  SetDirty(false);
  loadedFrom_ = PrefsSource::None;
  if (!main.present && !backup.present) return false;  // first run
  Log::Warning("prefs: " + mainName + ": " + main.problem + "; trying backup " + backupName);
  Log::Warning("prefs: " + backupName + ": " + backup.problem + "; using defaults");
  return false;
}

FilePrefsStore::~FilePrefsStore() {
  if (heldBack_ && Dirty()) WaitForWriter();
  {
    std::lock_guard<std::mutex> lock(writerMutex_);
    stopWriter_ = true;
  }
  writerWake_.notify_all();
  // The writer finishes what it was handed: a quit must not lose the last values.
  if (writer_.joinable()) writer_.join();
}

std::string FilePrefsStore::SaveError() const {
  std::lock_guard<std::mutex> lock(writerMutex_);
  return saveError_;
}

// Main thread: the log is the main thread's, so the writer only leaves its result here.
void FilePrefsStore::NoteWriteResult(const std::string& error) {
  std::string previous;
  {
    std::lock_guard<std::mutex> lock(writerMutex_);
    previous = saveError_;
    saveError_ = error;
  }
  if (error.empty()) {
    if (!previous.empty()) Log::Info("prefs: " + file_.string() + ": saved again");
  } else if (error != previous) {
    Log::Error("prefs: " + file_.string() + ": save failed: " + error + "; values kept in memory");
  }
}

bool FilePrefsStore::TakeWriteFailure() {
  std::optional<std::string> result;
  {
    std::lock_guard<std::mutex> lock(writerMutex_);
    result.swap(writerResult_);
  }
  if (!result) return false;
  NoteWriteResult(*result);
  return !result->empty();
}

void FilePrefsStore::WriterLoop() {
  std::unique_lock<std::mutex> lock(writerMutex_);
  for (;;) {
    writerWake_.wait(lock, [this] { return stopWriter_ || pending_; });
    if (!pending_) return;  // stopping with nothing left to write
    // The writer keeps the map it wrote last, and the main thread's next hand-off copies into
    // it: a copy onto a map of the same keys reuses its nodes.
    PrefsMap& values = writerValues_;
    values.swap(handoff_);
    pending_ = false;
    writing_ = true;
    lock.unlock();
    std::string error;
    try {
      WriteSave(FolderOf(file_), SerializePrefs(values));
    } catch (const std::exception& e) {
      error = e.what();
      try {
        ops_->Remove(TempPath());
      } catch (const std::exception&) {
        // A stale temp file is harmless: it is never read and the next save truncates it.
      }
    }
    lock.lock();
    // A later success replaces an earlier failure: the newest values are on disk.
    writerResult_ = error;
    writing_ = false;
    writerWake_.notify_all();
  }
}

void FilePrefsStore::SaveInBackground() { HandOver(urgent_); }

void FilePrefsStore::Changed(const std::string& key) {
  if (urgentKeys_.count(key)) urgent_ = true;
}

void FilePrefsStore::HandOver(bool ignoreGap) {
  if (TakeWriteFailure()) SetDirty(true);
  if (!Dirty()) return;
  const auto now = std::chrono::steady_clock::now();
  if (!ignoreGap && lastHandOver_ && now - *lastHandOver_ < writeGap_) {
    heldBack_ = true;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(writerMutex_);
    // While the writer is busy the values stay dirty and go over whole once it is done: one
    // copy of the map per write, not one per frame (a write takes many frames' time).
    if (writing_ || pending_) {
      heldBack_ = true;
      return;
    }
    handoff_ = Entries();
    pending_ = true;
    if (!writer_.joinable()) writer_ = std::thread([this] { WriterLoop(); });
  }
  lastHandOver_ = now;
  heldBack_ = false;
  urgent_ = false;
  SetDirty(false);
  writerWake_.notify_all();
}

void FilePrefsStore::WaitForWriter() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(writerMutex_);
      writerWake_.wait(lock, [this] { return !pending_ && !writing_; });
    }
    if (TakeWriteFailure()) {
      heldBack_ = false;
      SetDirty(true);
      return;
    }
    // Values held back while the writer was busy, or by the gap, are what the caller waits for too.
    if (!heldBack_ || !Dirty()) return;
    HandOver(true);
  }
}

bool FilePrefsStore::Save() {
  // One writer at a time: what the thread holds goes first.
  WaitForWriter();
  if (!Dirty()) return true;
  const std::filesystem::path dir = FolderOf(file_);
  const std::string text = SerializePrefs(Entries());
  // Only std::exception is handled: anything else stops the save where it is, as a crash would.
  try {
    WriteSave(dir, text);
  } catch (const std::exception& e) {
    try {
      ops_->Remove(TempPath());
    } catch (const std::exception&) {
      // A stale temp file is harmless: it is never read and the next save truncates it.
    }
    NoteWriteResult(e.what());
    return false;
  }
  NoteWriteResult("");
  SetDirty(false);
  return true;
}

void FilePrefsStore::WriteSave(const std::filesystem::path& dir, const std::string& text) {
  const std::filesystem::path tmp = TempPath();
  if (!ops_->Exists(dir)) ops_->CreateDirectories(dir);

  ops_->WriteFile(tmp, text);
  ops_->SyncFile(tmp);
  // A short write the OS didn't report must not reach the main name.
  if (ops_->ReadFile(tmp) != text) throw std::runtime_error("read-back of " + tmp.string() + " differs from what was written");

  // Keep the current save as the backup only if it is a good one.
  if (mainIsGood_ && ops_->Exists(file_)) {
    ops_->Rename(file_, BackupPath());
    ops_->SyncDir(dir);
  }
  ops_->Rename(tmp, file_);
  mainIsGood_ = true;
  ops_->SyncDir(dir);
}

}  // namespace gobble
