#include "level/level_number_setter.h"

#include "analytics/adjust_custom_events.h"

namespace gobble {

void LevelNumberSetter::Awake() {
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
  // The counter carries the number the player sees.
  AdjustCustomEvents::Level = _getLevelNumber->Value() + 1;
}

}  // namespace gobble
