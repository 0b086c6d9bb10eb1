#pragma once
// The colour-button barrier: a gate that ends the run while locked and buttons on the track in
// front of it. Running over the button of the gate's tint lowers the gate; other buttons only
// press down.
#include <optional>
#include <string_view>
#include <vector>

#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/tween/tween_manager.h"
#include "track/obstacles.h"

namespace gobble {

class BarrierGate;
class BarrierButton;

class BarrierManager : public Component {
  GOBBLE_COMPONENT(BarrierManager)
 public:
  enum class Tint { Red, Green, Blue };
  static const char* TintName(Tint tint);
  static std::optional<Tint> ParseTint(std::string_view name);

  Object* _signalBus = nullptr;
  BarrierGate* _gate = nullptr;
  std::vector<BarrierButton*> _buttons;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void OnButtonTriggered(Tint tint);
  void OnPlayerRevive(PlayerReviveSignal);

 private:
  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
};

class BarrierGate : public Hurdle {
  GOBBLE_COMPONENT(BarrierGate)
 public:
  float _posYLocked = 0;
  float _posYUnocked = -3;
  float _speed = 6;  // units per second
  BarrierManager::Tint _tint = BarrierManager::Tint::Red;
  bool _unlocked = false;

  BarrierManager::Tint Tint() const { return _tint; }
  bool Unlocked() const { return _unlocked; }
  void Lock();
  void Unlock();
  // Hurts only while locked.
  void Trigger() override;

 private:
  void MoveTo(float y);
  TweenHandle _tween;
};

class BarrierButton : public Component, public ITriggerable {
  GOBBLE_COMPONENT(BarrierButton)
 public:
  BarrierManager* _manager = nullptr;
  Transform* _button = nullptr;  // the part that moves
  BarrierManager::Tint _tint = BarrierManager::Tint::Red;
  float _posYNeutral = 0;
  float _posYPressed = -0.15f;
  float _speed = 2;  // units per second

  BarrierManager::Tint Tint() const { return _tint; }
  void Trigger() override;
  void Release();
  void RemapReferences(const CloneMap& map) override;

 private:
  void MoveTo(float y);
  TweenHandle _tween;
};

}  // namespace gobble
