/*
 * Runs the real ads manager, its second network, the consent flow and the internet panels against
 * local SDK services inside a simulated world. JSON settings decide how the services behave:
 * connection pattern, ad fill, latency, share watched and consent outcome. A test builds an AdsRig
 * with such settings, usually calls Start to get through initialisation and the first loads, then
 * steps frames and reads the state of the manager, the services and the device. Much of the tested
 * state is static, so the rig resets it before it builds anything. Time passes only when frames
 * are stepped, which makes waits and delays exact counts of frames.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ad_mob.h"
#include "ads/ads_manager.h"
#include "ads/internet_panel_manager.h"
#include "ads/ump_manager.h"
#include "core/global_constant.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/sdk/analytics_journal.h"
#include "platform/sdk/local_ad_networks.h"
#include "platform/sdk/local_consent.h"
#include "platform/sdk/services.h"
#include "platform/sdk/services_settings.h"
#include "remote/custom_remote_settings.h"
#include "scenes/ads_part.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using nlohmann::json;
// At 60 frames a second, frame counts in the tests turn into seconds by dividing by 60: 400 frames
// are about 6.7 seconds.
constexpr float kStep = 1.0f / 60.0f;

// Collects log messages for as long as it lives. It has to be created before the code whose
// messages a test wants, and it matches whole messages, not parts of them.
struct LogLines : LogSink {
  std::vector<std::string> lines;
  LogLines() { Log::AddSink(this); }
  ~LogLines() override { Log::RemoveSink(this); }
  void Write(const LogEntry& e) override { lines.push_back(e.message); }
  bool Has(const std::string& s) const {
    for (auto& l : lines)
      if (l == s) return true;
    return false;
  }
  // Gives the position of the first exact match or -1. Since messages are stored in the order
  // written, comparing two positions tells which was logged first.
  int IndexOf(const std::string& s) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == s) return static_cast<int>(i);
    return -1;
  }
};

// The ads manager, the second network and the panel manager over the local services.
struct AdsRig {
  // Declaration order matters: members are destroyed in reverse, so the services go before the
  // world they were built on, and the world before the prefs store it points to.
  MemoryPrefsStore prefs;
  World world{7};
  std::unique_ptr<Services> services;
  AdsManager* manager = nullptr;
  AdMob* adMob = nullptr;
  InternetPanelManager* panels = nullptr;

  // Builds the scene up to the moment before InitAds, so a test can still look at or change things
  // before initialisation begins. The visibility mode defaults to scene changes, which keeps the
  // panel out of tests that never change scene.
  explicit AdsRig(json settings = json::object(), ServicesOptions options = {},
                  InternetPanelManager::PopupStatus visibility = InternetPanelManager::PopupStatus::OnSceneChange) {
    // Flags such as the consent state and the placement name are static. They are reset before the
    // services and components are created, so that nothing set up for this rig is wiped again.
    AdsManager::ResetGlobals();
    UmpManager::ResetGlobals();
    GlobalConstant::ResetGlobals();
    world.SetPrefs(&prefs);
    services = std::make_unique<Services>(world, ServicesSettings(settings, "services.json"), options);
    RegisterInternetPanelTemplate(world);
    world.BeginBatch();
    auto* remote = world.CreateGameObject("Remote Settings")->AddComponent<CustomRemoteSettings>();
    // The delay of 30 seconds is what the pacing test counts on.
    remote->_interstitialDelay = {"interstitial_delay", 30.0f};
    adMob = world.CreateGameObject("AdMob")->AddComponent<AdMob>();
    GameObject* m = world.CreateGameObject("Ads Manager");
    panels = m->AddComponent<InternetPanelManager>();
    panels->Visibility = visibility;
    manager = m->AddComponent<AdsManager>();
    manager->adMob = adMob;
    manager->InternetPanel = panels;
    world.EndBatch();
    Step(1);
  }
  // The destructor body runs before any member is destroyed, so the manager and the panel manager
  // on the same object are gone while the world and the services still exist. The flush makes the
  // destruction happen now and not at a later frame.
  ~AdsRig() {
    world.Destroy(&manager->gameObject());
    world.FlushDestroyed();
  }
  void Step(int frames = 1) { world.Step(kStep, frames); }
  // Checks before it steps, so a condition that already holds costs no frame, and checks once more
  // after the last step. The default limit of 3000 frames is 50 seconds, which ends the wait when
  // the condition never comes true.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // Brings the rig to the usual starting point: initialisation finished and the first ad requests
  // answered. Tests that watch the start itself call InitAds and step on their own.
  void Start() {
    manager->InitAds();
    ASSERT_TRUE(StepUntil([&] { return !manager->initializing(); }));
    Step(40);  // first loads answered
  }
  LocalMediation& max() { return services->mediation(); }
  LocalSecondNetwork& second() { return services->secondNetwork(); }
  // Lets the full-screen ad on screen run out (no SDK screens: it closes itself).
  void WaitOutAd() { Step(400); }
};

// Wraps format overrides in the layout the services read: for "mediation" the result is
// {"mediation": {"formats": ...}}. Formats that are not named keep their defaults.
json Formats(const std::string& network, json formats) { return json{{network, {{"formats", formats}}}}; }

TEST(AdsManagerStart, WaitsForTheNetworkThenConsentThenBothNetworksInOrder) {
  LogLines log;
  AdsRig rig(json{{"network", {{"online", false}, {"pattern", {{{"frame", 300}, {"online", true}}}}}}});
  rig.manager->InitAds();
  // With the frame stepped by the rig this reaches about frame 201, well before the connection
  // comes up at frame 300, so initialisation has to be still waiting.
  rig.Step(200);
  EXPECT_TRUE(rig.manager->initializing());
  EXPECT_FALSE(AdsManager::IsAdmobInitSuccess.load());
  EXPECT_EQ(rig.services->consent().updates(), 0) << "consent waits for the connection";
  ASSERT_TRUE(rig.StepUntil([&] { return !rig.manager->initializing(); }));
  int internet = log.IndexOf("Internet is available"), consent = log.IndexOf("Consent is obtained"),
      admob = log.IndexOf("Admob is initialized"), max = log.IndexOf("Applovin is initialized");
  // Only the first position needs a check against -1. Each later one must be larger than the one
  // before, so a missing message fails its comparison.
  ASSERT_GE(internet, 0);
  EXPECT_LT(internet, consent);
  EXPECT_LT(consent, admob);
  EXPECT_LT(admob, max);
  EXPECT_TRUE(log.Has("MAX SDK Initialized"));
  EXPECT_TRUE(AdsManager::IsConsentObtained);
  EXPECT_TRUE(rig.manager->isInitialized);
  EXPECT_FALSE(rig.max().verbose());
}

TEST(AdsManagerPacing, OneInterstitialPerDelayAndNoneTooSoon) {
  AdsRig rig;
  rig.Start();
  ASSERT_TRUE(rig.manager->HasInterstitial());
  rig.manager->ShowInterstitial("Level_Complete");
  EXPECT_EQ(rig.max().shown(false), 1);
  const float timer = rig.manager->InterstitialTimer;
  // The timer holds the moment from which the next interstitial is allowed, not the time left: now
  // plus the delay of 30 seconds.
  EXPECT_NEAR(timer, rig.world.time().time + 30.0, 1e-3);
  rig.WaitOutAd();
  // The next ad is loaded again at this point, so when nothing shows below, the delay is the
  // reason and not a missing ad.
  ASSERT_TRUE(rig.manager->HasInterstitial());
  rig.manager->ShowInterstitial("InGame_Restart");
  EXPECT_EQ(rig.max().shown(false), 1) << "inside the delay";
  EXPECT_EQ(AdsManager::ad_placement_name, "InGame_Restart") << "the placement is set even when nothing shows";
  EXPECT_EQ(rig.manager->InterstitialTimer, timer);
  // 1860 frames are 31 seconds counted from the end of the ad, so the delay has passed whether or
  // not the frames under the ad counted towards it.
  rig.Step(60 * 31);
  rig.manager->ShowInterstitial("Level_Fail");
  EXPECT_EQ(rig.max().shown(false), 2);
}

TEST(AdsManagerRevenue, EveryPaidImpressionOfBothNetworksReachesAnalytics) {
  // Without fill the mediation has no rewarded ad, which sends that request to the second network.
  // The interstitial stays with the mediation, so one run covers revenue from both.
  AdsRig rig(Formats("mediation", {{"rewarded", {{"fill", 0}}}}));
  rig.Start();
  auto count = [&](const std::string& what) {
    int n = 0;
    // Adds one for each journal line that contains the text, however often it occurs within that
    // line.
    for (const std::string& l : rig.services->secondAnalyticsJournal().lines()) n += l.find(what) != std::string::npos;
    return n;
  };
  // Taken before any ad is shown and checked later, so a banner that reported revenue without
  // being asked to show would be noticed.
  const int banners = count("\"adType\":\"Banner\"");
  rig.manager->ShowInterstitial("Level_Complete");
  rig.WaitOutAd();
  rig.manager->RewardedVideo([] {}, "Hunger_Bar");
  rig.WaitOutAd();
  EXPECT_EQ(count("\"adType\":\"Interstitial\""), 1) << "the mediation interstitial";
  EXPECT_EQ(count("\"adType\":\"Rewarded\""), 1) << "the second network's rewarded ad";
  EXPECT_EQ(banners, 0) << "no banner was asked to show";
  rig.manager->ShowBanner();
  EXPECT_EQ(count("\"adType\":\"Banner\""), 1);
}

TEST(InternetPanelAlternative, SwitchesItsPanelOnWhileOfflineAndOffersTheWifiSettings) {
  World world;
  world.BeginBatch();
  GameObject* panelObject = world.CreateGameObject("Panel");
  auto* panel = world.CreateGameObject("Internet Panel")->AddComponent<InternetPanel>();
  // The component sits on a different object from the panel it switches, so it stays active while
  // the panel is off and can turn it on again.
  panel->internetPanel = panelObject;
  world.EndBatch();
  panelObject->SetActive(false);
  world.Step(kStep, 2);
  EXPECT_FALSE(panelObject->activeSelf());
  panel->OnOkInternetConnectionPanel();
  EXPECT_TRUE(world.device().activities().empty()) << "online: nothing to open";
  world.device().SetInternetReachability(NetworkReachability::NotReachable);
  world.Step(kStep);
  EXPECT_TRUE(panelObject->activeSelf());
  panel->OnOkInternetConnectionPanel();
  ASSERT_EQ(world.device().activities().size(), 1u);
  EXPECT_EQ(world.device().activities()[0].action, kActionWifiSettings);
}

TEST(AdsManagerPacing, TheGameIsPausedUnderAFullScreenAdAndComesBackAfterIt) {
  AdsRig rig;
  rig.Start();
  // Both the time scale and the audio must be restored when the ad closes. The wait is counted in
  // frames, so it ends even though the game's time scale is 0.
  rig.manager->ShowInterstitial("Level_Complete");
  EXPECT_EQ(rig.world.time().timeScale, 0.0f);
  EXPECT_TRUE(rig.world.audio().paused());
  rig.WaitOutAd();
  EXPECT_EQ(rig.world.time().timeScale, 1.0f);
  EXPECT_FALSE(rig.world.audio().paused());
}

TEST(AdsManagerFallback, SecondNetworkWhenTheMediationHasNoneAndNothingWhenNeitherHas) {
  {
    AdsRig rig(Formats("mediation", {{"interstitial", {{"fill", 0}}}}));
    rig.Start();
    // HasInterstitial answers for both networks: here it is true although the mediation has no
    // fill.
    ASSERT_TRUE(rig.manager->HasInterstitial());
    rig.manager->ShowInterstitial("Level_Complete");
    EXPECT_EQ(rig.max().shown(false), 0);
    EXPECT_EQ(rig.second().shown(SecondAdKind::Interstitial), 1);
    // An ad from the second network starts the delay just as one from the mediation does.
    EXPECT_GT(rig.manager->InterstitialTimer, 0.0f);
  }
  {
    json s = Formats("mediation", {{"interstitial", {{"fill", 0}}}});
    s["secondNetwork"] = {{"formats", {{"interstitial", {{"fill", 0}}}}}};
    AdsRig rig(s);
    rig.Start();
    EXPECT_FALSE(rig.manager->HasInterstitial());
    rig.manager->ShowInterstitial("Level_Complete");
    EXPECT_EQ(rig.manager->InterstitialTimer, 0.0f) << "nothing shown: the next request may show at once";
  }
}

TEST(AdsManagerRetry, LoadFailuresRetryAfterTwoFourEightSecondsAndASuccessResets) {
  // A latency of one frame makes each failure arrive almost at once, so the time between two
  // failures is nearly the pure retry delay.
  AdsRig rig(Formats("mediation", {{"interstitial", {{"fill", 0}, {"latencyFrames", 1}}}, {"rewarded", {{"fill", 0}, {"latencyFrames", 1}}}}));
  rig.Start();
  // Three failed interstitial loads so far at most; time the next ones.
  std::vector<double> loads;
  int seen = rig.manager->interstitialRetryAttempt;
  const double t0 = rig.world.time().time;
  // Notes the time at each change of the attempt counter, which means one more failed load. The
  // limit of 60 seconds ends the loop if the retries stop.
  while (loads.size() < 3 && rig.world.time().time - t0 < 60) {
    rig.Step();
    if (rig.manager->interstitialRetryAttempt != seen) {
      seen = rig.manager->interstitialRetryAttempt;
      loads.push_back(rig.world.time().time);
    }
  }
  ASSERT_EQ(loads.size(), 3u);
  // The wait after failure n is 2 to the power n seconds. If the counter ends at 4, the noted
  // failures are 2, 3 and 4, and the gaps between them are 4 and 8 seconds. The tolerance covers
  // the latency and the frame on which the change is seen.
  EXPECT_NEAR(loads[1] - loads[0], 1 << (seen - 2), 0.1);
  EXPECT_NEAR(loads[2] - loads[1], 1 << (seen - 1), 0.1);
  EXPECT_FALSE(rig.manager->IsRewardedLoaded);
  // The settings are changed while the rig runs, so the next retry finds an ad and sets the
  // counter back to 0. The limit of 2400 frames is 40 seconds, enough for the 16-second wait that
  // follows a fourth failure.
  rig.max().settings().formats["interstitial"].fill = 1;
  ASSERT_TRUE(rig.StepUntil([&] { return rig.manager->interstitialRetryAttempt == 0; }, 60 * 40));
  EXPECT_TRUE(rig.manager->HasInterstitial());
}

TEST(AdsManagerRewarded, TheRewardRunsOnlyWhenWatchedToTheEnd) {
  struct Case {
    const char* network;
    // The share of the ad that is watched: 1 is to the end, 0 is closed straight away.
    double watched;
    int rewards;
  } cases[] = {{"mediation", 1, 1}, {"mediation", 0, 0}, {"second", 1, 1}, {"second", 0, 0}};
  for (const Case& c : cases) {
    json s;
    // The second network is reached only when the mediation has no rewarded ad, so its cases also
    // set the mediation's fill to 0.
    if (std::string(c.network) == "second")
      s = {{"mediation", {{"formats", {{"rewarded", {{"fill", 0}}}}}}}, {"secondNetwork", {{"formats", {{"rewarded", {{"watched", c.watched}}}}}}}};
    else
      s = Formats("mediation", {{"rewarded", {{"watched", c.watched}}}});
    AdsRig rig(s);
    rig.Start();
    int rewards = 0;
    rig.manager->RewardedVideo([&] { ++rewards; }, "Level_Revive");
    // The placement is already stored while the ad is still on screen, before it is known whether
    // the reward is earned.
    EXPECT_EQ(rig.prefs.GetString("RewardedAdPlacement"), "Level_Revive");
    rig.WaitOutAd();
    EXPECT_EQ(rewards, c.rewards) << c.network << " watched " << c.watched;
  }
}

TEST(AdsManagerRewarded, NoAdShowsTheToastAndKeepsTheReward) {
  json s = Formats("mediation", {{"rewarded", {{"fill", 0}}}});
  s["secondNetwork"] = {{"formats", {{"rewarded", {{"fill", 0}}}}}};
  AdsRig rig(s);
  rig.Start();
  int rewards = 0;
  rig.manager->RewardedVideo([&] { ++rewards; }, "Purifier");
  rig.WaitOutAd();
  // The callback is not run when neither network has an ad: the player sees the toast and is given
  // nothing.
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(AdsManager::ad_placement_name, "Purifier");
  ASSERT_FALSE(rig.world.device().toasts().empty());
  EXPECT_EQ(rig.world.device().toasts().back().message, "Video Ad not Available");
}

TEST(AdMobAppOpen, ShownOnReturnButNotRightAfterAFullScreenAdNorWhenExpired) {
  // Without interstitial fill in the mediation, the interstitial further down comes from the
  // second network, the one that also serves the app-open ads.
  json s = Formats("mediation", {{"interstitial", {{"fill", 0}}}});
  AdsRig rig(s);
  rig.Start();
  ASSERT_TRUE(rig.adMob->IsAppOpenAdAvailable());
  rig.world.NotifyApplicationPause(true);
  rig.world.NotifyApplicationPause(false);
  EXPECT_EQ(rig.second().shown(SecondAdKind::AppOpen), 1);
  EXPECT_EQ(AdsManager::ad_placement_name, "appopen");
  rig.WaitOutAd();
  // An interstitial of the second network: the return from it belongs to it.
  rig.manager->ShowInterstitial("Level_Complete");
  ASSERT_EQ(rig.second().shown(SecondAdKind::Interstitial), 1);
  rig.WaitOutAd();
  // The count stays at 1 after the interstitial has closed, so its own return has not brought up
  // an app-open ad. The pause signal sent next is a separate return, and that one shows an ad.
  EXPECT_EQ(rig.second().shown(SecondAdKind::AppOpen), 1);
  ASSERT_TRUE(rig.adMob->IsAppOpenAdAvailable());
  rig.world.NotifyApplicationPause(false);
  EXPECT_EQ(rig.second().shown(SecondAdKind::AppOpen), 2) << "the following return shows one";
  rig.WaitOutAd();
  // The ad object is still held at this point, so the refusal that follows comes from its age and
  // not from a missing ad.
  ASSERT_TRUE(rig.adMob->appOpenAd);
  // Four hours later the loaded ad has expired.
  Device& d = rig.world.device();
  // Moving the device clock forward by 4.01 hours takes the ad just past its limit without
  // stepping hundreds of thousands of frames.
  d.SetStartDateTime(d.startDateTime().AddHours(4.01));
  EXPECT_FALSE(rig.adMob->IsAppOpenAdAvailable());
  rig.world.NotifyApplicationPause(false);
  EXPECT_EQ(rig.second().shown(SecondAdKind::AppOpen), 2);
  // Switched off remotely: nothing is shown, the placement is still set.
  d.SetStartDateTime(d.startDateTime().AddHours(-4.01));
  // The clock has been set back, so the ad counts as fresh again and only this switch can keep it
  // from showing.
  GlobalConstant::ShowAppOpen = false;
  // The name already reads "appopen" from the earlier returns. Another value is put in first so
  // that the check can tell whether this return wrote it.
  AdsManager::ad_placement_name = "x";
  rig.world.NotifyApplicationPause(false);
  EXPECT_EQ(rig.second().shown(SecondAdKind::AppOpen), 2);
  EXPECT_EQ(AdsManager::ad_placement_name, "appopen");
}

TEST(AdMobThreads, SdkCallbacksArriveOnAnotherThreadAndReachTheGameOnTheMainThread) {
  AdsRig rig;
  const std::thread::id main = std::this_thread::get_id();
  std::vector<std::thread::id> sdkThreads, handlerThreads;
  // This listener is called by AdMob itself, while the load below goes straight to the SDK.
  // Comparing the two shows on which side of AdMob the change of thread takes place.
  rig.adMob->OnAdLoadedEvent.push_back([&] { handlerThreads.push_back(std::this_thread::get_id()); });
  rig.second().Load(SecondAdKind::Interstitial, "unit", AdRequest{}, [&](std::shared_ptr<SecondFullScreenAd>, std::optional<AdError>) {
    sdkThreads.push_back(std::this_thread::get_id());
  });
  rig.Start();
  ASSERT_EQ(sdkThreads.size(), 1u);
  EXPECT_NE(sdkThreads[0], main);
  ASSERT_GE(handlerThreads.size(), 3u) << "interstitial, app-open and rewarded loaded";
  for (auto id : handlerThreads) EXPECT_EQ(id, main);
  EXPECT_TRUE(rig.adMob->IsAdmobInterstitialReady());
}

// One consent outcome and the flags it must lead to. An error counts as personalised and outside
// the area, the same as when consent is not required.
struct ConsentCase {
  const char* outcome;
  bool personalized;
  bool eea;
  bool formShown;
};

TEST(Consent, EachOutcomeSetsTheFlagsAndDeclineMakesEveryRequestNonPersonalised) {
  const ConsentCase cases[] = {
      {"notRequired", true, false, false}, {"obtained", true, true, true}, {"declined", false, true, true},
      {"formError", true, false, false},   {"updateError", true, false, false},
  };
  for (const ConsentCase& c : cases) {
    AdsRig rig(json{{"consent", {{"outcome", c.outcome}, {"latencyFrames", 10}}}});
    bool pausedDuringForm = false;
    rig.manager->InitAds();
    while (rig.manager->initializing()) {
      rig.Step();
      // Remembers whether the game stood still in at least one frame with the form up and consent
      // still being fetched. Sampling has to happen in each frame, because the time scale is back
      // to 1 by the end.
      if (rig.services->consent().formsShown() > 0 && UmpManager::IsFetching) pausedDuringForm |= rig.world.time().timeScale == 0.0f;
    }
    rig.Step(60);
    EXPECT_EQ(UmpManager::isPersonalized, c.personalized) << c.outcome;
    EXPECT_EQ(UmpManager::isEurArea, c.eea) << c.outcome;
    EXPECT_EQ(rig.services->consent().formsShown() > 0, c.formShown) << c.outcome;
    EXPECT_EQ(pausedDuringForm, c.formShown) << c.outcome;
    EXPECT_EQ(rig.world.time().timeScale, 1.0f);
    ASSERT_FALSE(rig.second().requests().empty());
    // The choice must be in each request the second network received, as the text "0" or "1", and
    // not just in the latest one.
    for (const SecondAdRequestRecord& r : rig.second().requests())
      EXPECT_EQ(r.request.Extras.at("npa"), c.personalized ? "0" : "1") << c.outcome << " " << r.kind;
    EXPECT_EQ(rig.max().userConsent(), c.personalized) << c.outcome;
  }
}

TEST(Consent, ADeclineStoredByAnEarlierLaunchHoldsFromTheFirstRequest) {
  testing::TempDir dir;
  ServicesOptions options;
  // Each rig has its own prefs store in memory, so this shared folder is the only thing that
  // carries the answer from the first launch to the second.
  options.dataDir = dir.path();
  {
    // The inner scope ends the first launch completely before the second one reads the same
    // folder.
    AdsRig first(json{{"consent", {{"outcome", "declined"}}}}, options);
    first.Start();
    ASSERT_FALSE(UmpManager::isPersonalized);
  }
  // Next launch: the service is slow to answer; the stored answer applies meanwhile.
  AdsRig second(json{{"consent", {{"outcome", "declined"}, {"latencyFrames", 300}}}}, options);
  // Read before InitAds is called, so the value comes from the folder and not from a new answer of
  // the slow consent service.
  EXPECT_EQ(second.services->applicationPreferences().GetString(kPurposeConsentsKey), "0000000000");
  second.Start();
  ASSERT_FALSE(second.second().requests().empty());
  for (const SecondAdRequestRecord& r : second.second().requests()) EXPECT_EQ(r.request.Extras.at("npa"), "1") << r.kind;
  for (bool consent : second.max().consentAtLoads) EXPECT_FALSE(consent);
}

// Shows which positions of the string count. A 0 in sixth place changes nothing, while a 0 in
// first or tenth place ends personalisation. A string of nine characters has no tenth place, and
// that counts as refused.
TEST(Consent, PurposeStringsDecidePersonalisation) {
  struct Case {
    const char* purposes;
    bool personalized;
  } cases[] = {{"1111111111", true}, {"1111101111", true}, {"1111111110", false}, {"111111111", false}, {"", false}, {"0111111111", false}};
  MemoryPrefsStore prefs;
  // The instances are global pointers, and the test points them at local objects. The old values
  // are put back at the end so that later tests don't follow pointers to objects that no longer
  // exist.
  PrefsStore* before = ApplicationPreferencesInstance::Instance;
  ApplicationPreferencesInstance::Instance = &prefs;
  World world;
  ServiceQueue queue(world);
  LocalConsent sdk(queue, ConsentSettings{}, prefs);
  IConsentSdk* sdkBefore = ConsentSdkInstance::Instance;
  ConsentSdkInstance::Instance = &sdk;
  prefs.SetInt(kConsentStatusKey, 3);
  prefs.SetInt(kGdprAppliesKey, 1);
  for (const Case& c : cases) {
    prefs.SetString(kPurposeConsentsKey, c.purposes);
    UmpManager::UpdateConsentMode();
    EXPECT_EQ(UmpManager::isPersonalized, c.personalized) << c.purposes;
    EXPECT_TRUE(UmpManager::isEurArea);
  }
  ConsentSdkInstance::Instance = sdkBefore;
  ApplicationPreferencesInstance::Instance = before;
}

// Takes the modes one at a time, each with its own rig. They differ in what makes the panel appear
// and what removes it: the regular check, a scene change or retry, or only a direct call.
TEST(InternetPanel, EachVisibilityModeMakesAndRemovesThePanelAsItShould) {
  using V = InternetPanelManager::PopupStatus;
  // Update loop: offline mid run makes it within about two seconds; back online removes it.
  {
    AdsRig rig(json{{"network", {{"pattern", {{{"frame", 400}, {"online", false}}, {{"frame", 900}, {"online", true}}}}}}}, {}, V::OnUpdateLoop);
    rig.Start();
    rig.StepUntil([&] { return rig.world.time().frameCount >= 400; });
    EXPECT_FALSE(rig.panels->Panel);
    // 130 frames are a little over two seconds, enough for the regular check to notice that the
    // connection went at frame 400.
    rig.Step(130);
    ASSERT_TRUE(rig.panels->Panel);
    GameObject* panel = rig.panels->Panel;
    rig.Step(3);
    EXPECT_EQ(rig.world.time().timeScale, 0.0f) << "the game is paused behind the panel";
    rig.panels->Hide(false);
    EXPECT_EQ(rig.panels->Panel, panel) << "a second offline report makes no second panel";
    // The connection returns at frame 900; waiting until 1030 allows the same 130 frames for the
    // panel to go.
    rig.StepUntil([&] { return rig.world.time().frameCount >= 1030; });
    EXPECT_FALSE(rig.panels->Panel);
    rig.Step(2);
    EXPECT_EQ(rig.world.time().timeScale, 1.0f);
  }
  // Scene change: offline at a change makes it; coming back does not remove it, retry does.
  {
    AdsRig rig(json::object(), {}, V::OnSceneChange);
    // An empty scene is enough, since only the change itself matters to the panel manager.
    rig.world.scenes().Register(1, "Game", [](World&) {});
    rig.world.device().SetInternetReachability(NetworkReachability::NotReachable);
    rig.world.scenes().LoadScene(1);
    rig.Step(2);
    ASSERT_TRUE(rig.panels->Panel);
    auto* panel = rig.panels->Panel->GetComponent<NoInternetPanel>();
    panel->Panel_RetryBtn();
    EXPECT_TRUE(rig.panels->Panel);
    EXPECT_EQ(rig.world.device().toasts().back().message, "No Internet Connection!");
    // A second retry while offline, now with another system language, again leaves the panel up;
    // the latest activity it leads to is the wifi picker.
    rig.world.device().facts().systemLanguage = SystemLanguage::French;
    panel->Panel_RetryBtn();
    ASSERT_FALSE(rig.world.device().activities().empty());
    EXPECT_EQ(rig.world.device().activities().back().action, kActionPickWifiNetwork);
    rig.world.device().SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    // Longer than the 130 frames that the update loop mode needs, so a check running in this mode
    // would have removed the panel by now.
    rig.Step(200);
    EXPECT_TRUE(rig.panels->Panel) << "only a retry or the next scene change removes it";
    panel->Panel_RetryBtn();
    rig.Step(2);
    EXPECT_FALSE(rig.panels->Panel);
  }
  // On demand: only explicit calls.
  {
    AdsRig rig(json{{"network", {{"online", false}}}}, {}, V::OnDemand);
    rig.manager->InitAds();
    // InitAds is waiting for a connection all this time, and even that does not bring up the panel
    // in this mode.
    rig.Step(300);
    EXPECT_FALSE(rig.panels->Panel);
    rig.manager->ShowInternetPanel(true);
    EXPECT_TRUE(rig.panels->Panel);
  }
}

// The first report comes after about 180 frames although the device is offline from the start. The
// change after six seconds must be reported within 125 frames, two seconds and a small margin. Ten
// seconds of checks give just two reports, so an unchanged state is not repeated.
TEST(CheckInternetOverTime, ReportsOnlyChangesFirstAfterAboutThreeSeconds) {
  World world;
  world.device().SetInternetReachability(NetworkReachability::NotReachable);
  CheckInternetOverTime checker;
  std::vector<std::pair<int64_t, bool>> reports;
  checker.SetCallback([&](bool online) { reports.push_back({world.time().frameCount, online}); });
  for (int i = 0; i < 60 * 10; ++i) {
    world.Step(kStep);
    if (i == 60 * 6) world.device().SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    checker.CheckInternet(world);
  }
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NEAR(static_cast<double>(reports[0].first), 180, 3);
  EXPECT_FALSE(reports[0].second);
  EXPECT_TRUE(reports[1].second);
  EXPECT_LE(reports[1].first - 60 * 6, 125);
}

TEST(AdServicesSettings, ImpossibleSettingsAreRefusedWithFileAndPath) {
  struct Case {
    const char* json;
    // Only the start of the message, including the path to the faulty value, so the rest of the
    // wording can change without breaking the test.
    const char* expected;
  } cases[] = {
      {R"({"mediation": {"formats": {"interstitial": {"latencyFrames": -1}}}})", "$.mediation.formats.interstitial.latencyFrames: value -1 outside"},
      {R"({"mediation": {"formats": {"appOpen": {}}}})", "$.mediation.formats.appOpen: unknown format"},
      {R"({"secondNetwork": {"formats": {"rewarded": {"fill": 1.5}}}})", "$.secondNetwork.formats.rewarded.fill: value outside"},
      {R"({"secondNetwork": {"formats": {"banner": {"currency": "dollars"}}}})", "$.secondNetwork.formats.banner.currency: expected a three-letter"},
      {R"({"consent": {"outcome": "maybe"}})", "$.consent.outcome: expected one of"},
      {R"({"network": {"pattern": [{"frame": 10, "online": false}, {"frame": 5, "online": true}]}})", "$.network.pattern[1].frame: frames must increase"},
      {R"({"network": {"pattern": [{"frame": 10}]}})", "$.network.pattern[0]: needs both"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the settings are loaded.
    std::ofstream(dir.path() / "services.json") << c.json;
    SettingsProblems problems;
    LoadServicesSettings(dir.path() / "services.json", problems);
    std::string text;
    // All problems are joined into one text, so a case passes wherever its message stands in the
    // list.
    for (auto& p : problems) text += p.Text() + "\n";
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.json << "\n" << text;
    EXPECT_NE(text.find("services.json"), std::string::npos);
  }
}

}  // namespace
}  // namespace gobble
