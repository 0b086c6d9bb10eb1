/*
 * Creates one object for each of the two analytics components; the events handler is wired to the
 * bus and level number from the scene's assets, while the performance handler takes nothing from
 * the setup.
 */
#include "scenes/analytics_part.h"

#include "analytics/analytics_handler.h"
#include "analytics/performance_handler.h"
#include "platform/engine/world.h"
#include "scenes/game_scene_context.h"
#include "scenes/game_setup.h"

namespace gobble {

void BuildAnalyticsPart(GameSceneContext& ctx) {
  const GameAssets& a = ctx.setup.assets;
  auto* handler = ctx.world.CreateGameObject("Analytics")->AddComponent<AnalyticsHandler>();
  handler->_signalBus = a.bus;
  handler->_levelNumber = a.levelNumber;
}

void BuildPerformancePart(World& w, const GameSetup&) { w.CreateGameObject("Performance")->AddComponent<PerformanceHandler>(); }

}  // namespace gobble
