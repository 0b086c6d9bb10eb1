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

AnalyticsJournal::AnalyticsJournal(std::filesystem::path file) : file_(std::move(file)) {}

AnalyticsJournal::~AnalyticsJournal() {
  if (fd_ >= 0) ::close(fd_);
}

void AnalyticsJournal::Append(const nlohmann::ordered_json& line) {
  // Replace any invalid UTF-8 rather than throw: analytics text comes from the game and SDKs.
  lines_.push_back(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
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

void AnalyticsJournal::Flush() {
  Write();
  Forget();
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

void AnalyticsJournal::Prepare() {
  if (file_.empty() || failed_ || opened_) return;
  opened_ = true;
  const bool repaired = preparing_.valid() ? preparing_.get() : PrepareFile(file_);
  if (repaired) Log::Warning("analytics: " + file_.string() + ": cut off a torn last line");
}

void AnalyticsJournal::PrepareInBackground() {
  if (file_.empty() || failed_ || opened_ || preparing_.valid()) return;
  preparing_ = std::async(std::launch::async, [file = file_] { return PrepareFile(file); });
}

void AnalyticsJournal::Write() {
  if (sink_ && sunk_ < lines_.size()) {
    sink_(std::vector<std::string>(lines_.begin() + static_cast<std::ptrdiff_t>(sunk_), lines_.end()));
    sunk_ = lines_.size();
  }
  if (file_.empty() || failed_ || flushed_ == lines_.size()) return;
  Prepare();
  chunk_.clear();
  for (size_t i = flushed_; i < lines_.size(); ++i) {
    chunk_ += lines_[i];
    chunk_ += '\n';
  }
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
  const char* p = chunk_.data();
  size_t left = chunk_.size();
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
  if (!ok) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    failed_ = true;
    Log::Warning("analytics: " + file_.string() + ": can't append (" + std::strerror(err) + "); events stay in memory");
    return;
  }
  flushed_ = lines_.size();
}

void AnalyticsJournal::Forget() {
  if (lines_.size() <= kHistoryLimit) return;
  // Only lines that went wherever they go may leave memory (a file that failed gets none again).
  const size_t written = file_.empty() || failed_ ? lines_.size() : flushed_;
  const size_t handedOn = sink_ ? sunk_ : lines_.size();
  const size_t drop = std::min(std::min(written, handedOn), lines_.size() - kHistoryLimit + kHistoryLimit / 10);
  lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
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
