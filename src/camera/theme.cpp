/*
 * Maps the level number to an entry of _data and applies that entry to shared materials, the props
 * flag and a background object. SetTheme runs on waking and again on each level refresh. Between
 * those, Update watches the number and stocks the next background, which SetTheme later takes with
 * InstantiateFromStock. Both paths choose through IndexFor, so the stocked background matches the
 * one shown for the same number.
 */
#include "camera/theme.h"

#include <algorithm>

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/render/material.h"

namespace gobble {

void Theme::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _setLevelProps = Cast<IWriteable<bool>>(_levelProps);
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
  SetTheme();
}

void Theme::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&Theme::OnLevelRefresh>(this));
}

void Theme::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&Theme::OnLevelRefresh>(this));
}

// With 5 levels per theme and 3 themes, level 12 gives 12 / 5 = 2 and level 15 wraps to 3 % 3 = 0.
// A span below 1 counts as 1, which avoids dividing by zero.
int Theme::IndexFor(int n, int changeAfterLevels, int themeCount) {
  if (themeCount <= 0) return -1;
  int i = (n / std::max(1, changeAfterLevels)) % themeCount;
  // The remainder keeps the sign of a negative number: level -5 gives -1, which becomes 2 of 3
  // themes.
  return i < 0 ? i + themeCount : i;
}

void Theme::Update() {
  // After a win, once the number has stood a while, the background the refresh will put up is
  // built ahead (the same one again while the theme stays: the refresh makes it anew).
  const int n = _getLevelNumber ? _getLevelNumber->Value() : 0;
  if (!_stock.Ready(n, _themedFor)) return;
  _stock.Done();
  StockBackgroundFor(n);
}

void Theme::StockBackgroundAhead() {
  // Casts the scene reference itself, because _getLevelNumber is empty until Awake has run.
  auto* number = Cast<IReadable<int>>(_levelNumber);
  StockBackgroundFor(number ? number->Value() : 0);
}

void Theme::StockBackgroundFor(int levelNumber) {
  const int index = IndexFor(levelNumber, _changeAfterLevels, static_cast<int>(_data.size()));
  if (index < 0) return;
  const std::string& background = _data[static_cast<size_t>(index)].Background;
  if (!background.empty()) world().Stock(background);
}

void Theme::SetTheme() {
  const int n = _getLevelNumber ? _getLevelNumber->Value() : 0;
  // Recorded before the early return, so Update compares against this number even when there are
  // no themes.
  _themedFor = n;
  int index = IndexFor(n, _changeAfterLevels, static_cast<int>(_data.size()));
  if (index < 0) return;
  _current = index;
  const Data& d = _data[static_cast<size_t>(index)];
  if (_rampMat) _rampMat->SetMainTexture(d.RampTexture);
  if (_rampMatTransp) _rampMatTransp->SetMainTexture(d.RampTexture);
  if (_finishMat) _finishMat->SetMainTexture(d.FinishTexture);
  if (_sideMat) _sideMat->SetColor(d.SideColor);
  if (_sideMatTransp) {
    Color c = d.SideColor;
    // The transparent side takes the theme's colour but keeps its own alpha.
    c.a = _sideMatTransp->color().a;
    _sideMatTransp->SetColor(c);
  }
  if (_setLevelProps) _setLevelProps->SetValue(d.Props);
  if (GameObject* old = _themeBg.Get()) world().Destroy(old);
  _themeBg.Reset(d.Background.empty() ? nullptr : world().InstantiateFromStock(d.Background));
}

}  // namespace gobble
