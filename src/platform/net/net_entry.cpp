// The network library's table of entry points.
#include <memory>

#include "platform/net/net_api.h"
#include "platform/net/net_log.h"
#include "platform/net/net_outbox.h"

namespace gobble::net {

HttpGetResult NetHttpGet(const HttpAddress& address, int timeoutMilliseconds);

namespace {

void* OutboxOpen(const std::string& file, const OutboxSettings& settings) {
  auto store = std::make_unique<OutboxStore>(file, settings);
  return store->ok() ? store.release() : nullptr;
}
void OutboxClose(void* outbox) { delete static_cast<OutboxStore*>(outbox); }
void OutboxAdd(void* outbox, const std::string& service, const std::vector<std::string>& lines) {
  static_cast<OutboxStore*>(outbox)->Add(service, lines);
}
void OutboxSetAllowed(void* outbox, bool allowed) { static_cast<OutboxStore*>(outbox)->SetAllowed(allowed); }
int OutboxPending(void* outbox) { return static_cast<OutboxStore*>(outbox)->Pending(); }
int OutboxPosted(void* outbox) { return static_cast<OutboxStore*>(outbox)->Posted(); }

constexpr NetApi kApi{kNetApiVersion, &NetHttpGet, &OutboxOpen, &OutboxClose, &OutboxAdd, &OutboxSetAllowed, &OutboxPending, &OutboxPosted};

}  // namespace

}  // namespace gobble::net

extern "C" __attribute__((visibility("default"))) const gobble::net::NetApi* gobble_net_api(gobble::net::NetLogFn log) {
  gobble::net::NetLog::Set(log);
  return &gobble::net::kApi;
}
