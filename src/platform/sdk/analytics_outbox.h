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
//
// The store and the worker live in the network library (platform/net/), loaded when the first
// outbox opens.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdk/http_get.h"

namespace gobble {

namespace net {
struct NetApi;
}

struct OutboxSettings {
  HttpAddress collector;
  int batch = 50;
  int retryMilliseconds = 500;
  int maxRetryMilliseconds = 30000;
  int timeoutMilliseconds = 2000;
};

class AnalyticsOutbox {
 public:
  // Opens (or creates) the outbox; a store that can't be opened (or a network library that
  // can't be loaded) is logged and the outbox then drops what it is given (the journal files
  // still have it).
  AnalyticsOutbox(const std::filesystem::path& file, OutboxSettings settings);
  ~AnalyticsOutbox();  // stops the worker; what was not posted stays for the next run
  AnalyticsOutbox(const AnalyticsOutbox&) = delete;
  AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

  bool ok() const { return impl_ != nullptr; }
  // Stores the lines of one service in one transaction (main thread, once per frame).
  void Add(const std::string& service, const std::vector<std::string>& lines);
  void SetAllowed(bool allowed);
  // Lines waiting (tests).
  int Pending();
  // Batches the collector has taken since start (tests).
  int Posted() const;

 private:
  const net::NetApi* api_ = nullptr;
  void* impl_ = nullptr;
};

}  // namespace gobble
