#pragma once
// The outbox's store and worker, inside the network library (the program's face of it is
// platform/sdk/analytics_outbox.h, which tells what it does).
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/analytics_outbox.h"

struct sqlite3;

namespace gobble::net {

class OutboxStore {
 public:
  OutboxStore(const std::filesystem::path& file, OutboxSettings settings);
  ~OutboxStore();
  OutboxStore(const OutboxStore&) = delete;
  OutboxStore& operator=(const OutboxStore&) = delete;

  bool ok() const { return db_ != nullptr; }
  void Add(const std::string& service, const std::vector<std::string>& lines);
  void SetAllowed(bool allowed);
  int Pending();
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

}  // namespace gobble::net
