/*
 * Fills the registry with track kinds by calling each subsystem's registration; a repeated name
 * would replace the earlier kind.
 */
#include "scenes/game_setup.h"
#include "scenes/rocket_part.h"
#include "scenes/stack_part.h"
#include "scenes/track_part.h"

namespace gobble {

void RegisterTrackKinds(TrackKindRegistry& kinds) {
  RegisterStackTrackKinds(kinds);
  RegisterTrackObjectKinds(kinds);
  RegisterRewardedTrackKinds(kinds);
}

}  // namespace gobble
