// The network library's table of entry points.
#include <exception>
#include <memory>
#include <string>

#include "platform/net/net_api.h"
#include "platform/net/net_log.h"
#include "platform/net/net_outbox.h"

namespace gobble::net {

HttpGetResult NetHttpGet(const HttpAddress& address, int timeoutMilliseconds);

namespace {

// Nothing thrown in here leaves through the table: the headless program carries its own copy
// of the C++ runtime (it links it statically), and an exception can't unwind from one copy's
// frames into the other's. What would have thrown is an error the caller already handles.
void Failed(const char* what, const std::exception* e) {
  try {
    NetLog::Error(std::string(what) + (e ? std::string(": ") + e->what() : std::string()));
  } catch (...) {
  }
}

HttpGetResult HttpGetEntry(const HttpAddress& address, int timeoutMilliseconds) {
  HttpGetResult failed;
  try {
    return NetHttpGet(address, timeoutMilliseconds);
  } catch (const std::exception& e) {
    failed.error = e.what();
  } catch (...) {
    failed.error = "the request failed";
  }
  return failed;
}
void* OutboxOpen(const std::string& file, const OutboxSettings& settings) {
  try {
    auto store = std::make_unique<OutboxStore>(file, settings);
    return store->ok() ? store.release() : nullptr;
  } catch (const std::exception& e) {
    Failed("analytics outbox: cannot open", &e);
  } catch (...) {
    Failed("analytics outbox: cannot open", nullptr);
  }
  return nullptr;
}
void OutboxClose(void* outbox) {
  try {
    delete static_cast<OutboxStore*>(outbox);
  } catch (...) {
    Failed("analytics outbox: close failed", nullptr);
  }
}
void OutboxAdd(void* outbox, const std::string& service, const std::vector<std::string>& lines) {
  try {
    static_cast<OutboxStore*>(outbox)->Add(service, lines);
  } catch (const std::exception& e) {
    Failed("analytics outbox: lines not stored", &e);
  } catch (...) {
    Failed("analytics outbox: lines not stored", nullptr);
  }
}
void OutboxSetAllowed(void* outbox, bool allowed) {
  try {
    static_cast<OutboxStore*>(outbox)->SetAllowed(allowed);
  } catch (...) {
    Failed("analytics outbox: upload switch failed", nullptr);
  }
}
int OutboxPending(void* outbox) {
  try {
    return static_cast<OutboxStore*>(outbox)->Pending();
  } catch (...) {
    return 0;
  }
}
int OutboxPosted(void* outbox) {
  try {
    return static_cast<OutboxStore*>(outbox)->Posted();
  } catch (...) {
    return 0;
  }
}

constexpr NetApi kApi{kNetApiVersion, &HttpGetEntry, &OutboxOpen, &OutboxClose, &OutboxAdd, &OutboxSetAllowed, &OutboxPending, &OutboxPosted};

}  // namespace

}  // namespace gobble::net

extern "C" __attribute__((visibility("default"))) const gobble::net::NetApi* gobble_net_api(gobble::net::NetLogFn log) {
  gobble::net::NetLog::Set(log);
  return &gobble::net::kApi;
}
