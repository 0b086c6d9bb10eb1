#include "scenes/ads_part.h"

#include "ads/ads_handler.h"
#include "platform/engine/world.h"
#include "scenes/game_assets.h"

namespace gobble {

void BuildAdPlacements(World& w, const GameAssets& a) {
  GameObject* ads = w.CreateGameObject("Ad Placements");
  auto* adsHandler = ads->AddComponent<AdsHandler>();
  adsHandler->_signalBus = a.bus;
  adsHandler->_levelNumber = a.levelNumber;
  ads->AddComponent<LevelEndInterstitialHandler>()->_signalBus = a.bus;
}

}  // namespace gobble
