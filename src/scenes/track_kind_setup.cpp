#include "scenes/game_setup.h"
#include "scenes/stack_part.h"
#include "scenes/track_part.h"

namespace gobble {

void RegisterTrackKinds(TrackKindRegistry& kinds) {
  RegisterStackTrackKinds(kinds);
  RegisterTrackObjectKinds(kinds);
}

}  // namespace gobble
