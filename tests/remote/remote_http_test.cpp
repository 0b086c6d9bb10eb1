/*
 * Runs the remote settings fetch over real HTTP: a server thread on the loopback interface gives
 * good, slow, failing and malformed answers, and a world stepped frame by frame fetches from it.
 * The outcome shows in the start-up's completion flag, one stored setting and one global constant,
 * and a failed fetch must leave them as they were. The last test needs no server and checks the
 * address parser alone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <httplib.h>

#include "remote_rig.h"

namespace gobble {
namespace {

using remote_test::RemoteRig;
using json = nlohmann::json;

// A real server on the loopback address, on a port the system picks.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/served", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"ending_minigames": false, "InterStartLevel": 3})", "application/json");
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Longer than the 300 ms timeout the test sets, so a valid JSON answer with a good status
      // still comes too late.
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      res.set_content(R"({"ending_minigames": false})", "application/json");
    });
    server_.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      // The body is usable JSON, so the status alone has to make the fetch fail.
      res.status = 500;
      res.set_content(R"({"ending_minigames": false})", "application/json");
    });
    server_.Get("/garbage", [](const httplib::Request&, httplib::Response& res) { res.set_content("<html>oops", "text/html"); });
    // Binding here, before the thread starts, fixes port_ before Address() or port() can be
    // called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The thread runs the accept loop, and the wait below keeps a test from connecting before that
    // loop is up.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    // stop() makes listen_after_bind() return, which join() waits for; destroying a thread that
    // was not joined would end the process.
    server_.stop();
    thread_.join();
  }
  std::string Address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

struct HttpCase {
  const char* path;
  bool served;
  const char* why;  // in the service's own log line when not served
};

TEST(RemoteOverHttp, OnlyA200JsonAnswerInTimeIsAFetchAndItLandsOnTheScriptedFrame) {
  LoopbackServer server;
  const HttpCase cases[] = {
      {"/served", true, ""},
      {"/slow", false, "/slow: "},
      {"/error", false, "HTTP status 500"},
      {"/garbage", false, "not valid JSON"},
      {"/missing", false, "HTTP status 404"},
  };
  for (const HttpCase& c : cases) {
    RemoteRig rig({{"fetchLatencyFrames", 2}, {"httpTimeoutMilliseconds", 300}}, "", server.Address(c.path));
    CustomRemoteSettings* store = rig.AddStore({.endingMinigames = true});
    firebasecall* start = rig.AddStartup();
    // The headless queue waits for the worker at the fetch's frame: the answer (or the
    // timeout) decides the outcome, never the frame.
    rig.Frames(2 + 1 + 2 + 1);
    EXPECT_EQ(start->IsFirebaseFetchCompleted, c.served) << c.path;
    EXPECT_EQ(store->EndingMinigames().Value, !c.served) << c.path;
    // 3 is what /served sends, while 5 is the value the constant has before a fetch completes.
    EXPECT_EQ(GlobalConstant::InterStartLevel, c.served ? 3 : 5) << c.path;
    if (!c.served) {
      EXPECT_TRUE(rig.log.Contains(LogLevel::Error, "RemoteConfig FetchComplete was unsuccessful info.LastFetchStatus : Failure")) << c.path;
      bool why = false;
      for (auto& e : rig.log.Entries()) why = why || (e.level == LogLevel::Warning && e.message.find(c.why) != std::string::npos);
      EXPECT_TRUE(why) << c.path;
    }
  }
}

TEST(RemoteOverHttp, ARefusedConnectionIsAFailedFetch) {
  // Kept outside the block, because the block's end shuts the server down and leaves a port number
  // on which nothing is listening any more.
  int port;
  {
    LoopbackServer gone;
    port = gone.port();
  }
  RemoteRig rig({{"fetchLatencyFrames", 1}, {"httpTimeoutMilliseconds", 300}}, "", "http://127.0.0.1:" + std::to_string(port) + "/x");
  CustomRemoteSettings* store = rig.AddStore({.endingMinigames = true});
  firebasecall* start = rig.AddStartup();
  rig.Frames(10);
  EXPECT_FALSE(start->IsFirebaseFetchCompleted);
  EXPECT_TRUE(store->EndingMinigames().Value);
}

TEST(HttpAddress, RefusesWhatIsNotAPlainHttpAddress) {
  // Refused are another scheme, an empty host, port 0, a space in the path and a line break, which
  // would start a new header line in the request.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"http://127.0.0.1:8080/remote.json", true}, {"http://example.test", true}, {"https://example.test/x", false},
               {"http://:80/x", false}, {"http://host:0/x", false}, {"http://host:8080/a b", false},
               {"http://host/x\r\nHost: evil", false}, {"ftp://host/x", false}};
  for (auto& c : cases) {
    HttpAddress a;
    std::string why;
    EXPECT_EQ(ParseHttpAddress(c.text, a, why), c.ok) << c.text << " " << why;
  }
  HttpAddress a;
  std::string why;
  ASSERT_TRUE(ParseHttpAddress("http://127.0.0.1:8080/remote.json", a, why));
  EXPECT_EQ(a.host, "127.0.0.1");
  EXPECT_EQ(a.port, 8080);
  EXPECT_EQ(a.path, "/remote.json");
}

}  // namespace
}  // namespace gobble
