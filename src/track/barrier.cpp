/*
 * Matches button presses to the gate's tint and slides the gate and the buttons along local y. A
 * pressed button reports its tint to the manager, which plays a sound and unlocks the gate on a
 * match; a revive signal locks the gate and releases the buttons. The gate's flag, not its height,
 * decides whether touching it hurts, so a change counts at once while the tween is still moving.
 */
#include "track/barrier.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"

namespace gobble {

namespace {
constexpr const char* kTintNames[] = {"Red", "Green", "Blue"};
}

// The enum value indexes kTintNames, so both must keep the same order: Blue is 2 and reads the
// third name.
const char* BarrierManager::TintName(Tint tint) {
  int i = static_cast<int>(tint);
  return i >= 0 && i < 3 ? kTintNames[i] : "?";
}

std::optional<BarrierManager::Tint> BarrierManager::ParseTint(std::string_view name) {
  for (int i = 0; i < 3; ++i)
    if (name == kTintNames[i]) return static_cast<Tint>(i);
  return std::nullopt;
}

void BarrierManager::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
}

void BarrierManager::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&BarrierManager::OnPlayerRevive>(this));
}

void BarrierManager::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&BarrierManager::OnPlayerRevive>(this));
}

void BarrierManager::RemapReferences(const CloneMap& map) {
  _gate = map.Map(_gate);
  for (auto*& b : _buttons) b = map.Map(b);
}

void BarrierManager::OnButtonTriggered(Tint tint) {
  if (!_gate || tint != _gate->Tint()) return;
  _signalFireable->Fire(SoundSignal(SFx::Button));
  _gate->Unlock();
}

void BarrierManager::OnPlayerRevive(PlayerReviveSignal) {
  if (_gate) _gate->Lock();
  for (BarrierButton* b : _buttons)
    if (b) b->Release();
}

void BarrierGate::Lock() {
  _unlocked = false;
  MoveTo(_posYLocked);
}

void BarrierGate::Unlock() {
  _unlocked = true;
  MoveTo(_posYUnocked);
}

void BarrierGate::Trigger() {
  if (!_unlocked) Hurdle::Trigger();
}

void BarrierGate::MoveTo(float y) {
  // Ends the move under way so that two tweens do not both write y. The duration follows from the
  // distance: from 0 to -3 at speed 6 takes half a second.
  _tween.Kill();
  _tween = world().tweens().MoveAxis(transform(), Axis::Y, y, _speed, TweenSpace::Local).SetSpeedBased().SetEase(Ease::Linear);
}

void BarrierButton::Trigger() {
  if (_manager) _manager->OnButtonTriggered(_tint);
  MoveTo(_posYPressed);
}

void BarrierButton::Release() { MoveTo(_posYNeutral); }

void BarrierButton::RemapReferences(const CloneMap& map) {
  _manager = map.Map(_manager);
  _button = map.Map(_button);
}

void BarrierButton::MoveTo(float y) {
  if (!_button) return;
  _tween.Kill();
  _tween = world().tweens().MoveAxis(*_button, Axis::Y, y, _speed, TweenSpace::Local).SetSpeedBased().SetEase(Ease::Linear);
}

}  // namespace gobble
