#pragma once
// Seen only: swings its object to and fro about its own up axis (a pole sweeping the track).
#include "platform/engine/component.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class SwingMotion : public Component {
  GOBBLE_COMPONENT(SwingMotion)
 public:
  float _angle = 35;    // degrees either side
  float _period = 1.6f;  // seconds for a swing there and back

  void OnEnable() override;
  void OnDisable() override;

 private:
  TweenHandle _tween;
};

}  // namespace gobble
