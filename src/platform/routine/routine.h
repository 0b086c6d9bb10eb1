#pragma once
// Placeholder until the facility lands.
#include "platform/engine/component.h"
namespace gobble {
class World;
class Routine {};
class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : world_(world) {}
  void Step() {}
  void StopAllOwnedBy(const Component*) {}
 private:
  World& world_;
};
}  // namespace gobble
