#pragma once
// Hands the stored level number to the analytics counters when the game scene starts.
#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class LevelNumberSetter : public Component {
  GOBBLE_COMPONENT(LevelNumberSetter)
 public:
  Object* _levelNumber = nullptr;
  void Awake() override;

 private:
  IReadable<int>* _getLevelNumber = nullptr;
};

}  // namespace gobble
