#pragma once
// What the local ad and consent SDKs show, drawn in the game's window: a full-screen test ad
// (labelled as one, with its network, format and placement, a countdown and a close button
// once closing is allowed), the test banner strip, the consent form as a modal dialog, and the
// platform toasts. A rewarded ad closed before its countdown ends earns nothing.
#include <map>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/sdk/sdk_screens.h"

namespace gobble {

class Button;
class GameObject;
class Text;

class TestAdScreens : public Component, public ISdkScreens {
  GOBBLE_COMPONENT(TestAdScreens)
 public:
  // Scene data.
  GameObject* _adPanel = nullptr;
  Text* _adTitle = nullptr;
  Text* _adDetail = nullptr;
  Text* _adCountdown = nullptr;
  Button* _adClose = nullptr;
  GameObject* _banner = nullptr;
  Text* _bannerText = nullptr;
  GameObject* _consentPanel = nullptr;
  GameObject* _toast = nullptr;
  Text* _toastText = nullptr;
  float _skipAfterSeconds = 1;  // a rewarded ad can be closed (without its reward) after this

  void RemapReferences(const CloneMap& map) override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void ShowFullScreenAd(TestAdShow show) override;
  void SetBanner(const std::string& network, const std::string& size, bool visible) override;
  void ShowConsentForm(ConsentFormShow show) override;

  // Bound to the buttons.
  void CloseAd();
  void AcceptConsent() { AnswerConsent(true); }
  void DeclineConsent() { AnswerConsent(false); }

  // What the scripted viewer of the ad on screen does (the autopilot reads it, as a person
  // would have made up their mind).
  bool ViewerWatches() const { return _show && _show->viewerWatches; }
  bool AdShowing() const { return _show.has_value(); }
  bool ConsentShowing() const { return _consent.has_value(); }
  bool ViewerAccepts() const { return _consent && _consent->viewerAccepts; }

 private:
  void AnswerConsent(bool accepted);
  void Refresh();
  std::optional<TestAdShow> _show;
  std::optional<ConsentFormShow> _consent;
  double _elapsed = 0;
  std::map<std::string, std::string> _banners;  // network -> size, while visible
  size_t _toastsSeen = 0;
  double _toastLeft = 0;
};

}  // namespace gobble
