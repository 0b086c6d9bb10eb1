/*
 * Runs the minigame screen from the offer to the backdrop behind a running game. Init opens the
 * screen and blocks touches, PostInit animates a copy of the unlocked card and stores its action,
 * and PlayMinigame runs that action and resets. Bus signals either reset the screen or strip it
 * down to a backdrop. A second, small component calls Init when the minigame signal arrives.
 */
#include "screens/minigame_ui_handler.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"

namespace gobble {

void MinigameUiHandler::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _populator = Cast<IMinigameButtonPopulator>(_buttonPopulator);
}

void MinigameUiHandler::OnEnable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Subscribe(BindSignal<&MinigameUiHandler::OnCannon>(this));
  b->Subscribe(BindSignal<&MinigameUiHandler::OnStack>(this));
  b->Subscribe(BindSignal<&MinigameUiHandler::OnCatch>(this));
  b->Subscribe(BindSignal<&MinigameUiHandler::OnMukbang>(this));
  b->Subscribe(BindSignal<&MinigameUiHandler::OnLevelRefresh>(this));
}

void MinigameUiHandler::OnDisable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Unsubscribe(BindSignal<&MinigameUiHandler::OnCannon>(this));
  b->Unsubscribe(BindSignal<&MinigameUiHandler::OnStack>(this));
  b->Unsubscribe(BindSignal<&MinigameUiHandler::OnCatch>(this));
  b->Unsubscribe(BindSignal<&MinigameUiHandler::OnMukbang>(this));
  b->Unsubscribe(BindSignal<&MinigameUiHandler::OnLevelRefresh>(this));
}

void MinigameUiHandler::RemapReferences(const CloneMap& map) {
  _screen = map.Map(_screen);
  _minigamePanel = map.Map(_minigamePanel);
  _clickStopper = map.Map(_clickStopper);
  _phase1 = map.Map(_phase1);
  _phase2 = map.Map(_phase2);
  _phase2Text = map.Map(_phase2Text);
  _contentPanel = map.Map(_contentPanel);
}

void MinigameUiHandler::ShowScreen(bool on) {
  if (_screen) _screen->SetActive(on);
}

// Affects only the graphic on the screen root itself; graphics on its children keep their own
// raycast setting.
void MinigameUiHandler::LetTouchesThrough(bool through) {
  if (!_screen) return;
  if (auto* backdrop = _screen->GetComponent<Graphic>()) backdrop->raycastTarget = !through;
}

void MinigameUiHandler::Init() {
  // Undoes what ShowAsBackground may have left behind: a backdrop that ignores touches and a
  // hidden panel. ResetScreen restores neither.
  LetTouchesThrough(false);
  ShowScreen(true);
  if (_minigamePanel) _minigamePanel->SetActive(true);
  if (_clickStopper) _clickStopper->SetActive(true);
  if (_contentPanel) {
    Vec2 at = _contentPanel->anchoredPosition();
    // Shifts the row by one card width per index, with index 1 at rest: at the default -220, index
    // 3 gives -440. Without a card the row goes back to 0.
    at.x = _populator->Card() ? _xDistPerElement * static_cast<float>(_populator->Index() - 1) : 0.0f;
    _contentPanel->SetAnchoredPosition(at);
  }
}

// Has to follow Init, which switches the click stopper on. Every path here releases it: at once
// when there is no card to present, otherwise at the end of the flight.
void MinigameUiHandler::PostInit() {
  RectTransform* card = _populator->Card();
  if (!card || !_minigamePanel) {
    if (_clickStopper) _clickStopper->SetActive(false);
    return;
  }
  // The animation works on a copy, so the card in the row keeps its place and scale.
  GameObject* icon = world().Instantiate(card->gameObject(), &_minigamePanel->transform(), true);
  _icon = icon;
  _methodCall = _populator->Action();
  auto* rect = icon->GetComponent<RectTransform>();
  TweenManager& tweens = world().tweens();
  // The callbacks run later, so they hold a reference they can test instead of a bare pointer to
  // this handler.
  Ref<MinigameUiHandler> self(this);
  SequenceHandle s = tweens.Sequence().SetTarget(icon);
  // With the default times the pop starts at 0.2 s and ends at 0.45, phase 2 switches on at 0.75,
  // and the flight ends at 1.35. Anchors and pivot move to the middle together with the position,
  // so the card ends 60 units above its parent's centre. Each spin unit is 180 degrees, so the
  // default 2 makes one full turn.
  s.AppendInterval(_initialDelay)
      .Append(TweenScale(*rect, _popScale, _popDuration).SetEase(Ease::OutBack))
      .AppendInterval(_postPopDelay)
      .AppendCallback([self] {
        if (MinigameUiHandler* h = self.Get(); h && h->_phase2) h->_phase2->gameObject().SetActive(true);
      })
      .Append(TweenScale(*rect, _flyToCenterScale, _flyToCenterDuration))
      .Join(TweenAnchorMin(*rect, {0.5f, 0.5f}, _flyToCenterDuration))
      .Join(TweenAnchorMax(*rect, {0.5f, 0.5f}, _flyToCenterDuration))
      .Join(TweenPivot(*rect, {0.5f, 0.5f}, _flyToCenterDuration))
      .Join(TweenAnchoredPosition(*rect, {_centerPosition.x, _centerPosition.y}, _flyToCenterDuration))
      .Join(tweens.RotateBy(icon->transform(), {0, static_cast<float>(_spinCircles) * 180.0f, 0}, _flyToCenterDuration,
                            TweenSpace::Local)
                .SetEase(Ease::InOutQuad));
  if (_phase1) s.Join(TweenAlpha(*_phase1, 0, _flyToCenterDuration));
  if (_phase2) s.Join(TweenAlpha(*_phase2, 1, _flyToCenterDuration).From(0.0f));
  s.AppendCallback([self] {
    MinigameUiHandler* h = self.Get();
    if (!h) return;
    if (h->_phase1) h->_phase1->gameObject().SetActive(false);
    if (h->_clickStopper) h->_clickStopper->SetActive(false);
  });
  // Appended after the click stopper is released, so touches are no longer held back while this
  // text grows.
  if (_phase2Text) s.Append(TweenScale(*_phase2Text, 1.0f, _phase2PopDuration).From(0.0f));
}

void MinigameUiHandler::PlayMinigame() {
  // Taken out and cleared before the call, so a second press finds no action to run and only
  // resets the screen.
  MinigameAction call = std::move(_methodCall);
  _methodCall = nullptr;
  if (call) call();
  ResetScreen();
}

MinigameAction MinigameUiHandler::Value() const {
  // The returned action may outlive this handler, in which case it does nothing. The cast is
  // needed because resetting changes the object, though Value itself does not.
  Ref<MinigameUiHandler> self(const_cast<MinigameUiHandler*>(this));
  return [self] {
    if (MinigameUiHandler* h = self.Get()) h->ResetScreen();
  };
}

void MinigameUiHandler::ShowAsBackground() {
  if (_minigamePanel) _minigamePanel->SetActive(false);
  // The minigame is played with the finger on the touch field behind this screen.
  LetTouchesThrough(true);
  ShowScreen(true);
}

// May be called repeatedly: the card copy is destroyed only if it still exists. Phase 1 gets its
// alpha back because the flight faded it to 0.
void MinigameUiHandler::ResetScreen() {
  ShowScreen(false);
  if (_clickStopper) _clickStopper->SetActive(false);
  if (_phase1) {
    _phase1->SetAlpha(1);
    _phase1->gameObject().SetActive(true);
  }
  if (_phase2) _phase2->gameObject().SetActive(false);
  if (GameObject* icon = _icon.Get()) world().Destroy(icon);
  _icon.Reset();
}

// ---- MinigamePanelUiHandler ----

void MinigamePanelUiHandler::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  // Only Init is reached through this interface; PostInit needs its own caller.
  _uiHandler = Cast<IInitializable>(_minigameUiHandler);
}

void MinigamePanelUiHandler::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&MinigamePanelUiHandler::OnMinigame>(this));
}

void MinigamePanelUiHandler::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&MinigamePanelUiHandler::OnMinigame>(this));
}

}  // namespace gobble
