#pragma once
// Placeholder until the facility lands.
namespace gobble {
class World;
class TweenManager {
 public:
  explicit TweenManager(World& world) : world_(world) {}
  void Step(float /*scaledDt*/, float /*unscaledDt*/) {}
 private:
  World& world_;
};
}  // namespace gobble
