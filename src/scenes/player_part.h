#pragma once
// The player's share of the game scene: steering on the root, the player manager and its
// handlers, tuned from content/player.json.
#include "platform/math/vec.h"
#include "scenes/content_sections.h"

namespace gobble {

struct GameSceneContext;
class World;

struct PlayerTuning {
  // Steering.
  float minRange = -2.5f;
  float maxRange = 2.5f;
  float sensitivity = 1.0f;
  // Idle stop (only when the remote switch is on).
  float idleStopDelay = 1.0f;
  // Player manager and handlers.
  float reviveDuration = 0.6f;
  float fallSpeed = -6.0f;
  float curveDurationInner = 0.5f;
  float curveDurationOuter = 1.0f;
  float doubleRampDuration = 0.4f;
  float rocketSensitivity = 400.0f;
  float rocketDamping = 0.12f;
  float rocketRange = 25.0f;
  float rocketLandingDuration = 0.6f;
  float rocketSeatHeight = 0.5f;
  Vec3 poisonLocalPosition{0, 2.2f, 0};
  float poisonDuration = 4.0f;
  // The steering hint: shown until the first touch, and again after this long without one.
  float hintIdleDuration = 3.0f;
};

// Reads (and, at load, validates) the root of player.json; problems go to the reader.
PlayerTuning ReadPlayerTuning(const ContentReader& root);

// Checks player.json at load.
ContentSection PlayerContentSection();

// The steering hint on the game canvas.
inline constexpr const char* kSwerveHint = "Swerve Hint";

// "VFx/PoisonOrb".
void RegisterPlayerTemplates(World& world);

void BuildPlayerPart(GameSceneContext& ctx);

}  // namespace gobble
