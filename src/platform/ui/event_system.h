#pragma once
// Placeholder until the facility lands.
namespace gobble {
class World;
class EventSystem {
 public:
  explicit EventSystem(World& world) : world_(world) {}
  void Process() {}
 private:
  World& world_;
};
}  // namespace gobble
