#pragma once
// Analytics in the scenes: the gameplay events handler in the game scene, and the device
// performance profile, once for the run, in the start-up scene.

namespace gobble {

class World;
struct GameSceneContext;
struct GameSetup;

void BuildAnalyticsPart(GameSceneContext& ctx);
void BuildPerformancePart(World& w, const GameSetup& setup);

}  // namespace gobble
