#pragma once
// What a local analytics service received, as JSON lines in one file per service
// (DATA/analytics/<service>.jsonl), so a person can follow a run with `tail -f`.
//
// Lines are made in place in the journal's text (JsonLine: no document built) and each ends in
// a newline. Once per frame the frame's lines go to the file in one append, to a file kept open
// between flushes (opening it cost more than the write; one removed meanwhile is made again).
// With a JournalWriter the append is the writer thread's: the frame only copies its bytes to
// it, and the writer appends them in the order they were given. Flush is the point at which
// everything appended is in the file (quit, focus loss, the end of a run, tests).
//
// A killed process loses the lines not yet appended: the frame's own, and with a writer those
// it had been given and not yet written (microseconds after the frame's end); a line it tore
// in half is skipped by ReadJournal and cut off by the next run's journal before it appends.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/bounded_history.h"
#include "platform/sdk/json_line.h"

namespace gobble {

class AnalyticsJournal;

// One thread that makes and appends to the journals' files, in the order it is given the work
// (Give and Wait are the main thread's).
class JournalWriter {
 public:
  JournalWriter();
  ~JournalWriter();  // after what it was given is written
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // Blocks until everything given so far is done.
  void Wait();

 private:
  friend class AnalyticsJournal;
  struct Task {
    AnalyticsJournal* journal;
    bool prepare;  // else append bytes [begin, end)
    size_t begin, end;
  };
  void Give(AnalyticsJournal* journal, bool prepare, std::string_view bytes);
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  // Swapped with the thread's own pair each round, so their room is kept on both sides.
  std::vector<Task> tasks_, working_;
  std::string bytes_, workingBytes_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

class AnalyticsJournal {
 public:
  // An empty path keeps the lines in memory only. With a writer, the file's work is its.
  explicit AnalyticsJournal(std::filesystem::path file = {}, JournalWriter* writer = nullptr);
  ~AnalyticsJournal();
  AnalyticsJournal(const AnalyticsJournal&) = delete;
  AnalyticsJournal& operator=(const AnalyticsJournal&) = delete;

  void Append(const nlohmann::ordered_json& line);
  // Writes one line in place: `write(JsonLine&)` adds its fields.
  template <class Write>
  void AppendLine(Write&& write) {
    starts_.push_back(text_.size());
    {
      JsonLine line(text_);
      write(line);
      line.End();
    }
    text_ += '\n';
  }
  // Readies the file ahead of the first flush: its folder made, a torn last line cut off, the
  // file created. Creating a file costs a filesystem far more than appending to one (up to a
  // millisecond on a busy ext4), so the background form leaves it to the writer, and the first
  // flush with lines asks the writer if nobody did. Without a writer it is a thread's of its
  // own, which the first flush with lines waits for. That flush reports a cut.
  void Prepare();
  void PrepareInBackground();
  // Writes the lines appended since the last flush and returns once they are in the file. A
  // write error is logged once and the lines stay in memory; analytics never stop the game.
  void Flush();
  // The frame's flush: the lines go to the writer (without one, as Flush). The upload sink
  // still gets them now, on the calling thread.
  void FlushInBackground();

  // Also hands each flush's new lines to `sink` (the upload outbox).
  void SetSink(std::function<void(const std::vector<std::string>&)> sink) { sink_ = std::move(sink); }

  const std::filesystem::path& file() const { return file_; }
  // The newest lines of this run, flushed or not (at most about kHistoryLimit once flushed: the
  // file holds them all).
  std::vector<std::string> lines() const;

 private:
  friend class JournalWriter;
  size_t LineCount() const { return starts_.size(); }
  size_t Offset(size_t line) const { return line < starts_.size() ? starts_[line] : text_.size(); }
  void HandOver(bool wait);
  void ReportPrepared(bool repaired);
  void ReportFailure();
  void Forget();
  // The file's side: the writer thread's when there is one, else the caller's.
  void PrepareFileNow();
  void AskWriterToPrepare();
  void AppendToFile(const char* data, size_t size);

  std::filesystem::path file_;
  JournalWriter* writer_ = nullptr;
  // Every line in memory, each ending in a newline, and where each starts.
  std::string text_;
  std::vector<size_t> starts_;
  size_t flushed_ = 0;  // lines written (or given to the writer)
  size_t sunk_ = 0;
  bool failed_ = false;
  bool prepareAsked_ = false;
  bool prepareReported_ = false;
  bool torn_ = false;  // the file ended in a torn line when the writer was asked to ready it
  std::future<bool> preparing_;  // without a writer: true when it cut a torn line off
  std::function<void(const std::vector<std::string>&)> sink_;

  // The file's side.
  int fd_ = -1;
  std::atomic<bool> writeFailed_{false};
  int writeErrno_ = 0;  // set before writeFailed_
};

// Every complete line of a journal file as JSON; a torn or unreadable line is skipped.
std::vector<nlohmann::json> ReadJournal(const std::filesystem::path& file);

// Cuts a torn last line (one without its newline) off the file; true when it cut something.
bool RepairJournal(const std::filesystem::path& file);

}  // namespace gobble
