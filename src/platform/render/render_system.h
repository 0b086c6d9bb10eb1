#pragma once
// Placeholder until the facility lands.
namespace gobble {
class World;
class RenderSystem {
 public:
  explicit RenderSystem(World& world) : world_(world) {}

 private:
  World& world_;
};
}  // namespace gobble
