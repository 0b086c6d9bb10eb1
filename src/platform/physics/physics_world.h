#pragma once
// Placeholder until the facility lands.
namespace gobble {
class World;
class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world) : world_(world) {}
  void Step(float /*fixedDt*/) {}
 private:
  World& world_;
};
}  // namespace gobble
