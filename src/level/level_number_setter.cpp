#include "level/level_number_setter.h"

#include "analytics/adjust_custom_events.h"
#include "core/stored_limits.h"

namespace gobble {

void LevelNumberSetter::Awake() {
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
  // The counter carries the number the player sees.
  AdjustCustomEvents::Level = SaturatingAdd(_getLevelNumber->Value(), 1);
}

}  // namespace gobble
