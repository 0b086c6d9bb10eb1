#pragma once
// Carries the track's spline on a level template (the drawn track follows it).
#include "platform/engine/component.h"

namespace gobble {

class SplineContainer;

class LevelSpline : public Component {
  GOBBLE_COMPONENT(LevelSpline)
 public:
  Object* _signalBus = nullptr;
  SplineContainer* _spineContainer = nullptr;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace gobble
