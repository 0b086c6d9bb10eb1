#include "platform/sdk/http_get.h"

#include "platform/net/net_api.h"
#include "platform/sdk/net_library.h"

namespace gobble {

bool IsHttpAddress(std::string_view text) { return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0; }

bool ParseHttpAddress(std::string_view text, HttpAddress& out, std::string& why) {
  constexpr std::string_view scheme = "http://";
  if (text.rfind(scheme, 0) != 0) {
    why = "expected an http:// address";
    return false;
  }
  for (char c : text)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
      why = "the address has a space or a control character";
      return false;
    }
  std::string_view rest = text.substr(scheme.size());
  size_t slash = rest.find('/');
  std::string_view hostPort = rest.substr(0, slash);
  // From here on out is written before the port is checked, so its contents mean nothing when
  // false is returned.
  out.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  size_t colon = hostPort.rfind(':');
  out.host = std::string(hostPort.substr(0, colon));
  out.port = 80;
  if (colon != std::string_view::npos) {
    std::string_view port = hostPort.substr(colon + 1);
    int p = 0;
    // Five digits at most keep p at 99999 or less, so the sum can't overflow before the range
    // check.
    if (port.empty() || port.size() > 5) {
      why = "bad port";
      return false;
    }
    for (char c : port) {
      if (c < '0' || c > '9') {
        why = "bad port";
        return false;
      }
      p = p * 10 + (c - '0');
    }
    if (p < 1 || p > 65535) {
      why = "bad port";
      return false;
    }
    out.port = p;
  }
  if (out.host.empty()) {
    why = "no host";
    return false;
  }
  return true;
}

HttpGetResult HttpGet(const HttpAddress& address, int timeoutMilliseconds) {
  std::string why;
  if (const net::NetApi* api = NetLibrary(&why)) return api->httpGet(address, timeoutMilliseconds);
  HttpGetResult r;
  r.error = "no HTTP client: " + why;
  return r;
}

}  // namespace gobble
