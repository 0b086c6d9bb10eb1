#pragma once
// The network library (libgobble_net.so): the HTTP client and the analytics outbox, with
// cpp-httplib, OpenSSL, zlib, brotli and SQLite behind it. The program loads it only when a
// remote source over http:// or the analytics upload is asked for (sdk/net_library.h), so a
// plain run never maps those libraries. Both sides are built together from this header.
// No exception crosses the table, either way: the headless program links its C++ runtime
// statically, the library uses the shared one, and an exception can't unwind from one copy's
// frames into the other's.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/sdk/analytics_outbox.h"
#include "platform/sdk/http_get.h"

namespace gobble::net {

inline constexpr int kNetApiVersion = 1;

// The library's lines go to the program's log (0 info, 1 warning, 2 error).
using NetLogFn = void (*)(int level, const char* message, std::size_t size);

struct NetApi {
  int version;
  HttpGetResult (*httpGet)(const HttpAddress& address, int timeoutMilliseconds);
  // An outbox handle, or null when its store could not be opened (already logged).
  void* (*outboxOpen)(const std::string& file, const OutboxSettings& settings);
  void (*outboxClose)(void* outbox);
  void (*outboxAdd)(void* outbox, const std::string& service, const std::vector<std::string>& lines);
  void (*outboxSetAllowed)(void* outbox, bool allowed);
  int (*outboxPending)(void* outbox);
  int (*outboxPosted)(void* outbox);
};

}  // namespace gobble::net

// The one symbol the library exports.
extern "C" const gobble::net::NetApi* gobble_net_api(gobble::net::NetLogFn log);
inline constexpr const char* kGobbleNetEntry = "gobble_net_api";
