#pragma once
// Track objects that only announce themselves: the finish line and checkpoints.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "platform/engine/component.h"

namespace gobble {

class FinishLine : public Component, public ITriggerable {
  GOBBLE_COMPONENT(FinishLine)
 public:
  Object* _signalBus = nullptr;
  void Awake() override;
  void Trigger() override;

 private:
  ISignalFireable* _signalFireable = nullptr;
};

class Checkpoint : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Checkpoint)
 public:
  Object* _signalBus = nullptr;
  void Awake() override;
  void Trigger() override;

 private:
  ISignalFireable* _signalFireable = nullptr;
};

}  // namespace gobble
