#pragma once
// Track objects that only announce a contact: the bars and poles that knock stacked items off,
// the boulders, the hurdles that end the run and the fall zones.
#include "core/enums.h"
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "platform/engine/component.h"

namespace gobble {

// A bar across the track: items stacked above its height are knocked off.
class Limbo : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Limbo)
 public:
  Object* _signalBus = nullptr;
  void Awake() override;
  void Trigger() override;

 private:
  ISignalFireable* _signalFireable = nullptr;
};

// A swinging pole: like the limbo bar, at the pole's own height.
class Danda : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Danda)
 public:
  Object* _signalBus = nullptr;
  void Awake() override;
  void Trigger() override;

 private:
  ISignalFireable* _signalFireable = nullptr;
};

class Boulder : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Boulder)
 public:
  Object* _signalBus = nullptr;
  void Awake() override;
  void Trigger() override;

 private:
  ISignalFireable* _signalFireable = nullptr;
};

// Ends the run. Kinds with their own behaviour (the fire stove, the barrier gate) derive from it.
class Hurdle : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Hurdle)
 public:
  Object* _signalBus = nullptr;
  HurdleType _type = HurdleType::Stove;
  void Awake() override;
  void Trigger() override;
  HurdleType Type() const { return _type; }

 protected:
  ISignalFireable* _signalFireable = nullptr;
};

// A gap or an edge: the player falls unless it is in the air.
class FallZone : public Component, public ITriggerable {
  GOBBLE_COMPONENT(FallZone)
 public:
  Object* _signalBus = nullptr;
  void Awake() override;
  void Trigger() override;

 private:
  ISignalFireable* _signalFireable = nullptr;
};

}  // namespace gobble
