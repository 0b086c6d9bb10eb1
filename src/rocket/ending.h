#pragma once
// On the end platform (the stage where each level ends): registers it so that every level's
// Ender can take it.
#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class Ending : public Component {
  GOBBLE_COMPONENT(Ending)
 public:
  Object* _endPlatform = nullptr;  // the shared end-platform variable

  void Awake() override;

 private:
  IWriteable<Transform*>* _getEndPlatform = nullptr;
};

}  // namespace gobble
