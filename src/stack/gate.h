#pragma once
// An arithmetic gate on the track. On contact it announces its operation and operand and
// switches off every collider of its row, so a row of gates counts once.
#include <vector>

#include "core/enums.h"
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "platform/engine/component.h"

namespace gobble {

class Collider;

class Gate : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Gate)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Operation _operation = Operation::Add;
  int _quantity = 1;
  std::vector<Collider*> _colliders;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;
  void Trigger() override;

 private:
  ISignalFireable* _signalFireable = nullptr;
};

}  // namespace gobble
