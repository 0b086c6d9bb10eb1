/*
 * Performs one blocking HTTP GET and reports success only for status 200; redirects are not
 * followed, so they come back as errors with their status and body.
 */
#include <httplib.h>

#include "platform/net/net_api.h"

namespace gobble::net {

HttpGetResult NetHttpGet(const HttpAddress& address, int timeoutMilliseconds) {
  HttpGetResult r;
  httplib::Client client(address.host, address.port);
  // Splits milliseconds for httplib: 2500 becomes 2 s and 500000 us, applied separately to
  // connecting, reading and writing.
  time_t sec = timeoutMilliseconds / 1000;
  time_t usec = (timeoutMilliseconds % 1000) * 1000;
  client.set_connection_timeout(sec, usec);
  client.set_read_timeout(sec, usec);
  client.set_write_timeout(sec, usec);
  client.set_follow_location(false);
  auto res = client.Get(address.path);
  if (!res) {
    r.error = httplib::to_string(res.error());
    return r;
  }
  r.status = res->status;
  r.body = res->body;
  if (res->status != 200) {
    r.error = "HTTP status " + std::to_string(res->status);
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace gobble::net
