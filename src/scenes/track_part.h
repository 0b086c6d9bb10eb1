#pragma once
// The track's share of the game: every track-object kind of the level files, the rig that bends
// and rewinds the world (turns, climbs, drops, curves, checkpoints) and the level progress.
#include <string>

#include "scenes/content_sections.h"

namespace gobble {

class TrackKindRegistry;
struct GameSceneContext;

// Tuning of the rig, from content/track.json.
struct TrackRigTuning {
  float rewindDuration = 1.0f;  // seconds of the glide back to the last checkpoint
  float gravity = 14.0f;        // units per second of a drop off a ramp
  std::string followerPath = "Level/SplineFollower";
};

// Reads (and, with a collecting reader, validates) track.json.
TrackRigTuning ReadTrackRigTuning(const ContentReader& root);
ContentSection TrackContentSection();

// finish_line, checkpoint, decor, hurdle, fire_stove, limbo, danda, boulder, jump, fall_zone,
// turn, elevator, curve, double_ramp, bridge, barrier, materializer.
void RegisterTrackObjectKinds(TrackKindRegistry& kinds);

// Puts the level pivot under a curving rig and adds the turning, climbing, falling, checkpoint
// and progress components.
void BuildTrackPart(GameSceneContext& ctx);

}  // namespace gobble
