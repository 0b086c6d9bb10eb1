#include "level/level_number_setter.h"

#include "analytics/adjust_custom_events.h"

namespace gobble {

void LevelNumberSetter::Awake() {
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
  // The stored number as it is; the gameplay events add the 1 when the level begins.
  AdjustCustomEvents::Level = _getLevelNumber->Value();
}

}  // namespace gobble
