/*
 * Colours the splash decals when food is eaten. Splash remembers the paint, spawns its burst at
 * the mouth and tints a few randomly chosen materials. Each chewing signal then repeats this with
 * one of the remembered paints, so Clear must empty that list as well as hide the decals.
 */
#include "head/splashes.h"

#include <algorithm>

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/render/material.h"

namespace gobble {

void Splashes::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  Clear();
  _maxSplashes = std::min(static_cast<int>(_splashes.size()), _maxSplashesToChange);
}

void Splashes::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&Splashes::OnFoodChew>(this));
  _signalObservable->Subscribe(BindSignal<&Splashes::OnLevelRefresh>(this));
}

void Splashes::OnDisable() {
  if (_signalObservable) {
    _signalObservable->Unsubscribe(BindSignal<&Splashes::OnFoodChew>(this));
    _signalObservable->Unsubscribe(BindSignal<&Splashes::OnLevelRefresh>(this));
  }
  // The colours live in the materials, not in this component, so they would outlast it.
  Clear();
}

void Splashes::RemapReferences(const CloneMap& map) { _mouth = map.Map(_mouth); }

void Splashes::Splash(Paint paint) {
  if (std::find(_paints.begin(), _paints.end(), paint) == _paints.end()) _paints.push_back(paint);
  auto burst = std::find_if(_bursts.begin(), _bursts.end(), [paint](const Burst& b) { return b.Paint == paint; });
  // A paint without a burst entry stays remembered but shows nothing.
  if (burst == _bursts.end()) return;
  if (!burst->Fx.empty()) {
    GameObject* fx = world().Instantiate(burst->Fx);
    if (_mouth) fx->transform().SetPosition(_mouth->transform().position());
  }
  int count = static_cast<int>(_splashes.size());
  if (count < 2) return;
  // Range leaves out its upper bound. With _maxSplashes 4, n is 1 to 3 and 2 to 4 decals are
  // tinted. As _maxSplashes never exceeds the decal count and at least two exist, the loop below
  // can always find enough distinct ones.
  int n = _maxSplashes > 1 ? world().random().Range(1, _maxSplashes) : 1;
  // n + 1 distinct decals, drawn again on a repeat.
  std::vector<int> picked;
  while (static_cast<int>(picked.size()) < n + 1) {
    int i = world().random().Range(0, count);
    if (std::find(picked.begin(), picked.end(), i) == picked.end()) picked.push_back(i);
  }
  for (int i : picked)
    if (Material* m = _splashes[static_cast<size_t>(i)]) m->SetColor(burst->Color);
}

void Splashes::Clear() {
  _paints.clear();
  for (Material* m : _splashes)
    if (m) m->SetColor(Color{0, 0, 0, 0});
}

void Splashes::Inject(Paint paint, bool clear) {
  if (clear) _paints.clear();
  // Repeats are kept here, unlike in Splash, so a paint injected twice is drawn more often.
  _paints.push_back(paint);
}

void Splashes::OnFoodChew(FoodChewingSignal) {
  if (_paints.empty()) return;
  Splash(_paints[static_cast<size_t>(world().random().Range(0, static_cast<int>(_paints.size())))]);
}

}  // namespace gobble
