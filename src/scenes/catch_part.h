#pragma once
// "Minigames/<catch template>": the head, tilted mouth up and steered by the finger, under a
// wandering pipe that drops the stack. Tuned by the "catch" object of content/minigames.json.
#include "platform/math/vec.h"
#include "scenes/content_reader.h"

namespace gobble {

class World;
struct GameSetup;
struct HeadsTuning;

struct CatchTuning {
  float suckScale = 0.7f;
  int maxDrops = 12;
  float recoilDuration = 0.1f;
  float minDropDelay = 0.7f;
  float maxDropDelay = 1.3f;
  float dropDuration = 1.6f;
  float dropY = -1.0f;
  float dropSpin = 180;
  float moveSpeed = 2.0f;
  float moveDirectionThreshold = 0.05f;
  float movePauseMin = 0.3f;
  float movePauseMax = 0.9f;
  float minDropX = -2.0f;
  float maxDropX = 2.0f;
  float headTiltDuration = 0.6f;
  Vec3 headTilt{60, 0, 0};
  float headSize = 1.0f;
  float steerRange = 2.4f;  // how far the head follows the finger sideways
};

CatchTuning ReadCatchTuning(const ContentReader& r);

void RegisterCatchTemplate(World& world, GameSetup& setup, const HeadsTuning& heads, const std::string& templateName,
                           const CatchTuning& t);

}  // namespace gobble
