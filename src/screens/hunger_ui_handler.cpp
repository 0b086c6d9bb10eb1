/*
 * Runs the end-of-level screen and the way out of it. Both buttons announce the next level and
 * then offer the pop-up queue. A pop-up that accepts receives the closing signals as a callback,
 * and the screen hides itself; if none accepts, the handler arranges those signals itself. The bus
 * pointer is captured by value throughout, so the callbacks do not rely on the screen still being
 * there.
 */
#include "screens/hunger_ui_handler.h"

#include "ads/ad_placements.h"
#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "screens/popable.h"

namespace gobble {

void HungerUiHandler::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  // Rebuilt from empty, so the queue holds one entry per listed pop-up, in the same order.
  _queue.clear();
  for (Object* p : _poppables) {
    Cast<IPopable>(p);  // a wrong entry fails on creation, not at the level's end
    _queue.emplace_back(p);
  }
}

void HungerUiHandler::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&HungerUiHandler::OnFaceUnlocked>(this));
  _signalObservable->Subscribe(BindSignal<&HungerUiHandler::OnLevelRefresh>(this));
}

void HungerUiHandler::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&HungerUiHandler::OnFaceUnlocked>(this));
  _signalObservable->Unsubscribe(BindSignal<&HungerUiHandler::OnLevelRefresh>(this));
}

void HungerUiHandler::RemapReferences(const CloneMap& map) {
  _bgPanel = map.Map(_bgPanel);
  _extraButton = map.Map(_extraButton);
  _claimButton = map.Map(_claimButton);
  _continueButton = map.Map(_continueButton);
  _rays = map.Map(_rays);
  for (auto& p : _poppables) p = map.Map(p);
}

void HungerUiHandler::Hide() {
  Show(_rays, false);
  Show(_bgPanel, false);
  Show(_extraButton, false);
  Show(_claimButton, false);
  Show(_continueButton, false);
  // The pieces are switched off one by one as well as the root, so that Activate later opens a
  // bare screen on which each piece waits for its own call.
  gameObject().SetActive(false);
}

void HungerUiHandler::FireRefreshSignal(ISignalFireable* fire) {
  // The end of the old level is announced before the refresh.
  fire->Fire(LevelEndSignal());
  fire->Fire(LevelRefreshSignal());
}

bool HungerUiHandler::IsPoppableAvailable() {
  ISignalFireable* fire = _signalFireable;
  for (const Ref<Object>& p : _queue) {
    auto* popable = Cast<IPopable>(p);
    if (!popable) continue;
    // The first pop-up to accept ends the search, and the later ones are not asked. The callback
    // it receives ends the level when run.
    if (popable->TryPop([fire] { FireRefreshSignal(fire); })) {
      fire->Fire(FaceDisableSignal());
      Hide();
      return true;
    }
  }
  return false;
}

void HungerUiHandler::ClaimReward() {
  // The reward callback may run after this screen is destroyed, so it holds a Ref. If the screen
  // is gone, the refresh is fired directly and the game still moves on.
  Ref<HungerUiHandler> self(this);
  ISignalFireable* fire = _signalFireable;
  fire->Fire(RewardedSignal(placements::kClaimedHead, [self, fire] {
    fire->Fire(LevelNextSignal());
    HungerUiHandler* h = self.Get();
    if (!h || !h->IsPoppableAvailable()) FireRefreshSignal(fire);
  }));
}

void HungerUiHandler::NextLevel() {
  ISignalFireable* fire = _signalFireable;
  fire->Fire(LevelMilestoneSignal(3, nullptr));
  fire->Fire(LevelNextSignal());
  // When a pop-up has shown, the refresh is left to its callback; firing it here too would end the
  // level twice.
  if (!IsPoppableAvailable()) fire->Fire(LevelMilestoneSignal(0, [fire] { FireRefreshSignal(fire); }));
}

}  // namespace gobble
