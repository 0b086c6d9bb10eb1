#pragma once
// The hunger screen at the level's end: claim the unlocked face (rewarded) or go on, and the
// level-end pop-up queue that may show one more screen before the next level.
#include <vector>

#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "screens/hunger_view.h"

namespace gobble {

// Sits on the screen's root: hiding the screen also stops its listening until it shows again.
class HungerUiHandler : public Component, public IHungerView {
  GOBBLE_COMPONENT(HungerUiHandler)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  std::vector<Object*> _poppables;  // IPopable, in the order they are offered; empty entries skipped
  GameObject* _bgPanel = nullptr;
  GameObject* _extraButton = nullptr;
  GameObject* _claimButton = nullptr;
  GameObject* _continueButton = nullptr;
  GameObject* _rays = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  // IHungerView.
  void Bg() override { Show(_bgPanel, true); }
  void Claim() override { Show(_claimButton, true); }
  void Activate() override { gameObject().SetActive(true); }
  void Extra(bool activate) override { Show(_extraButton, activate); }
  void Continue(bool activate) override { Show(_continueButton, activate); }
  bool IsPoppableAvailable() override;

  // Buttons.
  void ClaimReward();
  void NextLevel();

  void OnFaceUnlocked(FaceUnlockedSignal) { Show(_rays, true); }
  void OnLevelRefresh(LevelRefreshSignal) { Hide(); }

 private:
  static void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
  }
  void Hide();
  // Ends the level: the next one is built.
  static void FireRefreshSignal(ISignalFireable* fire);

  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  std::vector<Ref<Object>> _queue;  // a pop-up that removed itself reads as empty
};

}  // namespace gobble
