#include "scenes/app_part.h"
#include "scenes/analytics_part.h"
#include "scenes/audio_part.h"
#include "scenes/camera_part.h"
#include "scenes/themes_part.h"
#include "scenes/end_part.h"
#include "scenes/game_scene_context.h"
#include "scenes/player_part.h"
#include "scenes/rocket_part.h"
#include "scenes/screens_part.h"
#include "scenes/stack_part.h"
#include "scenes/track_part.h"

namespace gobble {

// Each subsystem that adds objects to the game scene lists its builder here; the order is the
// creation order, and so the enable and signal dispatch order, of what they add. Each runs as
// one step of the scene's build, one a frame behind the splash: a heavy part comes in pieces.
const std::vector<GameScenePart>& GameSceneParts() {
  static const std::vector<GameScenePart> parts = {
      BuildPlayerPart,
      BuildStackPart,
      BuildScreensPart,
      BuildTrackPart,
      BuildEndContentPart,
      BuildEndMinigamesContentPart,
      BuildEndTemplatesPart,
      BuildEndProgressionPart,
      BuildEndThemeScreenPart,
      BuildEndHungerScreenPart,
      BuildEndCoinsPart,
      BuildEndPlatformPart,
      BuildAudioPart,
      BuildRocketPart,
      BuildAppPart,
      BuildAnalyticsPart,
      BuildCameraPart,
      BuildThemesPart,
  };
  return parts;
}

}  // namespace gobble
