#pragma once
// Hint panels around touches: one hides on the first touch, the other shows its hint after the
// finger has been up for a while.
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/routine/routine.h"

namespace gobble {

// On a hint panel: gone as soon as a finger is down.
class TouchPanel : public Component {
  GOBBLE_COMPONENT(TouchPanel)
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void TapDown();
};

class ActivateOnNoInput : public Component {
  GOBBLE_COMPONENT(ActivateOnNoInput)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  GameObject* _obj = nullptr;  // the hint to show
  float _duration = 3.0f;      // idle seconds before it shows

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void RemapReferences(const CloneMap& map) override;

  void OnLevelWin(LevelWinSignal);
  void TapDown() { _isTapped = true; }
  void TapUp() { _isTapped = false; }

 private:
  Routine ShowWhenIdle();

  ISignalObservable* _signalObservable = nullptr;
  bool _isTapped = false;
  RoutineHandle _routine;
};

}  // namespace gobble
