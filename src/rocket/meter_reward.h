#pragma once
// A coin prize on the meter bar, claimed when the meter reaches its mark.
#include "platform/engine/component.h"
#include "platform/math/vec.h"

namespace gobble {

class Camera;

class MeterReward : public Component {
  GOBBLE_COMPONENT(MeterReward)
 public:
  // Scene data.
  float _fill = 0.5f;  // the meter value that claims it
  float _popUpDuration = 0.3f;
  float _popDownDuration = 0.25f;
  int _amount = 10;
  // The camera that shows the interface: coins fly from the world point behind the prize.
  Camera* _camera = nullptr;

  int Amount() const { return _amount; }
  Vec3 Position() const;
  float LocalX() const;

  void Activate();
  bool TryActivate(float fill);
  bool TryClaim(float fill);

 private:
  bool _claimed = false;  // a prize claimed before the line reached it stays gone
};

}  // namespace gobble
