/*
 * Creates the bus and the shared values of a run as world assets and returns them as a struct of
 * plain pointers, which copies of the struct share.
 */
#include "scenes/game_assets.h"

#include "platform/engine/world.h"
#include "scenes/game_content.h"
#include "stack/inventory.h"

namespace gobble {

GameAssets CreateGameAssets(World& world, PrefsStore& prefs, const GameTuning& tuning) {
  GameAssets a;
  a.bus = world.CreateAsset<SignalBus>("SignalBus");
  // The first argument is the asset's fixed name; the stored entry's key comes from the tuning.
  // The tuning must therefore be read before the assets are made, or the default keys would be
  // used.
  a.levelNumber = world.CreateAsset<ObservableIntPrefsVariable>("LevelNumber", &prefs, tuning.levelNumberKey);
  a.coins = world.CreateAsset<ObservableIntPrefsVariable>("Coins", &prefs, tuning.coinsKey);
  a.headIndex = world.CreateAsset<ObservableIntPrefsVariable>("HeadIndex", &prefs, tuning.headIndexKey);
  a.levelSpeed = world.CreateAsset<GlobalFloat>("LevelSpeed");
  a.maxSpeed = world.CreateAsset<GlobalFloat>("MaxSpeed");
  a.normalizedSpeed = world.CreateAsset<GlobalFloatProperty>("NormalizedSpeed");
  a.stackHeight = world.CreateAsset<GlobalObservableFloat>("StackHeight");
  a.camMoving = world.CreateAsset<GlobalBoolProperty>("CamMoving");
  a.levelProps = world.CreateAsset<GlobalBool>("LevelProps");
  a.uiCam = world.CreateAsset<GlobalCamera>("UiCam");
  a.camTarget = world.CreateAsset<GlobalTransform>("CamTarget");
  a.endPlatform = world.CreateAsset<GlobalTransform>("EndPlatform");
  a.inventory = world.CreateAsset<Inventory>("Inventory");
  // A tall stack grows by one item a pickup and by a gate's count at once: room taken now.
  a.inventory->Reserve(kStackRoom);
  return a;
}

}  // namespace gobble
