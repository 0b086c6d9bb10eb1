/*
 * Checks how remote values are looked up, fetched and applied. A lookup gives the served value if
 * it reads as the type asked for, otherwise the registered default, otherwise the type's zero. The
 * store and the start-up each register defaults; the start-up then checks dependencies, fetches
 * and activates, and only after activation do the store, the A/B flag and the global constants
 * change. A test of that path adds its objects, steps frames until the completion flag rises or
 * time runs out, and reads the shared statics and the log.
 */
#include <gtest/gtest.h>

#include <thread>

#include "remote_rig.h"

namespace gobble {
namespace {

using remote_test::RemoteRig;
using remote_test::StoreValues;
using json = nlohmann::json;

// The start-up's fetch lands on this frame with the default latencies: dependency check (2),
// defaults (1), fetch (latency), activation (1).
int64_t FetchedFrame(int latency) { return 2 + 1 + latency + 1; }

// No start-up is added here, so nothing sets the service going and the lookups have only the
// registered values to draw on.
TEST(FirebaseRemote, WithoutTheServiceLookUpsAnswerFromTheDefaults) {
  RemoteRig rig;
  FirebaseRemote::AddOrUpdateValue("b", true);
  FirebaseRemote::AddOrUpdateValue("i", int32_t{42});
  FirebaseRemote::AddOrUpdateValue("f", 2.5f);

  auto b = FirebaseRemote::GetValueBoolean("b");
  auto i = FirebaseRemote::GetValueInteger("i");
  auto f = FirebaseRemote::GetValueFloat("f");
  EXPECT_TRUE(b.Value);
  EXPECT_EQ(b.Source, FetchSource::DefaultValue);
  EXPECT_EQ(i.Value, 42);
  EXPECT_EQ(i.Source, FetchSource::DefaultValue);
  EXPECT_EQ(f.Value, 2.5f);

  // The value alone cannot tell a missing key from a default of zero; the source can.
  auto none = FirebaseRemote::GetValueInteger("absent");
  EXPECT_EQ(none.Value, 0);
  EXPECT_EQ(none.Source, FetchSource::StaticValue);
  EXPECT_FALSE(FirebaseRemote::GetValueBoolean("absent").Value);
  EXPECT_EQ(FirebaseRemote::GetValueFloat("absent").Value, 0.0f);

  FirebaseRemote::AddOrUpdateValue("mixed", true);  // asked for as another type: the type's zero
  auto mixed = FirebaseRemote::GetValueInteger("mixed");
  EXPECT_EQ(mixed.Value, 0);
  EXPECT_EQ(mixed.Source, FetchSource::StaticValue);
  FirebaseRemote::AddOrUpdateValue("i", int32_t{7});  // replaces, never duplicates
  EXPECT_EQ(FirebaseRemote::GetValueInteger("i").Value, 7);
  // The keys are b, i, f and mixed: setting i a second time changed its entry and added none.
  EXPECT_EQ(FirebaseRemote::defaults().size(), 4u);
  // AddValue is the strict form: a key already present makes it throw, where AddOrUpdateValue
  // replaces the value.
  EXPECT_THROW(FirebaseRemote::AddValue("i", int32_t{8}), std::invalid_argument);
}

TEST(FirebaseRemote, ARunningServiceWinsAndAnUnreadableAnswerFallsBackKeyByKey) {
  // 4294967296 is 2 to the power 32, so cutting it down to 32 bits would give 0 instead of a
  // refusal.
  RemoteRig rig({{"fetchLatencyFrames", 3}}, R"({"b": false, "i": 9, "f": 0.25, "badBool": "maybe", "huge": 4294967296,
                                                "text": "7", "nested": {"x": 1}})");
  // Each default differs from what is served (true against false, 5 against 9, 1.0 against 0.25),
  // so a result shows which side it came from.
  for (const char* k : {"b", "badBool"}) FirebaseRemote::AddOrUpdateValue(k, true);
  for (const char* k : {"i", "huge", "text", "nested"}) FirebaseRemote::AddOrUpdateValue(k, int32_t{5});
  FirebaseRemote::AddOrUpdateValue("f", 1.0f);
  firebasecall* start = rig.AddStartup();
  // With a latency of 3 the expected frame is 2 + 1 + 3 + 1 = 7; completing earlier or later fails
  // the test.
  ASSERT_EQ(rig.StepUntil([&] { return start->IsFirebaseFetchCompleted; }), FetchedFrame(3));

  auto b = FirebaseRemote::GetValueBoolean("b");
  EXPECT_FALSE(b.Value);
  EXPECT_EQ(b.Source, FetchSource::RemoteValue);
  EXPECT_EQ(FirebaseRemote::GetValueInteger("i").Value, 9);
  EXPECT_EQ(FirebaseRemote::GetValueFloat("f").Value, 0.25f);
  EXPECT_EQ(FirebaseRemote::GetValueInteger("text").Value, 7);  // served as text, read as asked

  struct Fallback {
    const char* key;
    int expected;
  } fallbacks[] = {{"huge", 5}, {"nested", 5}};
  for (auto& c : fallbacks) {
    auto v = FirebaseRemote::GetValueInteger(c.key);
    EXPECT_EQ(v.Value, c.expected) << c.key;
    EXPECT_EQ(v.Source, FetchSource::DefaultValue) << c.key;
  }
  // The text "maybe" cannot be read as a boolean, so the registered true stands, even though the
  // fetch itself succeeded and other keys were served.
  auto bad = FirebaseRemote::GetValueBoolean("badBool");
  EXPECT_TRUE(bad.Value);
  EXPECT_EQ(bad.Source, FetchSource::DefaultValue);
  // A key neither served nor registered: the service's static value.
  auto none = FirebaseRemote::GetValueInteger("absent");
  EXPECT_EQ(none.Value, 0);
  EXPECT_EQ(none.Source, FetchSource::StaticValue);
}

// Served values that no setting can hold keep the default, and the log names the key with a
// short excerpt of the value, never the value whole.
TEST(FirebaseRemote, AMalformedServedValueKeepsTheDefaultAndTheErrorNamesTheKeyBriefly) {
  // A hundred thousand digits overflow the numeric types and would also make a log line that
  // quoted them whole far too long.
  const std::string huge(100000, '7');
  struct Case {
    const char* key;
    std::string served;  // JSON text of the value
    char type;           // b, i or f
  };
  // The numbers lie just outside their types: a float ends near 3.4e38, and 2147483648 is one more
  // than the largest int32. The texts nan and inf are included because common number parsers
  // accept them. 2.5 must not be cut to 2, and 2 must not count as true.
  const Case cases[] = {
      {"floatPastRange", "1e39", 'f'},
      {"floatPastRangeBelow", "-3.5e38", 'f'},
      {"floatNan", "\"nan\"", 'f'},
      {"floatInf", "\"inf\"", 'f'},
      {"floatHuge", "\"" + huge + ".5\"", 'f'},
      {"intPastInt32", "2147483648", 'i'},
      {"intPastInt64", "\"" + huge + "\"", 'i'},
      {"intFraction", "2.5", 'i'},
      {"intOfAList", "[1, 2]", 'i'},
      {"boolHuge", "\"" + huge + "\"", 'b'},
      {"boolNumber", "2", 'b'},
  };
  std::string served = "{";
  // A size above 1 means an entry already follows the opening brace, so the next needs a comma
  // first: {"floatPastRange": 1e39, "floatPastRangeBelow": -3.5e38 and so on.
  for (const Case& c : cases) served += (served.size() > 1 ? ", \"" : "\"") + std::string(c.key) + "\": " + c.served;
  // Unlike the keys above, this one is read by the start-up itself when the fetch completes, so
  // its error must be looked for before the log is cleared.
  served += ", \"ShowAppOpen\": \"" + huge + "\"}";
  RemoteRig rig({{"fetchLatencyFrames", 3}}, served);
  for (const Case& c : cases) {
    if (c.type == 'f') FirebaseRemote::AddOrUpdateValue(c.key, 4.5f);
    if (c.type == 'i') FirebaseRemote::AddOrUpdateValue(c.key, int32_t{6});
    if (c.type == 'b') FirebaseRemote::AddOrUpdateValue(c.key, true);
  }
  // A second sink, created before the start-up so that it catches the start-up's own error, and
  // cleared for each case while the rig's log keeps everything.
  CaptureSink log;
  firebasecall* start = rig.AddStartup();
  ASSERT_GT(rig.StepUntil([&] { return start->IsFirebaseFetchCompleted; }), 0);
  EXPECT_TRUE(GlobalConstant::ShowAppOpen) << "the start-up key keeps its value";
  bool startUpLine = false;
  for (const LogEntry& e : log.Entries())
    if (e.level == LogLevel::Error && e.message.rfind("ShowAppOpen: ", 0) == 0) {
      startUpLine = true;
      EXPECT_LT(e.message.size(), 200u) << e.message.substr(0, 300);
    }
  EXPECT_TRUE(startUpLine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Emptied here so that the count of one below belongs to this single lookup.
    log.Clear();
    if (c.type == 'f') {
      auto v = FirebaseRemote::GetValueFloat(c.key);
      EXPECT_EQ(v.Value, 4.5f);
      EXPECT_EQ(v.Source, FetchSource::DefaultValue);
    } else if (c.type == 'i') {
      auto v = FirebaseRemote::GetValueInteger(c.key);
      EXPECT_EQ(v.Value, 6);
      EXPECT_EQ(v.Source, FetchSource::DefaultValue);
    } else {
      auto v = FirebaseRemote::GetValueBoolean(c.key);
      EXPECT_TRUE(v.Value);
      EXPECT_EQ(v.Source, FetchSource::DefaultValue);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // EXPECT does not stop the test, and back() on an empty list is undefined, so a case that
    // logged nothing ends here.
    if (log.Entries().empty()) continue;
    const std::string& line = log.Entries().back().message;
    EXPECT_NE(line.find(std::string("\"") + c.key + "\""), std::string::npos) << line;
    // With a value of 100000 digits, a line under 200 characters can hold only an excerpt.
    EXPECT_LT(line.size(), 200u) << line.substr(0, 300);
  }
}

TEST(FirebaseRemote, FetchCompleteHandlersChangeFromManyThreads) {
  RemoteRig rig;
  constexpr int kThreads = 8, kEach = 200;
  // One counter for each of the 1600 handlers, sized up front: the handlers keep pointers into the
  // vector, which must not reallocate.
  std::vector<int> calls(kThreads * kEach, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        int* target = &calls[t * kEach + i];
        // The pointer is captured by value because the handler outlives this turn of the loop.
        auto h = FirebaseRemote::Handler::From([target] { ++*target; });
        FirebaseRemote::AddOnFetchComplete(h);
        // Odd handlers are removed again at once, so each thread leaves 100 of its 200 and 800
        // remain in all.
        if (i % 2) FirebaseRemote::RemoveOnFetchComplete(h);
      }
    });
  // All threads are done before the start-up exists, so the test covers changes racing with each
  // other, not with the call of the handlers.
  for (auto& t : threads) t.join();
  firebasecall* start = rig.AddStartup();
  rig.StepUntil([&] { return start->IsFirebaseFetchCompleted; });
  // No add or removal was lost to another thread's: the kept ones ran once, the removed never.
  for (int i = 0; i < kThreads * kEach; ++i) ASSERT_EQ(calls[i], (i % kEach) % 2 ? 0 : 1) << i;
}

TEST(CustomRemoteSettings, OneInstanceServesAndSurvivesASecondCopy) {
  RemoteRig rig;
  CustomRemoteSettings* first = rig.AddStore({.endingMinigames = true});
  // Counted before the second store is made, so an equal count later shows that the second object
  // has gone.
  size_t objects = rig.W().ObjectCount();
  // Held as a Ref because this store is destroyed; a raw pointer would dangle after the next step.
  Ref<CustomRemoteSettings> second = rig.AddStoreRef({.endingMinigames = false});
  rig.Frames(1);
  EXPECT_EQ(CustomRemoteSettings::Instance, first);
  EXPECT_FALSE(second.Get());
  EXPECT_EQ(rig.W().ObjectCount(), objects);  // its scene object went with it
  ASSERT_NE(RemoteSettingsInstance::Instance, nullptr);
  // True comes from the first store. The second was made with false, so it must not have
  // overwritten the shared values on its way out.
  EXPECT_TRUE(RemoteSettingsInstance::Instance->EndingMinigames());
  EXPECT_TRUE(AdjustCustomEvents::MinigameRemoteValue);
  // Registered its five defaults on its first frame, in order.
  ASSERT_EQ(FirebaseRemote::defaults().size(), 5u);
  EXPECT_EQ(FirebaseRemote::defaults()[0].first, "ending_minigames");
  EXPECT_EQ(FirebaseRemote::defaults()[4].first, "interstitial_delay");
  // Survives the switch of scenes.
  EXPECT_EQ(first->gameObject().scene(), &rig.W().scenes().persistentScene());
}

struct FetchCase {
  const char* name;
  json section;
  const char* served;
  // Whether the fetch is expected to take effect; the expected values in the test are all chosen
  // by this flag.
  bool changes;
  const char* error;  // logged as error, or empty
};

class FetchOutcomes : public ::testing::TestWithParam<FetchCase> {};

TEST_P(FetchOutcomes, OnlyASuccessfulFetchChangesTheSettings) {
  const FetchCase& c = GetParam();
  RemoteRig rig(c.section, c.served);
  CustomRemoteSettings* store = rig.AddStore({.endingMinigames = true, .levelEndInterstitial = 0, .interstitialDelay = 30});
  firebasecall* start = rig.AddStartup();
  // A fixed number of frames, since in the failing cases the completion flag never rises and there
  // is nothing to wait for.
  rig.Frames(200);
  EXPECT_EQ(start->IsFirebaseFetchCompleted, c.changes);
  // The store starts with true and false is served, so the setting is the opposite of whether the
  // fetch took effect.
  EXPECT_EQ(store->EndingMinigames().Value, !c.changes);
  EXPECT_EQ(AdjustCustomEvents::MinigameRemoteValue, !c.changes);
  EXPECT_EQ(store->LevelEndInterstitial().Value, c.changes ? 2 : 0);
  EXPECT_FLOAT_EQ(store->InterstitialDelay().Value, c.changes ? 12.5f : 30.0f);
  if (*c.error) {
    EXPECT_TRUE(rig.log.Contains(LogLevel::Error, c.error)) << c.error;
    EXPECT_FALSE(rig.log.Contains("RemoteConfig data loaded and ready for use."));
  } else {
    // The case without an expected error must leave the log free of errors altogether.
    EXPECT_EQ(rig.log.Count(LogLevel::Error), 0u);
  }
  // The served text lacks this key. A completed fetch therefore reads the registered default, 10,
  // while a failed one leaves the constant at its initial 5.
  EXPECT_EQ(GlobalConstant::InterStartLevel, c.changes ? 10 : 5);
}

// Each value differs from what FetchOutcomes puts in the store: false against true, 2 against 0
// and 12.5 against 30. A value that was not applied cannot pass by chance.
const char* kServed = R"({"ending_minigames": false, "level_end_interstitial": 2, "interstitial_delay": 12.5})";

// A throttled fetch, broken JSON and a JSON list are all reported as Failure, while Pending keeps
// its own word. With missing dependencies the error comes from the check that precedes the fetch.
// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Remote, FetchOutcomes,
    ::testing::Values(FetchCase{"Success", json::object(), kServed, true, ""},
                      FetchCase{"Failure", {{"fetchOutcome", "failure"}}, kServed, false,
                                "RemoteConfig FetchComplete was unsuccessful info.LastFetchStatus : Failure"},
                      FetchCase{"Throttled", {{"fetchOutcome", "throttled"}}, kServed, false,
                                "RemoteConfig FetchComplete was unsuccessful info.LastFetchStatus : Failure"},
                      FetchCase{"Pending", {{"fetchOutcome", "pending"}}, kServed, false,
                                "RemoteConfig FetchComplete was unsuccessful info.LastFetchStatus : Pending"},
                      FetchCase{"Garbage", json::object(), "{ not json", false,
                                "RemoteConfig FetchComplete was unsuccessful info.LastFetchStatus : Failure"},
                      FetchCase{"NotAnObject", json::object(), "[1, 2]", false,
                                "RemoteConfig FetchComplete was unsuccessful info.LastFetchStatus : Failure"},
                      FetchCase{"DependenciesMissing", {{"dependencyStatus", "UnavailableMissing"}}, kServed, false,
                                "Could not resolve all Firebase dependencies: UnavailableMissing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CustomRemoteSettings, ALateFetchChangesTheSettingAndTheAbFlagTogetherAfterActivation) {
  RemoteRig rig({{"fetchLatencyFrames", 90}, {"activateFrames", 4}}, kServed);
  CustomRemoteSettings* store = rig.AddStore({.endingMinigames = true});
  rig.AddStartup();
  // Waits on the setting and not on the completion flag, so the frame found is the one where the
  // store itself changed: 2 + 1 + 90 + 4 = 97.
  int64_t changed = rig.StepUntil([&] { return !store->EndingMinigames().Value; });
  // Not at the fetch's answer (frame 93) but after the activation that follows it.
  EXPECT_EQ(changed, 2 + 1 + 90 + 4);
  // Read without another step, so the flag must have changed by the same frame as the setting.
  EXPECT_FALSE(AdjustCustomEvents::MinigameRemoteValue);
  EXPECT_TRUE(rig.Logged(LogLevel::Info, "RemoteConfig data loaded and ready for use. Last fetch time 2024-01-01T12:00:01.5"));
}

TEST(Firebasecall, LogsEveryStepOfTheStartUpInOrder) {
  RemoteRig rig(json::object(), R"({"InterStartLevel": 7, "ShowAppOpen": false})");
  // Granted before the start-up is created, so the first expected line is the one for a permission
  // already held and no request is made.
  rig.W().device().SetPermissionGranted(firebasecall::kNotificationPermission, true);
  firebasecall* start = rig.AddStartup();
  EXPECT_EQ(firebasecall::Instance, start);
  // Read before any frame has run: the status holds 7 until the dependency check is done, and 0
  // afterwards.
  EXPECT_EQ(start->dependencyStatus, 7);
  EXPECT_FALSE(start->firebaseInitialized);
  rig.StepUntil([&] { return start->IsFirebaseFetchCompleted; });
  EXPECT_EQ(start->dependencyStatus, 0);
  EXPECT_TRUE(start->firebaseInitialized);
  EXPECT_EQ(GlobalConstant::InterStartLevel, 7);
  EXPECT_FALSE(GlobalConstant::ShowAppOpen);
  EXPECT_EQ(GlobalConstant::BannerStartLevel, 13);

  // These are the beginnings of lines, in the order they must appear. In the last four the value
  // comes before the name; 7 and False are served here, while True and 13 are not.
  std::vector<std::string> expected = {"Notification permission already granted.",
                                       "Enabling data collection.",
                                       "Set user properties.",
                                       "Enabling firebase RemoteConfig",
                                       "RemoteConfig Fetching remote data...",
                                       "RemoteConfig data loaded and ready for use. Last fetch time ",
                                       "Current Data:",
                                       "TrueIsAdmobBannerPriority",
                                       "FalseShowAppOpen",
                                       "13BannerStartLevel",
                                       "7InterStartLevel"};
  // Collects the expected beginnings as the log meets them. Other lines are ignored, but a step
  // that is missing, repeated or out of order makes the two lists differ.
  std::vector<std::string> seen;
  for (auto& e : rig.log.Entries())
    for (auto& want : expected)
      if (e.message.rfind(want, 0) == 0) seen.push_back(want);
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(rig.analytics().collectionEnabled());
  EXPECT_EQ(rig.analytics().userProperties().at(kUserPropertySignUpMethod), "Google");
  EXPECT_EQ(rig.analytics().events(), std::vector<std::string>{kEventLevelStart});
  EXPECT_TRUE(rig.analytics().errorsOnly());
  // The five start-up keys, in order, after nothing else.
  ASSERT_EQ(FirebaseRemote::defaults().size(), 5u);
  EXPECT_EQ(FirebaseRemote::defaults()[3].first, "InterStartLevel");
}

TEST(Firebasecall, NotificationPermissionOnlyFromAndroid13) {
  struct Case {
    int sdk;
    bool granted;
    PermissionOutcome outcome;
    const char* line;
  } cases[] = {
      {32, false, PermissionOutcome::Granted, "Notification permission not required on Android < 13."},
      {33, true, PermissionOutcome::Granted, "Notification permission already granted."},
      {33, false, PermissionOutcome::Granted, "android.permission.POST_NOTIFICATIONS PermissionCallbacks_PermissionGranted"},
      {34, false, PermissionOutcome::Denied, "android.permission.POST_NOTIFICATIONS PermissionCallbacks_PermissionDenied"},
      {33, false, PermissionOutcome::DeniedAndDontAskAgain, "android.permission.POST_NOTIFICATIONS PermissionDeniedAndDontAskAgain"},
  };
  for (const Case& c : cases) {
    // A new rig for each case, so the log and the list of permission requests start empty.
    RemoteRig rig;
    Device& d = rig.W().device();
    d.facts().androidSdkLevel = c.sdk;
    d.SetPermissionGranted(firebasecall::kNotificationPermission, c.granted);
    // Matters only when a request is made; in the first two cases none is, and the outcome is just
    // a filler.
    d.SetPermissionOutcome(firebasecall::kNotificationPermission, c.outcome);
    rig.AddStartup();
    rig.Frames(2);
    EXPECT_TRUE(rig.log.Contains(c.line)) << c.sdk << " " << c.line;
    // The limit lies between 32 and 33: the last three cases ask exactly once, the first two not
    // at all.
    EXPECT_EQ(d.permissionRequests().size(), (c.sdk > 32 && !c.granted) ? 1u : 0u) << c.line;
  }
}

TEST(Firebasecall, WithoutAServerValueInterStartLevelReadsTheRegisteredDefault) {
  RemoteRig rig;
  firebasecall* start = rig.AddStartup();
  EXPECT_EQ(GlobalConstant::InterStartLevel, 5);
  rig.StepUntil([&] { return start->IsFirebaseFetchCompleted; });
  // The fetch brings no such key, yet its completion still replaces the initial 5 with the default
  // the start-up registered.
  EXPECT_EQ(GlobalConstant::InterStartLevel, 10);
  EXPECT_TRUE(rig.log.Contains("10InterStartLevel"));
}

TEST(Firebasecall, ASettingKeyEqualToAStartUpKeyStopsTheRemoteSetUp) {
  RemoteRig rig(json::object(), kServed);
  StoreValues v;
  v.endingMinigames = true;
  // The store takes the key first, and the start-up then tries to register its own default under
  // the same name.
  v.endingMinigamesKey = "InterStartLevel";
  CustomRemoteSettings* store = rig.AddStore(v);
  firebasecall* start = rig.AddStartup();
  rig.Frames(200);
  // The dependency check still succeeds; it is the step after it that stops, so no fetch is ever
  // counted and the store keeps its value.
  EXPECT_TRUE(start->firebaseInitialized);
  EXPECT_FALSE(start->IsFirebaseFetchCompleted);
  EXPECT_TRUE(rig.Logged(LogLevel::Error, "InterStartLevel"));
  EXPECT_FALSE(rig.log.Contains("Enabling firebase RemoteConfig"));
  EXPECT_EQ(rig.services->remoteConfig().fetchCount(), 0);
  EXPECT_TRUE(store->EndingMinigames().Value);
}

TEST(Firebasecall, ConsentReachesAnalyticsOnlyOnceItRuns) {
  RemoteRig rig;
  firebasecall* start = rig.AddStartup();
  start->UpdateConsentStatus(true);  // before the dependency check: dropped
  // Three frames take the world past the two-frame dependency check, so an empty consent list
  // shows that the early call was not kept for later.
  rig.Frames(3);
  EXPECT_TRUE(rig.analytics().consent().empty());
  EXPECT_FALSE(rig.log.Contains("Firebase Consent status updated: "));
  for (bool personalized : {false, true}) {
    start->UpdateConsentStatus(personalized);
    ConsentStatus want = personalized ? ConsentStatus::Granted : ConsentStatus::Denied;
    // Still four on the second pass, because a new status replaces the old one for each consent
    // type.
    ASSERT_EQ(rig.analytics().consent().size(), 4u);
    for (auto& [type, status] : rig.analytics().consent()) EXPECT_EQ(status, want) << ConsentTypeName(type);
    EXPECT_TRUE(rig.log.Contains(std::string("Firebase Consent status updated: ") + (personalized ? "Granted" : "Denied")));
  }
}

}  // namespace
}  // namespace gobble
