#pragma once
// Switches a movement controller off when the level is won (the head stops following the finger).
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/engine/templates.h"

namespace gobble {

class HeadMovementHandler : public Component {
  GOBBLE_COMPONENT(HeadMovementHandler)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _movementController = nullptr;  // IMoveable

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override { _movementController = map.Map(_movementController); }

  void OnLevelWin(LevelWinSignal);

 private:
  ISignalObservable* _signalObservable = nullptr;
  IMoveable* _moveable = nullptr;
};

}  // namespace gobble
