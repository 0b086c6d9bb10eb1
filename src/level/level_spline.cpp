/*
 * Passes a level's spline pointer through the clone map when the level is copied.
 */
#include "level/level_spline.h"

#include "platform/engine/templates.h"
#include "platform/spline/spline_container.h"

namespace gobble {

void LevelSpline::RemapReferences(const CloneMap& map) { _spineContainer = map.Map(_spineContainer); }

}  // namespace gobble
