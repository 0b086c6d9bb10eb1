/*
 * Stores analytics lines in a SQLite table and uploads them from a worker thread, deleting rows
 * only once the collector has accepted them. Add commits lines and returns without waiting for the
 * network; Run takes batches in id order through PostNext while uploading is allowed. One mutex
 * guards the database work and the stop and allowed flags, and it is released during the post so
 * that callers are not held up. Unsent rows stay in the file for a later run.
 */
#include "platform/net/net_outbox.h"

#include <httplib.h>
#include <sqlite3.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/net/net_log.h"

namespace gobble::net {

namespace {

bool Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  NetLog::Error(std::string("analytics outbox: ") + (message ? message : "error"));
  sqlite3_free(message);
  return false;
}

}  // namespace

OutboxStore::OutboxStore(const std::filesystem::path& file, OutboxSettings settings) : file_(file), settings_(std::move(settings)) {
  std::error_code ec;
  // A failure here is not reported separately; the open below then fails and logs it.
  std::filesystem::create_directories(file.parent_path(), ec);
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK) {
    NetLog::Error("analytics outbox: can't open " + file.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
    // SQLite can hand back a handle even when opening fails, and it still has to be closed. The
    // null db_ then marks the store as unusable.
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  sqlite3_busy_timeout(db_, 2000);
  if (!Exec(db_, "PRAGMA journal_mode=WAL;") || !Exec(db_, "PRAGMA synchronous=NORMAL;") ||
      !Exec(db_, "CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, service TEXT NOT NULL, line TEXT NOT NULL);")) {
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // Started last, since Run uses the database at once; a store that failed to open has no worker.
  worker_ = std::thread([this] { Run(); });
}

OutboxStore::~OutboxStore() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // The worker must be gone before the database closes. A post in progress is not interrupted, so
  // this can wait for its timeouts.
  if (worker_.joinable()) worker_.join();
  if (db_) sqlite3_close(db_);
}

void OutboxStore::Add(const std::string& service, const std::vector<std::string>& lines) {
  if (!db_ || lines.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // One transaction for the whole call spares a disk commit per line.
    Exec(db_, "BEGIN;");
    sqlite3_stmt* insert = nullptr;
    // Bound parameters: the lines carry text from outside (ad networks, remote values).
    sqlite3_prepare_v2(db_, "INSERT INTO outbox (service, line) VALUES (?1, ?2);", -1, &insert, nullptr);
    for (const std::string& line : lines) {
      sqlite3_bind_text(insert, 1, service.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, line.c_str(), static_cast<int>(line.size()), SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db_, "COMMIT;");
  }
  wake_.notify_all();
}

void OutboxStore::SetAllowed(bool allowed) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (allowed_ == allowed) return;
    allowed_ = allowed;
  }
  wake_.notify_all();
}

int OutboxStore::Pending() {
  if (!db_) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM outbox;", -1, &count, nullptr);
  int n = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : 0;
  sqlite3_finalize(count);
  return n;
}

// One batch: read it, post it (without holding the lock), delete it when taken.
bool OutboxStore::PostNext() {
  nlohmann::json batch = {{"lines", nlohmann::json::array()}};
  // Ends up as the highest id in the batch and later bounds the delete.
  int64_t last = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db_, "SELECT id, service, line FROM outbox ORDER BY id LIMIT ?1;", -1, &select, nullptr);
    sqlite3_bind_int(select, 1, settings_.batch);
    while (sqlite3_step(select) == SQLITE_ROW) {
      last = sqlite3_column_int64(select, 0);
      const char* service = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
      const char* line = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
      // Parsing with exceptions off gives a discarded value for bad JSON, and such a line is sent
      // as a plain string.
      nlohmann::json parsed = nlohmann::json::parse(line ? line : "", nullptr, false);
      batch["lines"].push_back({{"id", last}, {"service", service ? service : ""}, {"line", parsed.is_discarded() ? nlohmann::json(line ? line : "") : parsed}});
    }
    sqlite3_finalize(select);
  }
  if (batch["lines"].empty()) return true;
  httplib::Client client(settings_.collector.host, settings_.collector.port);
  const time_t sec = settings_.timeoutMilliseconds / 1000;
  const time_t usec = (settings_.timeoutMilliseconds % 1000) * 1000;
  client.set_connection_timeout(sec, usec);
  client.set_read_timeout(sec, usec);
  client.set_write_timeout(sec, usec);
  // The replace handler substitutes invalid UTF-8; the default would throw, and an exception
  // leaving the worker thread ends the program.
  auto result = client.Post(settings_.collector.path, batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
  // The rows stay, so the same lines go out again with the same ids. Delivery is therefore at
  // least once, as a reply can also be lost after the collector took the batch.
  if (!result || result->status < 200 || result->status >= 300) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sqlite3_stmt* remove = nullptr;
    // Lines added during the post have larger ids thanks to AUTOINCREMENT, so this range cannot
    // remove them.
    sqlite3_prepare_v2(db_, "DELETE FROM outbox WHERE id <= ?1;", -1, &remove, nullptr);
    sqlite3_bind_int64(remove, 1, last);
    sqlite3_step(remove);
    sqlite3_finalize(remove);
  }
  // Counts accepted batches, not lines.
  ++posted_;
  return true;
}

void OutboxStore::Run() {
  int backoff = settings_.retryMilliseconds;
  bool failed = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (stop_) return;
      if (!allowed_) {
        wake_.wait(lock, [this] { return stop_ || allowed_; });
        continue;
      }
    }
    // Pending locks the mutex itself, so the lock above has to be released first; std::mutex is
    // not recursive.
    if (Pending() == 0) {
      std::unique_lock<std::mutex> lock(mutex_);
      // Only stop_ ends this wait early, so new lines are noticed at the next poll, up to about
      // 200 ms later.
      wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stop_; });
      continue;
    }
    if (PostNext()) {
      if (failed) NetLog::Info("analytics upload: the collector answers again");
      failed = false;
      backoff = settings_.retryMilliseconds;
      continue;
    }
    if (!failed) NetLog::Warning("analytics upload: the collector does not answer; retrying with back-off");
    failed = true;
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(backoff), [this] { return stop_; });
    // With a retry of 1000 and a maximum of 5000 the waits are 1000, 2000, 4000, then 5000, until
    // a success resets them.
    backoff = std::min(backoff * 2, settings_.maxRetryMilliseconds);
  }
}

}  // namespace gobble::net
