#pragma once
// Placeholder until the facility lands.
namespace gobble {
class World;
class AudioSystem {
 public:
  explicit AudioSystem(World& world) : world_(world) {}

 private:
  World& world_;
};
}  // namespace gobble
