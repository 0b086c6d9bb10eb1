#pragma once
// On optional decoration: shown or hidden on its first frame as the level's theme wants.
#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class Props : public Component {
  GOBBLE_COMPONENT(Props)
 public:
  Object* _levelProps = nullptr;  // GlobalBool

  void Awake() override;
  void Start() override;

 private:
  IReadable<bool>* _getLevelProps = nullptr;
};

}  // namespace gobble
