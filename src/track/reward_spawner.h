#pragma once
// Something in a level template that can put the level's rewarded extra on the track.
namespace gobble {

class IRewardSpawner {
 public:
  virtual ~IRewardSpawner() = default;
  virtual void Spawn() = 0;
};

}  // namespace gobble
