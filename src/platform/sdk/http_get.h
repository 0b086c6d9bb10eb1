#pragma once
// One blocking HTTP GET with a timeout, for a worker thread. Only plain http:// addresses.
// The client is in the network library, loaded on the first request.
#include <string>
#include <string_view>

namespace gobble {

struct HttpAddress {
  std::string host;
  int port = 80;
  std::string path = "/";
};

// Parses "http://HOST[:PORT][/PATH]"; false (with the reason) for anything else, including
// characters that could split a request line (spaces, control characters).
bool ParseHttpAddress(std::string_view text, HttpAddress& out, std::string& why);
bool IsHttpAddress(std::string_view text);

struct HttpGetResult {
  bool ok = false;      // a 200 answer arrived
  int status = 0;       // the HTTP status, 0 when none arrived
  std::string body;
  std::string error;    // why it is not ok
};

HttpGetResult HttpGet(const HttpAddress& address, int timeoutMilliseconds);

}  // namespace gobble
