#pragma once
// The connectivity gate: a blocking no-internet panel while the device is offline, with a
// retry button and a way to the Wi-Fi settings.
#include <string>

#include "platform/engine/component.h"

namespace gobble {

class GameObject;
class Scene;

// Decides when the panel is made or removed.
class InternetPanelManager : public Component {
  GOBBLE_COMPONENT(InternetPanelManager)
 public:
  enum class PopupStatus { OnDemand = 0, OnUpdateLoop = 1, OnSceneChange = 2 };

  PopupStatus Visibility = PopupStatus::OnSceneChange;
  std::string resourcePath = "Prefabs/InternetPanel";
  GameObject* Panel = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void Initialize();
  // Removes the panel when online (true), makes it when offline (false).
  void Hide(bool internetStatus);
  void ActiveSceneChanged(Scene* previous, Scene* next);

 private:
  int sceneChangedId_ = 0;
};

// The panel itself: pauses and mutes the game behind it, hides the banners, retries.
class NoInternetPanel : public Component {
  GOBBLE_COMPONENT(NoInternetPanel)
 public:
  bool PauseTimeScale = true;
  bool MuteAudioListner = true;

  void Start() override;
  void OnDestroy() override;
  void Panel_RetryBtn();
  void PauseBackground(bool value);
  void ShowToast();
  void OpenWifiSettings();
};

// An always-present alternative: switches its panel on while offline.
class InternetPanel : public Component {
  GOBBLE_COMPONENT(InternetPanel)
 public:
  GameObject* internetPanel = nullptr;

  void RemapReferences(const CloneMap& map) override;
  void Awake() override;
  void Update() override;
  void OnOkInternetConnectionPanel();
};

}  // namespace gobble
