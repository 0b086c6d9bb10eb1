#pragma once
// What a local analytics service received, as JSON lines in one file per service
// (DATA/analytics/<service>.jsonl), so a person can follow a run with `tail -f`.
//
// Lines are appended in memory and written once per frame (Flush) in one append, each ending
// in a newline, to a file kept open between flushes (opening it cost more than the write; one
// removed meanwhile is made again). A killed process loses at most the unflushed frame; a line it tore in half is
// skipped by ReadJournal and cut off by the next run's journal before it appends.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/bounded_history.h"

namespace gobble {

class AnalyticsJournal {
 public:
  // An empty path keeps the lines in memory only.
  explicit AnalyticsJournal(std::filesystem::path file = {});
  ~AnalyticsJournal();
  AnalyticsJournal(const AnalyticsJournal&) = delete;
  AnalyticsJournal& operator=(const AnalyticsJournal&) = delete;

  void Append(const nlohmann::ordered_json& line);
  // Readies the file ahead of the first flush: its folder made, a torn last line cut off, the
  // file created. Creating a file costs a filesystem far more than appending to one (up to a
  // millisecond on a busy ext4), so the background form does it on a thread of its own, which
  // the first flush waits for.
  void Prepare();
  void PrepareInBackground();
  // Writes the lines appended since the last flush. A write error is logged once and the
  // lines stay in memory; analytics never stop the game.
  void Flush();

  // Also hands each flush's new lines to `sink` (the upload outbox).
  void SetSink(std::function<void(const std::vector<std::string>&)> sink) { sink_ = std::move(sink); }

  const std::filesystem::path& file() const { return file_; }
  // The newest lines of this run, flushed or not (at most about kHistoryLimit once flushed: the
  // file holds them all).
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void Write();
  void Forget();

  std::filesystem::path file_;
  std::vector<std::string> lines_;
  size_t flushed_ = 0;
  bool failed_ = false;
  bool opened_ = false;
  std::future<bool> preparing_;  // true when it cut a torn line off
  int fd_ = -1;
  std::string chunk_;  // the flush's bytes, its room kept
  size_t sunk_ = 0;
  std::function<void(const std::vector<std::string>&)> sink_;
};

// Every complete line of a journal file as JSON; a torn or unreadable line is skipped.
std::vector<nlohmann::json> ReadJournal(const std::filesystem::path& file);

// Cuts a torn last line (one without its newline) off the file; true when it cut something.
bool RepairJournal(const std::filesystem::path& file);

}  // namespace gobble
