#pragma once
// At the end of a level template: takes the end platform in on the level's first frame, so the
// stage stands where this level ends.
#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class Ender : public Component {
  GOBBLE_COMPONENT(Ender)
 public:
  Object* _endPlatform = nullptr;  // the shared end-platform variable

  void Awake() override;
  void Start() override;

 private:
  IReadable<Transform*>* _getEndPlatform = nullptr;
};

}  // namespace gobble
