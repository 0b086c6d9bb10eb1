#pragma once
// Small helpers for the track and level-rig tests: a listener that keeps every copy of one
// signal, and a player volume that touches whatever the level carries past it.
#include <vector>

#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "track/triggers.h"

namespace gobble::testing {

template <class S>
class Heard {
 public:
  explicit Heard(SignalBus* bus) : bus_(bus), listener_(SignalListener<S>::From([this](S s) { got.push_back(std::move(s)); })) {
    bus_->Subscribe(listener_);
  }
  ~Heard() { bus_->Unsubscribe(listener_); }
  Heard(const Heard&) = delete;
  Heard& operator=(const Heard&) = delete;
  size_t count() const { return got.size(); }
  std::vector<S> got;

 private:
  SignalBus* bus_;
  SignalListener<S> listener_;
};

// The player's trigger volume at the origin, as the game builds it.
inline GameObject* MakePlayerVolume(World& world, Vec3 at = {}) {
  GameObject* p = world.CreateGameObject("Player Trigger");
  p->tag = "Player";
  p->transform().SetPosition(at);
  p->AddComponent<BoxCollider>(Vec3{0.8f, 1.8f, 0.6f}, true, Vec3{0, 0.9f, 0});
  p->AddComponent<Triggerer>();
  return p;
}

}  // namespace gobble::testing
