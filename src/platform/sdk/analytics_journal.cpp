#include "platform/sdk/analytics_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <future>
#include <system_error>

#include "platform/log/bounded_history.h"
#include "platform/log/log.h"

namespace gobble {

// Started with the run, before its first frame: a thread's start costs the frame that makes
// it about a tenth of a millisecond, as much as making the file it spares the frame.
JournalWriter::JournalWriter() : thread_([this] { Run(); }) {}

JournalWriter::~JournalWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void JournalWriter::Give(AnalyticsJournal* journal, bool prepare, std::string_view bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t begin = bytes_.size();
    bytes_.append(bytes);
    tasks_.push_back({journal, prepare, begin, bytes_.size()});
  }
  wake_.notify_one();
}

void JournalWriter::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void JournalWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
    if (tasks_.empty()) return;  // stopping, and nothing is left
    working_.swap(tasks_);
    workingBytes_.swap(bytes_);
    busy_ = true;
    lock.unlock();
    for (const Task& t : working_) {
      if (t.prepare)
        t.journal->PrepareFileNow();
      else
        t.journal->AppendToFile(workingBytes_.data() + t.begin, t.end - t.begin);
    }
    working_.clear();
    workingBytes_.clear();
    lock.lock();
    busy_ = false;
    if (tasks_.empty()) idle_.notify_all();
  }
}

AnalyticsJournal::AnalyticsJournal(std::filesystem::path file, JournalWriter* writer)
    : file_(std::move(file)), writer_(file_.empty() ? nullptr : writer) {}

AnalyticsJournal::~AnalyticsJournal() {
  // Nothing of this journal may be left in the writer's hands.
  if (writer_) writer_->Wait();
  if (preparing_.valid()) preparing_.wait();
  if (fd_ >= 0) ::close(fd_);
}

void AnalyticsJournal::Append(const nlohmann::ordered_json& line) {
  starts_.push_back(text_.size());
  // Replace any invalid UTF-8 rather than throw: analytics text comes from the game and SDKs.
  text_ += line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text_ += '\n';
}

std::vector<std::string> AnalyticsJournal::lines() const {
  std::vector<std::string> out;
  out.reserve(starts_.size());
  for (size_t i = 0; i < starts_.size(); ++i) out.emplace_back(text_, starts_[i], Offset(i + 1) - starts_[i] - 1);
  return out;
}

bool RepairJournal(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size == 0) return false;
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.empty() || text.back() == '\n') return false;
  const size_t keep = text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1;
  std::filesystem::resize_file(file, keep, ec);
  return !ec;
}

// O_NOFOLLOW and a regular file only: the data folder is the player's, not a path to follow.
constexpr int kAppendFlags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC;

namespace {

// The folder, the torn line and the file's creation; true when it cut a line off. A file that
// can't be made now is reported by the write that needs it.
bool PrepareFile(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const bool repaired = RepairJournal(file);
  const int fd = ::open(file.c_str(), kAppendFlags, 0644);
  if (fd >= 0) ::close(fd);
  return repaired;
}

}  // namespace

void AnalyticsJournal::PrepareFileNow() { PrepareFile(file_); }

namespace {

// Whether the file ends in a torn line, read without changing anything: a look costs the
// filesystem little, making or cutting a file a lot.
bool EndsTorn(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  char last = '\n';
  const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1;
  ::close(fd);
  return read && last != '\n';
}

}  // namespace

// The cut is told on the caller's thread, from a look before the writer makes any change, so
// the log says it at the same point whenever the writer gets to it.
void AnalyticsJournal::AskWriterToPrepare() {
  prepareAsked_ = true;
  torn_ = EndsTorn(file_);
  writer_->Give(this, true, {});
}

void AnalyticsJournal::ReportPrepared(bool repaired) {
  prepareReported_ = true;
  if (repaired) Log::Warning("analytics: " + file_.string() + ": cut off a torn last line");
}

void AnalyticsJournal::Prepare() {
  if (file_.empty() || failed_ || prepareReported_) return;
  if (writer_) {
    if (!prepareAsked_) AskWriterToPrepare();
    writer_->Wait();
    ReportPrepared(torn_);
    return;
  }
  prepareAsked_ = true;
  ReportPrepared(preparing_.valid() ? preparing_.get() : PrepareFile(file_));
}

void AnalyticsJournal::PrepareInBackground() {
  if (file_.empty() || failed_ || prepareAsked_) return;
  if (writer_) return AskWriterToPrepare();
  prepareAsked_ = true;
  preparing_ = std::async(std::launch::async, [file = file_] { return PrepareFile(file); });
}

void AnalyticsJournal::Flush() {
  HandOver(true);
  Forget();
}

void AnalyticsJournal::FlushInBackground() {
  HandOver(false);
  Forget();
}

void AnalyticsJournal::HandOver(bool wait) {
  if (sink_ && sunk_ < LineCount()) {
    std::vector<std::string> fresh;
    fresh.reserve(LineCount() - sunk_);
    for (size_t i = sunk_; i < LineCount(); ++i) fresh.emplace_back(text_, starts_[i], Offset(i + 1) - starts_[i] - 1);
    sink_(fresh);
    sunk_ = LineCount();
  }
  ReportFailure();
  if (file_.empty() || failed_) return;
  if (flushed_ < LineCount()) {
    const size_t begin = Offset(flushed_);
    if (writer_) {
      // The writer makes the file first if nobody asked it to yet; the frame does not wait.
      if (!prepareAsked_) AskWriterToPrepare();
      if (!prepareReported_) ReportPrepared(torn_);
      writer_->Give(this, false, std::string_view(text_).substr(begin));
    } else {
      Prepare();
      AppendToFile(text_.data() + begin, text_.size() - begin);
    }
    flushed_ = LineCount();
  }
  if (writer_ && wait) writer_->Wait();
  ReportFailure();
}

void AnalyticsJournal::ReportFailure() {
  if (failed_ || !writeFailed_.load(std::memory_order_acquire)) return;
  failed_ = true;
  Log::Warning("analytics: " + file_.string() + ": can't append (" + std::strerror(writeErrno_) + "); events stay in memory");
}

void AnalyticsJournal::AppendToFile(const char* data, size_t size) {
  if (writeFailed_.load(std::memory_order_relaxed)) return;
  if (fd_ >= 0) {
    // Removed since the last flush (a person clearing the folder): start a new file, as a
    // fresh open would.
    struct stat st;
    if (::fstat(fd_, &st) != 0 || st.st_nlink == 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  if (fd_ < 0) fd_ = ::open(file_.c_str(), kAppendFlags, 0644);
  bool ok = fd_ >= 0;
  const char* p = data;
  size_t left = size;
  while (ok && left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  const int err = errno;
  if (ok) return;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  writeErrno_ = err;
  writeFailed_.store(true, std::memory_order_release);
}

void AnalyticsJournal::Forget() {
  if (LineCount() <= kHistoryLimit) return;
  // Only lines that went wherever they go may leave memory (a file that failed gets none again).
  const size_t written = file_.empty() || failed_ ? LineCount() : flushed_;
  const size_t handedOn = sink_ ? sunk_ : LineCount();
  const size_t drop = std::min(std::min(written, handedOn), LineCount() - kHistoryLimit + kHistoryLimit / 10);
  if (drop == 0) return;
  const size_t cut = Offset(drop);
  text_.erase(0, cut);
  starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(drop));
  for (size_t& s : starts_) s -= cut;
  flushed_ -= std::min(flushed_, drop);
  sunk_ -= std::min(sunk_, drop);
}

std::vector<nlohmann::json> ReadJournal(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // torn last line
    nlohmann::json j = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(start),
                                             text.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
    if (!j.is_discarded()) out.push_back(std::move(j));
    start = end + 1;
  }
  return out;
}

}  // namespace gobble
