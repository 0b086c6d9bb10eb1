/*
 * Passes enable changes and delayed calls on to the world, reached through the owning game object,
 * so a component must be attached before it uses them.
 */
#include "platform/engine/component.h"

#include "platform/engine/world.h"

namespace gobble {

// Only the enabled flag is carried over; owner and lifecycle flags start at their defaults.
Component::Component(const Component& other) : Object(other), enabledSelf_(other.enabledSelf_) {}

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == enabledSelf_) return;
  enabledSelf_ = enabled;
  // Outside its awake life only the flag changes, and no hook runs.
  if (!awoken_ || destroyed_) return;
  if (enabled) {
    if (gameObject_->activeInHierarchy()) world().RunEnable(this);
  } else {
    world().RunDisable(this);
  }
}

void Component::Invoke(const std::string& callName, float delaySeconds, std::function<void()> call) {
  auto& w = world();
  // Due at an absolute time: 2.5 seconds asked at 10 means 12.5.
  w.timers().Schedule(this, callName, w.time().time + delaySeconds, std::move(call));
}

void Component::CancelInvoke(const std::string& callName) { world().timers().Cancel(this, callName); }
void Component::CancelInvoke() { world().timers().CancelAll(this); }
bool Component::IsInvoking(const std::string& callName) const { return world().timers().IsPending(this, callName); }

}  // namespace gobble
