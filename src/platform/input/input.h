#pragma once
// Placeholder until the facility lands.
namespace gobble {
class World;
class Input {
 public:
  explicit Input(World& world) : world_(world) {}
  void BeginFrame() {}
 private:
  World& world_;
};
}  // namespace gobble
