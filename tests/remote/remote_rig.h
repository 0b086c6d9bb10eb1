/*
 * Builds a world and its services from a JSON section and optional served values, then lets a test
 * add the settings store and the start-up and step time at 60 frames a second. The remote defaults
 * and global constants are shared by the whole process, so they are reset before and after each
 * rig, and two rigs must not live at once. Results are read from the components, those statics and
 * the captured log.
 */
#pragma once
// A world with the run's services in test mode, the remote settings store and the start-up,
// as the start-up scene makes them.
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "analytics/adjust_custom_events.h"
#include "core/global_constant.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/sdk/app_analytics.h"
#include "platform/sdk/http_get.h"
#include "platform/sdk/local_remote_config.h"
#include "platform/sdk/services.h"
#include "remote/custom_remote_settings.h"
#include "remote/firebase_remote.h"
#include "remote/firebasecall.h"
#include "support/temp_dir.h"

namespace gobble::remote_test {

struct StoreValues {
  bool endingMinigames = false;
  bool inAppReview = true;
  bool stopOnNoInput = true;
  int levelEndInterstitial = 0;
  float interstitialDelay = 30.0f;
  std::string endingMinigamesKey = "ending_minigames";
};

struct RemoteRig {
  // `section` is the "remoteConfig" section of the services settings; `served`, when not
  // empty, is written to DATA/remote_config.json.
  explicit RemoteRig(nlohmann::json section = nlohmann::json::object(), const std::string& served = "", std::string valuesFlag = "") {
    FirebaseRemote::ResetGlobals();
    GlobalConstant::ResetGlobals();
    AdjustCustomEvents::MinigameRemoteValue = false;
    if (!served.empty()) std::ofstream(dir.path() / kRemoteConfigFileName) << served;
    nlohmann::json doc = {{"remoteConfig", section}};
    SettingsProblems problems;
    // The section goes through a file and the settings loader, so a mistake in a test's JSON
    // throws below instead of passing unnoticed.
    std::ofstream(dir.path() / "services.json") << doc.dump();
    ServicesSettings settings = LoadServicesSettings(dir.path() / "services.json", problems);
    if (!problems.empty()) throw std::runtime_error(problems.front().Text());
    ServicesOptions options;
    options.dataDir = dir.path();
    options.remoteConfigValues = std::move(valuesFlag);
    services = std::make_unique<Services>(*world, settings, options);
  }
  ~RemoteRig() {
    // The world must go before the services. Left to member order it would go after them, as
    // members are destroyed in reverse. The statics are reset last, once no component is left to
    // touch them.
    world.reset();
    FirebaseRemote::ResetGlobals();
    GlobalConstant::ResetGlobals();
  }

  CustomRemoteSettings* AddStore(const StoreValues& v = {}) { return AddStoreRef(v).Get(); }
  // The store as a reference that reads as none once its object is gone.
  Ref<CustomRemoteSettings> AddStoreRef(const StoreValues& v = {}) {
    W().BeginBatch();
    GameObject* go = W().CreateGameObject("Remote Settings");
    auto* s = go->AddComponent<CustomRemoteSettings>();
    s->_endingMinigames = {v.endingMinigamesKey, v.endingMinigames};
    s->_inAppReview = {"in_app_review", v.inAppReview};
    s->_stopOnNoInput = {"stop_on_no_input", v.stopOnNoInput};
    s->_levelEndInterstitial = {"level_end_interstitial", v.levelEndInterstitial};
    s->_interstitialDelay = {"interstitial_delay", v.interstitialDelay};
    // Taken before the batch ends, because a second store does not survive and the caller needs a
    // reference that can show that.
    Ref<CustomRemoteSettings> ref(s);
    W().EndBatch();
    return ref;
  }
  firebasecall* AddStartup() {
    W().BeginBatch();
    auto* f = W().CreateGameObject("Firebase")->AddComponent<firebasecall>();
    W().EndBatch();
    return f;
  }
  void Frames(int n) { W().Step(1.0f / 60.0f, n); }
  // Steps until `done` or `limit` frames; the frame it became true, or -1.
  template <class F>
  int64_t StepUntil(F done, int limit = 400) {
    // The condition is tested before each step, so one that already holds costs no frame; the
    // check after the loop covers the last step.
    for (int i = 0; i < limit; ++i) {
      if (done()) return W().time().frameCount;
      Frames(1);
    }
    return done() ? W().time().frameCount : -1;
  }
  World& W() { return *world; }
  bool Logged(LogLevel level, const std::string& part) const {
    for (auto& e : log.Entries())
      if (e.level == level && e.message.find(part) != std::string::npos) return true;
    return false;
  }
  LocalAppAnalytics& analytics() { return services->appAnalytics(); }

  testing::TempDir dir;
  std::unique_ptr<World> world = std::make_unique<World>();
  std::unique_ptr<Services> services;
  // Built before the constructor's body runs, so it is already there when the services are
  // created.
  CaptureSink log;
};

}  // namespace gobble::remote_test
