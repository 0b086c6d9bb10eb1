#pragma once
// The remote settings store and the services' start-up, made in the start-up scene; both
// survive the switch to the game scene.
#include <string>

#include "scenes/content_sections.h"

namespace gobble {

class World;
class GameObject;
struct GameSetup;

// Keys and defaults of the five remote settings (content/remote.json).
struct RemoteTuning {
  struct Bool {
    std::string key;
    bool value = false;
  };
  Bool endingMinigames{"ending_minigames", true};
  Bool inAppReview{"in_app_review", true};
  Bool stopOnNoInput{"stop_on_no_input", true};
  std::string levelEndInterstitialKey = "level_end_interstitial";
  int levelEndInterstitial = 0;
  std::string interstitialDelayKey = "interstitial_delay";
  float interstitialDelay = 30.0f;
};

RemoteTuning ReadRemoteTuning(const ContentReader& r);
ContentSection RemoteContentSection();

// Adds "Remote Settings" (CustomRemoteSettings) and "Firebase" (firebasecall) to the scene
// being built, and points the readers that take the store through a hook at it.
void BuildRemotePart(World& world, const GameSetup& setup);

namespace remote_names {
inline constexpr const char* kRemoteSettings = "Remote Settings";
inline constexpr const char* kStartup = "Firebase";
}  // namespace remote_names

}  // namespace gobble
