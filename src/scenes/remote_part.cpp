/*
 * Reads the keys and defaults of the remote settings, checks that the keys don't clash, and builds
 * the two objects that use them. One holds the settings store, filled from the tuning, and the
 * other runs the services' start-up; they are made in that order. A hook on the input observer
 * then lets the player's code ask for one setting without holding the store.
 */
#include "scenes/remote_part.h"

#include <set>

#include "platform/engine/world.h"
#include "player/input_observer.h"
#include "remote/custom_remote_settings.h"
#include "remote/firebasecall.h"
#include "scenes/game_setup.h"

namespace gobble {

namespace {
constexpr const char* kFile = "remote.json";
// Registered by the start-up without replacement: a setting may not take one of them.
constexpr const char* kStartupKeys[] = {"ShowAppOpen", "BannerStartLevel", "IsAdmobBannerPriority", "InterStartLevel", "extraSlotRewStartLvl"};
}  // namespace

RemoteTuning ReadRemoteTuning(const ContentReader& r) {
  RemoteTuning t;
  r.OnlyKeys({"comment", "EndingMinigames", "InAppReview", "StopOnNoInput", "LevelEndInterstitial", "InterstitialDelay"});
  // Also checks the section's allowed keys, so each section passes through here once. In the
  // braced lists below it runs before the default is read, as their items are evaluated left to
  // right.
  auto key = [&](const ContentReader& s, const std::string& fallback) {
    s.OnlyKeys({"key", "default", "comment"});
    std::string k = s.String("key", fallback);
    if (k.empty()) s.Problem("key", "must not be empty");
    return k;
  };
  ContentReader em = r.Object("EndingMinigames");
  t.endingMinigames = {key(em, t.endingMinigames.key), em.Bool("default", t.endingMinigames.value)};
  ContentReader ir = r.Object("InAppReview");
  t.inAppReview = {key(ir, t.inAppReview.key), ir.Bool("default", t.inAppReview.value)};
  ContentReader so = r.Object("StopOnNoInput");
  t.stopOnNoInput = {key(so, t.stopOnNoInput.key), so.Bool("default", t.stopOnNoInput.value)};
  ContentReader li = r.Object("LevelEndInterstitial");
  t.levelEndInterstitialKey = key(li, t.levelEndInterstitialKey);
  // Any whole number is accepted here, while the delay below is held between 0 and 3600.
  t.levelEndInterstitial = li.Int("default", t.levelEndInterstitial);
  ContentReader id = r.Object("InterstitialDelay");
  t.interstitialDelayKey = key(id, t.interstitialDelayKey);
  t.interstitialDelay = id.Float("default", t.interstitialDelay, 0.0f, 3600.0f);

  // Pairs each key with its section's name, so that a report can point at the right place, such as
  // "InAppReview.key".
  const std::pair<const char*, std::string> keys[] = {{"EndingMinigames", t.endingMinigames.key},
                                                      {"InAppReview", t.inAppReview.key},
                                                      {"StopOnNoInput", t.stopOnNoInput.key},
                                                      {"LevelEndInterstitial", t.levelEndInterstitialKey},
                                                      {"InterstitialDelay", t.interstitialDelayKey}};
  std::set<std::string> seen;
  for (const auto& [setting, k] : keys) {
    for (const char* reserved : kStartupKeys)
      if (k == reserved) r.Problem(std::string(setting) + ".key", "\"" + k + "\" is a start-up key; the keys must differ");
    // The insert fails for a key already seen, so the later setting is reported. If InAppReview
    // took "ending_minigames", the report would name InAppReview, as EndingMinigames comes first
    // in the list.
    if (!seen.insert(k).second) r.Problem(std::string(setting) + ".key", "\"" + k + "\" is used by another setting");
  }
  return t;
}

// Runs the reader for its reports alone; the tuning is thrown away.
ContentSection RemoteContentSection() {
  return {kFile, [](const ContentReader& r) { ReadRemoteTuning(r); }};
}

void BuildRemotePart(World& w, const GameSetup& setup) {
  // Problems found in this read are dropped along with it.
  ContentProblems scratch;
  RemoteTuning t = ReadRemoteTuning(SectionReader(setup.content, kFile, scratch));

  GameObject* store = w.CreateGameObject(remote_names::kRemoteSettings);
  auto* settings = store->AddComponent<CustomRemoteSettings>();
  settings->_endingMinigames = {t.endingMinigames.key, t.endingMinigames.value};
  settings->_inAppReview = {t.inAppReview.key, t.inAppReview.value};
  settings->_stopOnNoInput = {t.stopOnNoInput.key, t.stopOnNoInput.value};
  settings->_levelEndInterstitial = {t.levelEndInterstitialKey, t.levelEndInterstitial};
  settings->_interstitialDelay = {t.interstitialDelayKey, t.interstitialDelay};

  // Made after the store: the store registers its defaults on its first frame, before the
  // start-up hands the defaults over (that waits for the dependency check).
  w.CreateGameObject(remote_names::kStartup)->AddComponent<firebasecall>();

  // The store is looked up at each call and not captured, so the hook holds no pointer that could
  // go stale. Without a store it returns no value, which the caller can tell apart from false.
  InputObserver::StopOnNoInput = []() -> std::optional<bool> {
    CustomRemoteSettings* s = CustomRemoteSettings::Instance;
    if (!s) return std::nullopt;
    return s->StopOnNoInput().Value;
  };
}

}  // namespace gobble
