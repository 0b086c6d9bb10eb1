// The network library's libraries stay out of the process until an http:// request or an
// outbox asks for them. Its own binary: nothing else in it may load them first.
#include <gtest/gtest.h>
#include <link.h>

#include <sstream>
#include <string>

#include "frontend/game.h"
#include "frontend/headless/headless_runner.h"
#include "platform/sdk/analytics_outbox.h"
#include "platform/sdk/http_get.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

bool Mapped(const std::string& part) {
  struct Search {
    const std::string* part;
    bool found = false;
  } search{&part};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        if (info->dlpi_name && std::string(info->dlpi_name).find(*s->part) != std::string::npos) s->found = true;
        return 0;
      },
      &search);
  return search.found;
}

TEST(NetLibrary, LoadsOnlyWhenTheNetworkIsAskedFor) {
  testing::TempDir dir("net");
  GameOptions o;
  o.headless = true;
  o.levels = 1;
  o.dataDir = dir.path() / "data";
  o.contentDir = testing::ShippedContent();
  std::ostringstream out, err;
  ASSERT_EQ(RunHeadless(o, out, err), 0) << err.str();
  for (const char* lib : {"libgobble_net", "libsqlite3", "libssl", "libcrypto", "libcpp-httplib", "libbrotli", "libz."})
    EXPECT_FALSE(Mapped(lib)) << lib << " is loaded by a level that asked for no network";

  // Port 1 on the loopback address refuses: an error, not a crash, and the client is loaded.
  HttpAddress nobody{"127.0.0.1", 1, "/values"};
  HttpGetResult r = HttpGet(nobody, 500);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_TRUE(Mapped("libgobble_net"));
  EXPECT_TRUE(Mapped("libcpp-httplib"));

  OutboxSettings settings;
  settings.collector = nobody;
  AnalyticsOutbox outbox(dir.path() / "analytics" / "outbox.sqlite", settings);
  ASSERT_TRUE(outbox.ok());
  outbox.Add("app_analytics", {"{\"a\":1}", "{\"b\":2}"});
  EXPECT_EQ(outbox.Pending(), 2);
  EXPECT_TRUE(Mapped("libsqlite3"));
}

}  // namespace
}  // namespace gobble
