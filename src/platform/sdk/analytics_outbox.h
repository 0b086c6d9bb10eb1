#pragma once
// The analytics upload, as a studio runs it: every journal line also goes into a durable
// outbox (SQLite, WAL mode, DATA/analytics/outbox.sqlite), and a worker thread posts them in
// order, in batches, to the collector, deleting a batch only once the collector took it.
// A collector that is down, slow or refuses is retried with a doubling back-off; the outbox
// survives restarts and offline play. Nothing is posted before SetAllowed(true) (the
// player's privacy acceptance).
//
// The batch is a JSON object {"lines": [{"id": N, "service": "...", "line": {...}}, ...]};
// ids rise across runs, so a collector can drop a batch it already stored.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sdk/http_get.h"

struct sqlite3;

namespace gobble {

struct OutboxSettings {
  HttpAddress collector;
  int batch = 50;
  int retryMilliseconds = 500;
  int maxRetryMilliseconds = 30000;
  int timeoutMilliseconds = 2000;
};

class AnalyticsOutbox {
 public:
  // Opens (or creates) the outbox; a store that can't be opened is logged and the outbox
  // then drops what it is given (the journal files still have it).
  AnalyticsOutbox(const std::filesystem::path& file, OutboxSettings settings);
  ~AnalyticsOutbox();  // stops the worker; what was not posted stays for the next run
  AnalyticsOutbox(const AnalyticsOutbox&) = delete;
  AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

  bool ok() const { return db_ != nullptr; }
  // Stores the lines of one service in one transaction (main thread, once per frame).
  void Add(const std::string& service, const std::vector<std::string>& lines);
  void SetAllowed(bool allowed);
  // Lines waiting (tests).
  int Pending();
  // Batches the collector has taken since start (tests).
  int Posted() const { return posted_.load(); }

 private:
  void Run();
  bool PostNext();

  std::filesystem::path file_;
  OutboxSettings settings_;
  sqlite3* db_ = nullptr;
  std::mutex mutex_;  // the connection is shared by the main thread and the worker
  std::condition_variable wake_;
  bool stop_ = false;
  bool allowed_ = false;
  std::atomic<int> posted_{0};
  std::thread worker_;
};

}  // namespace gobble
