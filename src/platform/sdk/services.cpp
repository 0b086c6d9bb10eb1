/*
 * Builds a run's service objects from their settings sections, publishes the services through
 * static instance pointers, and takes those back on destruction. The constructor makes remote
 * config and app analytics first, then the journals, then the services that write to those
 * journals, then the ad side. In upload mode each journal also gets a sink that hands its lines to
 * one shared outbox. Both flush calls go over the same three journals, and the destructor flushes
 * before it clears a pointer.
 */
#include "platform/sdk/services.h"

#include "platform/engine/world.h"
#include "platform/sdk/analytics_journal.h"
#include "platform/sdk/analytics_outbox.h"
#include "platform/log/log.h"
#include "platform/sdk/app_analytics.h"
#include "platform/sdk/local_analytics.h"
#include "platform/sdk/local_remote_config.h"
#include "platform/device/device.h"
#include "platform/prefs/file_prefs_store.h"
#include "platform/sdk/local_ad_networks.h"
#include "platform/sdk/local_consent.h"

namespace gobble {

Services::Services(World& world, const ServicesSettings& settings, ServicesOptions options) : queue_(world) {
  queue_.SetDeterministic(options.deterministic);
  // Reading needs somewhere to put problems, but this list is dropped at the end; a bad value
  // simply arrives as its fallback.
  SettingsProblems scratch;
  RemoteConfigSettings remote = ReadRemoteConfigSettings(settings.Section("remoteConfig", scratch));
  remoteConfig_ = std::make_unique<LocalRemoteConfig>(queue_, remote, options.dataDir, options.remoteConfigValues);
  // App analytics has no section of its own here: its dependency values come from the remote
  // config section.
  appAnalytics_ = std::make_unique<LocalAppAnalytics>(queue_, static_cast<DependencyStatus>(remote.dependencyStatus),
                                                      remote.dependencyCheckFrames);
  RemoteConfigInstance::Instance = remoteConfig_.get();
  AppAnalyticsInstance::Instance = appAnalytics_.get();

  analytics_ = ReadAnalyticsSettings(settings.Section("analytics", scratch));
  // Applied to the stored settings before the mode is first tested, so analyticsSettings() reports
  // the same mode that the branches below act on.
  if (!options.analyticsMode.empty()) analytics_.mode = options.analyticsMode;
  device_ = ReadDeviceSettings(settings.Section("device", scratch));
  // Off keeps the lines in memory only; files and upload write DATA/analytics/<service>.jsonl.
  const bool files = analytics_.mode != "off" && !options.dataDir.empty();
  // One thread makes and appends to the three files, so no frame waits on the disk.
  if (files) journalWriter_ = std::make_unique<JournalWriter>();
  auto journal = [&](const char* name) {
    // Without files the path is empty and the writer pointer is null, because journalWriter_ was
    // not made.
    return std::make_unique<AnalyticsJournal>(files ? options.dataDir / "analytics" / (std::string(name) + ".jsonl") : std::filesystem::path(),
                                              journalWriter_.get());
  };
  appJournal_ = journal("app_analytics");
  attributionJournal_ = journal("attribution");
  secondJournal_ = journal("second_analytics");
  // The clock keeps a plain pointer to the world, so the world must outlive the two services that
  // are given it.
  World* w = &world;
  FrameClock frame = [w] { return w->time().frameCount; };
  appAnalytics_->SetJournal(appJournal_.get());
  attribution_ = std::make_unique<LocalAttribution>(*attributionJournal_, frame);
  secondAnalytics_ = std::make_unique<LocalSecondAnalytics>(*secondJournal_, frame);
  AttributionInstance::Instance = attribution_.get();
  SecondAnalyticsInstance::Instance = secondAnalytics_.get();
  MakeAdServices(world, settings, options);
  if (analytics_.mode == "upload") {
    OutboxSettings o;
    std::string why;
    // Upload needs a collector address, one that parses, and a data folder to hold the outbox
    // database. An empty address ends the test before the parser runs. When a condition fails,
    // outbox_ stays null, and outbox() then returns null.
    if (analytics_.collector.empty() || !ParseHttpAddress(analytics_.collector, o.collector, why) || options.dataDir.empty()) {
      Log::Warning("analytics upload: no collector address in the services settings; writing files only");
    } else {
      o.batch = analytics_.uploadBatch;
      o.retryMilliseconds = analytics_.retryMilliseconds;
      o.timeoutMilliseconds = analytics_.httpTimeoutMilliseconds;
      outbox_ = std::make_unique<AnalyticsOutbox>(options.dataDir / "analytics" / "outbox.sqlite", o);
      AnalyticsOutbox* box = outbox_.get();
      // The sinks hold a bare pointer to the outbox, so outbox_ must not be replaced or reset
      // while the journals can still deliver lines.
      appJournal_->SetSink([box](const std::vector<std::string>& l) { box->Add("app_analytics", l); });
      attributionJournal_->SetSink([box](const std::vector<std::string>& l) { box->Add("attribution", l); });
      secondJournal_->SetSink([box](const std::vector<std::string>& l) { box->Add("second_analytics", l); });
    }
  }
}

// The preferences store comes first because the consent service takes a reference to it. A file
// store is also loaded before that, so values saved by an earlier run are there when consent is
// made.
void Services::MakeAdServices(World& world, const ServicesSettings& settings, const ServicesOptions& options) {
  SettingsProblems scratch;
  if (options.dataDir.empty()) {
    appPrefs_ = std::make_unique<MemoryPrefsStore>();
  } else {
    auto file = std::make_unique<FilePrefsStore>(options.dataDir / "app_prefs.json");
    file->Load();
    appPrefs_ = std::move(file);
  }
  ApplicationPreferencesInstance::Instance = appPrefs_.get();
  const uint64_t seed = world.random().seed();
  mediation_ = std::make_unique<LocalMediation>(queue_, ReadMediationSettings(settings.Section("mediation", scratch)), seed);
  secondNetwork_ = std::make_unique<LocalSecondNetwork>(queue_, ReadSecondNetworkSettings(settings.Section("secondNetwork", scratch)), seed);
  consent_ = std::make_unique<LocalConsent>(queue_, ReadConsentSettings(settings.Section("consent", scratch)), *appPrefs_);
  MediationSdkInstance::Instance = mediation_.get();
  SecondNetworkSdkInstance::Instance = secondNetwork_.get();
  ConsentSdkInstance::Instance = consent_.get();

  // Reachability: online or not at start, then the scripted changes by frame.
  connectivity_ = ReadConnectivitySettings(settings.Section("network", scratch));
  // The option replaces the starting state alone; text other than these two words leaves the
  // setting as it was. The scripted changes below still apply, so a run started with "offline"
  // goes online if the pattern says so at a later frame.
  if (options.network == "online") connectivity_.online = true;
  if (options.network == "offline") connectivity_.online = false;
  auto state = [](bool online) { return online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable; };
  world.device().SetInternetReachability(state(connectivity_.online));
  for (const ConnectivityChange& c : connectivity_.pattern) world.device().ScheduleInternetReachability(c.frame, state(c.online));
}

// Has no effect without an outbox, so callers need not check the analytics mode first.
void Services::SetUploadAllowed(bool allowed) {
  if (outbox_) outbox_->SetAllowed(allowed);
}

void Services::FlushAnalyticsInBackground() {
  appJournal_->FlushInBackground();
  attributionJournal_->FlushInBackground();
  secondJournal_->FlushInBackground();
}

void Services::FlushAnalytics() {
  appJournal_->Flush();
  attributionJournal_->Flush();
  secondJournal_->Flush();
}

Services::~Services() {
  // Must come before the members are destroyed: the lines still waiting need the journals, the
  // writer thread and, in upload mode, the outbox behind the sinks.
  FlushAnalytics();
  // Each pointer is cleared only if it still refers to this object's service. If a second Services
  // was made meanwhile, its instances have taken over and stay registered when the older one goes.
  if (MediationSdkInstance::Instance == mediation_.get()) MediationSdkInstance::Instance = nullptr;
  if (SecondNetworkSdkInstance::Instance == secondNetwork_.get()) SecondNetworkSdkInstance::Instance = nullptr;
  if (ConsentSdkInstance::Instance == consent_.get()) ConsentSdkInstance::Instance = nullptr;
  if (ApplicationPreferencesInstance::Instance == appPrefs_.get()) ApplicationPreferencesInstance::Instance = nullptr;
  if (AttributionInstance::Instance == attribution_.get()) AttributionInstance::Instance = nullptr;
  if (SecondAnalyticsInstance::Instance == secondAnalytics_.get()) SecondAnalyticsInstance::Instance = nullptr;
  if (RemoteConfigInstance::Instance == remoteConfig_.get()) RemoteConfigInstance::Instance = nullptr;
  if (AppAnalyticsInstance::Instance == appAnalytics_.get()) AppAnalyticsInstance::Instance = nullptr;
}

}  // namespace gobble
