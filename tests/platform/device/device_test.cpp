// The virtual device: requests to the outside world are recorded, Android calls fail the way
// scripts say, permission answers arrive the next frame, reachability follows its script, and
// the wall clock runs on the world's real time.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60;
// The permission that the tests below script, request and query.
constexpr const char* kNotify = "android.permission.POST_NOTIFICATIONS";

TEST(DeviceRequests, RecordedWithTheirFrame) {
  World world;
  Device& d = world.device();
  // Stepping first makes the expected frame 3, which a field left at zero could not match.
  world.Step(kDt, 3);
  d.OpenURL("https://example.com/privacy");
  d.Vibrate(40);
  d.ShowToast("No Internet Connection!", ToastLength::Long);
  d.StartActivity(kActionWifiSettings);
  // One more step separates the two vibrations, so their records carry frames 3 and 4.
  world.Step(kDt);
  d.Vibrate(15);

  ASSERT_EQ(d.openedUrls().size(), 1u);
  EXPECT_EQ(d.openedUrls()[0].url, "https://example.com/privacy");
  EXPECT_EQ(d.openedUrls()[0].frame, 3);
  ASSERT_EQ(d.vibrations().size(), 2u);
  EXPECT_EQ(d.vibrations()[0].milliseconds, 40);
  EXPECT_EQ(d.vibrations()[1].frame, 4);
  ASSERT_EQ(d.toasts().size(), 1u);
  EXPECT_EQ(d.toasts()[0].message, "No Internet Connection!");
  EXPECT_EQ(d.toasts()[0].length, ToastLength::Long);
  ASSERT_EQ(d.activities().size(), 1u);
  EXPECT_EQ(d.activities()[0].action, kActionWifiSettings);
}

TEST(DeviceRequests, AndroidCallsFailAsScripted) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the scripts in the table capture nothing.
    void (*script)(Device&);
    const char* mentions;
  };
  const Case cases[] = {
      {"not on Android", [](Device& d) { d.facts().platform = RuntimePlatform::LinuxPlayer; }, "not running on Android"},
      {"no current activity", [](Device& d) { d.facts().hasCurrentActivity = false; }, "no current activity"},
      {"scripted failure", [](Device& d) {
         d.SetToastFails(true);
         d.SetActivityFails(kActionPickWifiNetwork, true);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case keeps one script's changed facts from reaching the next.
    World world;
    Device& d = world.device();
    // The script has to run before the calls, since it sets up the condition that makes them fail.
    c.script(d);
    try {
      d.ShowToast("Video Ad not Available", ToastLength::Short);
      ADD_FAILURE() << "toast shown";
    } catch (const AndroidCallError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
    EXPECT_THROW(d.StartActivity(kActionPickWifiNetwork), AndroidCallError);
    EXPECT_TRUE(d.toasts().empty()) << "a failed call is not recorded as done";
    EXPECT_TRUE(d.activities().empty());
  }

  // Failure is scripted per action: picking a network throws while opening the settings goes
  // through. Once the script is lifted the first action works too, so two activities are recorded
  // and the failed attempt is not among them.
  World world;
  world.device().SetActivityFails(kActionPickWifiNetwork, true);
  EXPECT_THROW(world.device().StartActivity(kActionPickWifiNetwork), AndroidCallError);
  world.device().StartActivity(kActionWifiSettings);  // the fallback still works
  world.device().SetActivityFails(kActionPickWifiNetwork, false);
  world.device().StartActivity(kActionPickWifiNetwork);
  EXPECT_EQ(world.device().activities().size(), 2u);
}

// A request does not answer on the spot. The callbacks stay silent until the next Step(), which
// runs the one matching the scripted outcome and settles what IsPermissionGranted() reports from
// then on.
TEST(DevicePermissions, AnswersArriveTheNextFrame) {
  struct Case {
    PermissionOutcome scripted;
    const char* heard;
    bool grantedAfter;
  };
  const Case cases[] = {
      {PermissionOutcome::Granted, "granted", true},
      {PermissionOutcome::Denied, "denied", false},
      {PermissionOutcome::DeniedAndDontAskAgain, "never", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(PermissionOutcomeName(c.scripted));
    World world;
    Device& d = world.device();
    d.SetPermissionOutcome(kNotify, c.scripted);
    // The callbacks capture this list by reference, so it must stay alive until the step that
    // delivers the answer.
    std::vector<std::string> heard;
    PermissionCallbacks cb;
    cb.granted = [&](const std::string& p) { heard.push_back("granted " + p); };
    cb.denied = [&](const std::string& p) { heard.push_back("denied " + p); };
    cb.deniedAndDontAskAgain = [&](const std::string& p) { heard.push_back("never " + p); };
    EXPECT_FALSE(d.IsPermissionGranted(kNotify));
    d.RequestPermission(kNotify, cb);
    EXPECT_TRUE(heard.empty()) << "the dialog answers later";
    world.Step(kDt);
    // Each callback writes its own word, so comparing the whole list proves that exactly one of
    // them ran, once, with the right permission name.
    EXPECT_EQ(heard, (std::vector<std::string>{std::string(c.heard) + " " + kNotify}));
    EXPECT_EQ(d.IsPermissionGranted(kNotify), c.grantedAfter);
    ASSERT_EQ(d.permissionRequests().size(), 1u);
    // The request record keeps the outcome as well, so a test can read it without installing
    // callbacks.
    EXPECT_EQ(d.permissionRequests()[0].outcome, c.scripted);
  }
}

// The refusal takes hold with the first request, even before a step has delivered its answer.
// Scripting a grant afterwards changes nothing, and the second request is answered with the same
// refusal.
TEST(DevicePermissions, NeverAskAgainSticks) {
  World world;
  Device& d = world.device();
  d.SetPermissionOutcome(kNotify, PermissionOutcome::DeniedAndDontAskAgain);
  // Empty callbacks are accepted, and because of them the count below comes from the second
  // request alone.
  d.RequestPermission(kNotify, {});
  d.SetPermissionOutcome(kNotify, PermissionOutcome::Granted);
  int never = 0;
  PermissionCallbacks cb;
  cb.deniedAndDontAskAgain = [&](const std::string&) { ++never; };
  d.RequestPermission(kNotify, cb);
  world.Step(kDt);
  EXPECT_EQ(never, 1);
  EXPECT_FALSE(d.IsPermissionGranted(kNotify));
}

TEST(DeviceNetwork, ReachabilityFollowsItsScript) {
  World world;
  Device& d = world.device();
  EXPECT_EQ(d.internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  // The first argument is the frame at which the change takes effect.
  d.ScheduleInternetReachability(3, NetworkReachability::NotReachable);
  d.ScheduleInternetReachability(6, NetworkReachability::ReachableViaCarrierDataNetwork);
  std::vector<NetworkReachability> seen;
  for (int i = 0; i < 7; ++i) {
    world.Step(kDt);
    // Entry i is read after i + 1 steps. The change set for frame 3 therefore shows first at index
    // 2, and the one for frame 6 at index 5.
    seen.push_back(d.internetReachability());
  }
  using R = NetworkReachability;
  EXPECT_EQ(seen, (std::vector<R>{R::ReachableViaLocalAreaNetwork, R::ReachableViaLocalAreaNetwork, R::NotReachable, R::NotReachable,
                                  R::NotReachable, R::ReachableViaCarrierDataNetwork, R::ReachableViaCarrierDataNetwork}));
  // Setting the value directly acts at once, without waiting for a step.
  d.SetInternetReachability(R::NotReachable);
  EXPECT_EQ(d.internetReachability(), R::NotReachable);
}

TEST(DeviceSignals, LowMemoryListenersRunInOrderAndTheirErrorsPassOn) {
  World world;
  Device& d = world.device();
  std::vector<int> order;
  // Kept in a variable because the same delegate is needed again to unsubscribe.
  auto first = Delegate<void()>::From([&] { order.push_back(1); });
  auto second = Delegate<void()>::From([&] { order.push_back(2); });
  d.lowMemory.Subscribe(first);
  d.lowMemory.Subscribe(second);
  d.NotifyLowMemory();
  d.lowMemory.Unsubscribe(first);
  d.NotifyLowMemory();
  // The first notice reaches both listeners in subscription order and gives 1, 2; after the
  // removal the second notice adds just another 2.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
  d.lowMemory.Subscribe(Delegate<void()>::From([] { throw std::runtime_error("out of memory handler failed"); }));
  // An exception from a listener is not swallowed but leaves NotifyLowMemory(), so whoever raises
  // the notice has to expect it.
  EXPECT_THROW(d.NotifyLowMemory(), std::runtime_error);
}

// Values set through the device are read back from the input, render and time objects, and the
// other way round for quality, so a copy kept on one side would show up as a mismatch.
TEST(DeviceControls, ScreenAndFrameControlsAreOneStateWithTheEngine) {
  World world;
  Device& d = world.device();
  d.SetResolution(720, 1280, false);
  EXPECT_EQ(world.input().screenWidth(), 720);
  EXPECT_EQ(world.render().screenHeight(), 1280);
  EXPECT_EQ(d.screenHeight(), 1280);
  EXPECT_FALSE(d.fullScreen());
  EXPECT_EQ(d.renderingWidth(), 720) << "follows the screen until set";
  // From here on the rendering size has its own value instead of the screen's 720 by 1280.
  d.SetRenderingResolution(360, 640);
  EXPECT_EQ(d.renderingHeight(), 640);
  // A negative size throws, unlike the sync count and quality level below, which are brought into
  // range.
  EXPECT_THROW(d.SetResolution(-1, 10, true), std::invalid_argument);
  EXPECT_EQ(d.currentResolution(), (Resolution{540, 960, 60})) << "the display does not change";

  d.SetTargetFrameRate(30);
  d.SetVSyncCount(9);
  EXPECT_EQ(world.time().targetFrameRate, 30);
  // The requested 9 is cut to the upper limit of 4.
  EXPECT_EQ(d.vSyncCount(), 4);
  // 99 lies beyond the list, so the level ends up at the last valid index, the number of names
  // minus one.
  d.SetQualityLevel(99);
  EXPECT_EQ(d.qualityLevel(), world.render().QualityLevel());
  EXPECT_EQ(d.qualityLevel(), static_cast<int>(world.render().qualityNames().size()) - 1);
  d.SetSleepTimeout(SleepTimeout::NeverSleep);
  EXPECT_EQ(d.sleepTimeout(), -1);
  d.UnloadUnusedAssets();
  d.CollectGarbage();
  d.CollectGarbage();
  EXPECT_EQ(d.unloadUnusedAssetsCount(), 1);
  EXPECT_EQ(d.garbageCollectionCount(), 2);
}

// Changing the platform fact alone must move all the flags. Mobile is true for both phone
// platforms, and the SDK level is 33 on Android but 0 elsewhere, even though the level itself was
// not touched.
TEST(DeviceFactsTest, PlatformFlags) {
  struct Case {
    RuntimePlatform platform;
    bool android, ios, mobile;
    int sdk;
  };
  const Case cases[] = {
      {RuntimePlatform::Android, true, false, true, 33},
      {RuntimePlatform::IPhonePlayer, false, true, true, 0},
      {RuntimePlatform::LinuxPlayer, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(RuntimePlatformName(c.platform));
    World world;
    world.device().facts().platform = c.platform;
    EXPECT_EQ(world.device().IsAndroid(), c.android);
    EXPECT_EQ(world.device().IsIOS(), c.ios);
    EXPECT_EQ(world.device().IsMobile(), c.mobile);
    EXPECT_EQ(world.device().androidSdkLevel(), c.sdk);
  }
}

TEST(DeviceUrls, OnlyPlainWebAddressesAreOpenable) {
  struct Case {
    const char* url;
    bool ok;
  };
  // The accepted rows are http or https with a host. The rejected ones lack a host, use another
  // scheme, or contain a space, quote, line break or backtick.
  const Case cases[] = {
      {"https://example.com/privacy-policy", true}, {"http://example.com/?a=1&b=2", true}, {"https://", false},
      {"ftp://example.com", false},                 {"javascript:alert(1)", false},     {"https://a.com/ x", false},
      {"https://a.com/\";rm -rf /", false},         {"https://a.com/\n", false},        {"file:///etc/passwd", false},
      {"https://a.com/`id`", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Device::IsOpenableUrl(c.url), c.ok) << c.url;
}

TEST(DeviceClock, LocalTimeRunsOnRealTimeFromTheStart) {
  World world;
  Device& d = world.device();
  EXPECT_EQ(d.Now().ToIsoString(), "2024-01-01T12:00:00.000");
  // Set before the first step, so the world's elapsed real time is still zero and the clock counts
  // on from exactly this moment.
  d.SetStartDateTime(DateTime::FromCivil(2024, 2, 28, 22, 30));
  world.time().timeScale = 0;  // scaled time stops, the wall clock does not
  // 8 steps of 0.25 s make exactly 2 s, since 0.25 has an exact binary form; hence the seconds
  // read 02.
  world.Step(0.25f, 8);
  EXPECT_EQ(d.Now().ToIsoString(), "2024-02-28T22:30:02.000");
  DateTime expiry = d.Now().AddHours(4);
  // 2024 is a leap year, so four hours after 22:30 on February 28 falls on the 29th and not on
  // March 1.
  EXPECT_EQ(expiry.ToIsoString(), "2024-02-29T02:30:02.000");
  EXPECT_LT(d.Now(), expiry);
  EXPECT_DOUBLE_EQ(expiry.SecondsSince(d.Now()), 4 * 3600.0);
}

}  // namespace
}  // namespace gobble
