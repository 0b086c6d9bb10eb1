#pragma once
// The start-up scene's splash: asks once for the privacy policy, starts the ad networks,
// fills the loading bar and lets the game scene replace the start-up scene.
#include <memory>

#include "platform/engine/component.h"
#include "platform/routine/routine.h"

namespace gobble {

class Slider;
class AsyncOperation;

class Splash : public Component {
  GOBBLE_COMPONENT(Splash)
 public:
  static constexpr const char* PREFS_KEY = "Privacy";

  // Scene data.
  GameObject* _policyPanel = nullptr;
  Slider* _loadingBar = nullptr;
  float _loadingDuration = 1.0f;

  void Awake() override;
  void Start() override;

  bool PrivacyPolicyAccepted() const;
  void SetPrivacyPolicyAccepted(bool accepted);
  void AcceptPrivacyPolicy() { SetPrivacyPolicyAccepted(true); }
  void RemapReferences(const CloneMap& map) override;

 private:
  Routine StartUp();
  std::shared_ptr<AsyncOperation> _sceneLoader;
};

// Opens the privacy-policy address held by the ads manager, when there is one.
class PrivacyPolicy : public Component {
  GOBBLE_COMPONENT(PrivacyPolicy)
 public:
  void OpenPp();
};

// Reloads the active scene by its name.
class SceneUtils : public Component {
  GOBBLE_COMPONENT(SceneUtils)
 public:
  void Restart();
};

}  // namespace gobble
