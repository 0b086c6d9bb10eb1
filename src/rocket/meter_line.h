#pragma once
// The marker on the meter bar that points at the next prize.
#include <functional>

#include "platform/engine/component.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class MeterLine : public Component {
  GOBBLE_COMPONENT(MeterLine)
 public:
  float _duration = 0.35f;  // seconds of a slide

  float LocalX() const;
  void JumpTo(float point);
  void SlideTo(float point, std::function<void()> callback);

 private:
  TweenHandle _slide;
};

}  // namespace gobble
