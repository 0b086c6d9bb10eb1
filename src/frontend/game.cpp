/*
 * Starts, runs and shuts down the game around one World. Boot loads and checks the content, opens
 * the saved preferences, creates the services and registers the scenes, in that order because each
 * step uses the ones before it. Step then advances a frame and hands saves and analytics to the
 * background, so it needs a Boot that succeeded. Losing focus, quitting and destruction save
 * directly. CheckContent runs the same loaders without a World and reports what they find.
 */
#include "frontend/game.h"

#include <cstring>

#include "platform/audio/audio_output.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_audio_output.h"
#include "platform/log/file_log_sink.h"
#include "platform/log/log.h"
#include "platform/sdk/review_service.h"
#include "platform/prefs/file_prefs_store.h"
#include "platform/sdk/services.h"
#include "analytics/adjust_custom_events.h"
#include "analytics/analytics_manager.h"
#include "analytics/performance_handler.h"
#include "platform/device/device.h"
#include "platform/device/host_facts.h"
#include "player/fixed_touch_field.h"
#include "remote/firebase_remote.h"
#include "core/global_constant.h"
#include "ads/ads_manager.h"
#include "ads/ump_manager.h"

namespace gobble {

namespace {

constexpr const char* kPrefsFile = "prefs.json";
constexpr const char* kLogFile = "gobble.log";

// A running hash that xors in a byte and then multiplies, so the order of the input counts.
struct Fnv {
  uint64_t h = 1469598103934665603ULL;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ULL;
    }
  }
  void F(float f) {
    if (f == 0.0f) f = 0.0f;  // -0 and +0 hash alike
    uint32_t u;
    // Copies the bit pattern, so floats are compared exactly and not by rounded value.
    std::memcpy(&u, &f, 4);
    Bytes(&u, 4);
  }
  void S(const std::string& s) {
    Bytes(s.data(), s.size());
    // The closing zero byte keeps neighbouring strings apart: "ab" then "c" would otherwise hash
    // like "a" then "bc".
    Bytes("\0", 1);
  }
};

// Hashes an object, then its children in order. The closing "/" makes nesting count: a child B
// gives A B / /, a sibling B gives A / B /.
void HashObject(Fnv& f, const GameObject& go) {
  f.S(go.name);
  f.Bytes(go.activeSelf() ? "1" : "0", 1);
  const Transform& t = go.transform();
  Vec3 p = t.localPosition(), s = t.localScale();
  Quat q = t.localRotation();
  for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) f.F(v);
  for (Transform* c : t.children()) HashObject(f, c->gameObject());
  f.Bytes("/", 1);
}

// A stale template index (e.g. after a release with fewer levels) is repaired, the level number
// kept: progress is never thrown away.
void RepairStoredProgress(PrefsStore& prefs, const GameContent& content, const std::string& file) {
  int count = static_cast<int>(content.tuning.levels.size());
  int current = prefs.GetInt("CurrentLevel", 0);
  // A valid index is left alone, and with no templates there is nothing to repair it to.
  if (count == 0 || (current >= 0 && current < count)) return;
  int levelNo = prefs.GetInt(content.tuning.levelNumberKey, 0);
  // With 10 templates and a stored index of 12, level number 7 gives template 7, while level
  // number 25 gives minLevelToRepeatFrom. With a single template the fallback is 0.
  int repaired = levelNo >= 0 && levelNo < count ? levelNo : (count >= 2 ? content.tuning.minLevelToRepeatFrom : 0);
  Log::Warning(file + ": stored CurrentLevel " + std::to_string(current) + " is past the " + std::to_string(count) +
               " level templates; playing template " + std::to_string(repaired) + " instead");
  prefs.SetInt("CurrentLevel", repaired);
}

}  // namespace

// Files settings problems with the content problems, so Boot and CheckContent report both in one
// list.
ServicesSettings LoadServices(const GameOptions& options, ContentProblems& problems) {
  SettingsProblems found;
  ServicesSettings settings = LoadServicesSettings(ChooseServicesFile(options.dataDir, options.contentDir, options.servicesFile), found);
  for (auto& p : found) problems.Add(p.file, p.path, p.message);
  return settings;
}

// Members are initialised in the order the class declares them, so world_ must be declared before
// reviewService_, whose initialiser uses it.
Game::Game(const GameOptions& options)
    : options_(options), world_(std::make_unique<World>(options.seed)), reviewService_(std::make_unique<ReviewService>(*world_)) {
  ReviewServiceInstance::Instance = reviewService_.get();
}

Game::~Game() {
  if (world_) {
    Save();
    // The world holds a bare pointer to the output, so it is detached before the output is
    // destroyed.
    world_->audio().SetOutput(nullptr);
    audioOutput_.reset();
    world_.reset();  // before the services: a component may still call one as it goes
  }
  services_.reset();
  // Cleared only if it still points at this game's service; a Game made later may have put in its
  // own.
  if (ReviewServiceInstance::Instance == reviewService_.get()) ReviewServiceInstance::Instance = nullptr;
  FixedTouchField::ResetGlobals();
}

// Valid only once Boot has got as far as creating the store.
PrefsStore& Game::prefs() { return *filePrefs_; }

std::filesystem::path Game::PrefsFile() const { return filePrefs_ ? filePrefs_->FilePath() : std::filesystem::path(); }

std::string Game::SaveError() const { return filePrefs_ ? filePrefs_->SaveError() : std::string(); }

bool Game::Boot(std::ostream& err) {
  // These values are static and outlive a Game, so a second one in the same process would
  // otherwise start with leftovers.
  FixedTouchField::ResetGlobals();
  FirebaseRemote::ResetGlobals();
  GlobalConstant::ResetGlobals();
  AdsManager::ResetGlobals();
  UmpManager::ResetGlobals();
  // The log goes to the data folder from the start, so it also holds what went wrong while
  // loading; a folder that can't be made leaves only stderr (and the save reports it).
  std::error_code ec;
  std::filesystem::create_directories(options_.dataDir, ec);
  logFile_ = std::make_unique<FileLogSink>(options_.dataDir / kLogFile);
  // The kinds have to be registered before the content loader is handed the registry.
  RegisterTrackKinds(setup_.kinds);
  ContentProblems problems;
  setup_.content = LoadGameContent(options_.contentDir, setup_.kinds, problems, CheckedContentFingerprint());
  ServicesSettings servicesSettings = LoadServices(options_, problems);
  // Reports all the problems at once and stops before the preferences are opened, so a failed
  // start leaves the saved progress untouched.
  if (!problems.Empty()) {
    for (auto& p : problems.All()) err << p.Text() << "\n";
    err << "gobble: the content in " << options_.contentDir.string() << " has " << problems.Count()
        << " problem(s); not starting\n";
    return false;
  }
  std::filesystem::path prefsPath = options_.dataDir / kPrefsFile;
  filePrefs_ = std::make_unique<FilePrefsStore>(prefsPath);
  // Rules and urgent keys are set before Load, so they are in place when the stored values arrive.
  filePrefs_->SetRules(StoredValueRules(setup_.content.tuning));
  // A won level reaches the disk at once; coin ticks may wait for the write gap.
  filePrefs_->SetUrgentKeys({setup_.content.tuning.levelNumberKey, "BurgerStackLevel"});
  filePrefs_->Load();  // falls back to the backup or defaults, and says so in the log
  // Runs after Load and before the first scene, so nothing in the scene sees an index past the
  // templates.
  RepairStoredProgress(*filePrefs_, setup_.content, prefsPath.string());
  world_->SetPrefs(filePrefs_.get());
  services_ = std::make_unique<Services>(*world_, servicesSettings,
                                         ServicesOptions{options_.dataDir, options_.remoteConfig, options_.headless || options_.deterministicServices, options_.analytics, options_.network});
  setup_.services = services_.get();
  {
    SettingsProblems scratch;  // validated at load
    reviewService_->settings() = ReadReviewSettings(servicesSettings.Section("review", scratch));
  }
  setup_.ads = options_.ads;
  // Needs services_, since a headless run takes its device facts from there.
  ApplyDeviceFacts();
  AdjustCustomEvents::ResetState();
  AdjustCustomEvents::EventToken = services_->analyticsSettings().eventToken;
  AnalyticsManager::Culture = world_->device().numberFormat();
  PerformanceHandler::hasInitialized = false;

  setup_.materials = CreateGameMaterials(*world_);
  setup_.assets = CreateGameAssets(*world_, *filePrefs_, setup_.content.tuning);
  RegisterLevelTemplates(*world_, setup_);
  RegisterScenes(*world_, setup_);
  // Comes last, because the scene is built from the materials, assets and templates registered
  // above.
  world_->scenes().LoadSceneNow(0);
  return true;
}

void Game::SetAudioOutput(std::unique_ptr<AudioOutput> output) {
  // The world switches to the new output first; the assignment below then destroys the old one,
  // which nothing points at any more.
  world_->audio().SetOutput(output.get());
  audioOutput_ = std::move(output);
}

// Recording goes ahead even when the log file can't be opened; that is only logged as an error.
void Game::UseRecordingAudio(const std::string& why, LogLevel level) {
  auto out = std::make_unique<RecordingAudioOutput>();
  std::string where;
  if (!options_.audioLogFile.empty()) {
    if (out->OpenFile(options_.audioLogFile))
      where = " to " + options_.audioLogFile.string();
    else
      Log::Error("audio: cannot write " + options_.audioLogFile.string());
  }
  Log::Write(level, "audio: " + why + "; recording what plays" + where);
  SetAudioOutput(std::move(out));
}

void Game::Step(float dt) {
  // The world moves first, so the audio output is synced with the sounds of this same frame.
  world_->Step(dt);
  world_->audio().SyncOutput();
  // Read again each frame, so a changed choice takes effect without a restart. Only a stored value
  // of 1 allows uploads.
  services_->SetUploadAllowed(filePrefs_ && filePrefs_->GetInt("Privacy") == 1);
  services_->FlushAnalyticsInBackground();
  // Write-through, once per frame at most, on the store's writer thread: a durable save costs
  // a real disk milliseconds, a whole frame at worst.
  if (filePrefs_) filePrefs_->SaveInBackground();
  // The log has the reason; the player hears once that progress is not being kept.
  if (filePrefs_ && !saveToastShown_ && !filePrefs_->SaveError().empty()) {
    // Set before the notice and not cleared here, so a lasting save error doesn't bring it up
    // every frame.
    saveToastShown_ = true;
    world_->device().ShowNotice("Progress can't be saved", ToastLength::Long);
  }
  if (logFile_) logFile_->Flush();
}

void Game::WaitForSaves() {
  if (filePrefs_) filePrefs_->WaitForWriter();
}

void Game::Save() {
  // Waits for the writer, then writes what is still dirty.
  if (filePrefs_) filePrefs_->Save();
}

void Game::NotifyFocus(bool focused) {
  world_->NotifyApplicationFocus(focused);
  world_->NotifyApplicationPause(!focused);
  // Losing focus uses the direct Save and flush, not the background ones that Step uses.
  if (!focused) {
    Save();
    if (services_) services_->FlushAnalytics();
  }
}

void Game::NotifyQuit() {
  // Components hear of the quit first, so what they store in response is still saved.
  world_->NotifyApplicationQuit();
  Save();
  if (services_) services_->FlushAnalytics();
}

void Game::ApplyDeviceFacts() {
  // A reference, so both branches below change the device's own facts.
  DeviceFacts& f = world_->device().facts();
  if (options_.headless) {
    // A headless run is the same machine everywhere: the services settings say what it is.
    const DeviceSettings& d = services_->deviceSettings();
    f.systemMemorySize = d.systemMemorySize;
    f.processorFrequency = d.processorFrequency;
    f.processorCount = d.processorCount;
    f.batteryLevel = static_cast<float>(d.batteryLevel);
    f.batteryStatus = d.charging ? BatteryStatus::Charging : BatteryStatus::Discharging;
  } else {
    ReadHostFacts(f);
  }
}

// Combines the object tree with the stored preferences. Equal hashes need the same visiting order
// as well as the same values, so reordering siblings changes the result.
uint64_t Game::StateHash() const {
  Fnv f;
  for (GameObject* root : world_->Roots()) HashObject(f, *root);
  if (filePrefs_)
    filePrefs_->ForEach([&](const std::string& key, const PrefValue& v) {
      f.S(key);
      std::visit(
          [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int>) {
              // The letter marks the type, so an int and a float with the same bytes hash
              // differently.
              f.Bytes("i", 1);
              f.Bytes(&x, sizeof x);
            } else if constexpr (std::is_same_v<T, float>) {
              f.Bytes("f", 1);
              f.F(x);
            } else {
              f.Bytes("s", 1);
              f.S(x);
            }
          },
          v);
    });
  return f.h;
}

// Prints the problems and returns their number, so zero means none were found. Stored progress is
// checked only if a preferences file exists.
size_t CheckContent(const GameOptions& options, std::ostream& out) {
  TrackKindRegistry kinds;
  RegisterTrackKinds(kinds);
  ContentProblems problems;
  GameContent content = LoadGameContent(options.contentDir, kinds, problems);
  LoadServices(options, problems);
  std::filesystem::path prefsPath = options.dataDir / kPrefsFile;
  std::error_code ec;
  if (std::filesystem::exists(prefsPath, ec)) {
    FilePrefsStore prefs(prefsPath);
    prefs.SetRules(StoredValueRules(content.tuning));
    prefs.Load();
    CheckStoredProgress(content, prefs, prefsPath.string(), problems);
  }
  for (auto& p : problems.All()) out << p.Text() << "\n";
  return problems.Count();
}

}  // namespace gobble
