#pragma once
// Placeholder until the facility lands.
namespace gobble {
class World;
class Device {
 public:
  explicit Device(World& world) : world_(world) {}

 private:
  World& world_;
};
}  // namespace gobble
