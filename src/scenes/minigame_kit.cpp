/*
 * Assembles the area of a scene where a head is fed: the head's objects, an optional splash wall,
 * a camera point and a screen with the meter. One pass creates the objects and then joins their
 * components through plain pointers and the shared signal bus, so a component has to exist before
 * another can point to it. The tuning values are copied into the components here, and the caller
 * gets the main pieces back in one struct.
 */
#include "scenes/minigame_kit.h"

#include <string>

#include "head/faces.h"
#include "head/food_analyzer.h"
#include "head/head.h"
#include "head/splashes.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scenes/end_names.h"
#include "scenes/game_assets.h"
#include "scenes/head_part.h"
#include "scenes/scene_kit.h"
#include "scenes/screens_part.h"
#include "scenes/ui_builder.h"
#include "screens/meters_ui_handler.h"
#include "track/coins.h"

namespace gobble {

// Each decal gets a material of its own, clear at first, so one can be coloured without the others
// changing.
std::vector<Material*> SplashDecals(World& world, int count) {
  std::vector<Material*> decals;
  for (int i = 0; i < count; ++i) decals.push_back(ColorMaterial(world, "Splash Decal " + std::to_string(i), Color::Clear()));
  return decals;
}

// The same decal materials go to the wall's quads and to Splashes. The analyzer in the result is
// assigned only when o.tasting is set.
HeadArea BuildHeadArea(World& w, GameObject& root, const GameAssets& a, const HeadsTuning& h, const std::vector<Material*>& decals,
                       const HeadAreaOptions& o) {
  HeadArea out;
  GameObject* headArea = w.CreateGameObject("Head Area", &root.transform());
  headArea->transform().SetLocalPosition(o.at);
  out.area = headArea;
  if (o.splashWall) {
    Material* wall = ColorMaterial(w, "Splash Wall", {0.96f, 0.94f, 0.90f});
    GameObject* splashWall = Visual(w, headArea->transform(), "Splash Wall", PrimitiveShape::Box, {0, 2.5f, 1.8f}, {7, 5, 0.2f}, wall);
    for (size_t i = 0; i < decals.size(); ++i) {
      // Spreads the decals evenly from -2.4 to 2.4: five land at -2.4, -1.2, 0, 1.2 and 2.4. A
      // lone decal divides by 1 instead of 0 and sits at -2.4.
      float x = -2.4f + 4.8f * static_cast<float>(i) / static_cast<float>(decals.size() > 1 ? decals.size() - 1 : 1);
      // The quads are children of the wall, so x is divided by its width of 7. Odd and even decals
      // alternate in height.
      Visual(w, splashWall->transform(), "Splash Decal", PrimitiveShape::Quad, {x / 7, (i % 2 ? 0.25f : -0.2f), -0.6f}, {0.12f, 0.2f, 1},
             decals[i]);
    }
  }
  GameObject* face = w.CreateGameObject("Head Spawner", &headArea->transform());
  face->transform().SetLocalPosition(o.faceAt);
  out.face = face;
  GameObject* mouth = w.CreateGameObject(end_names::kMouth, &face->transform());
  // Scales with the head: a size of 2.4 puts the mouth 0.432 below the face's origin and 1.2
  // towards negative z.
  mouth->transform().SetLocalPosition({0, -h.headSize * 0.18f, -h.headSize * 0.5f});
  out.mouth = mouth;
  GameObject* verdictCam = w.CreateGameObject("Verdict Cam Pos", &root.transform());
  verdictCam->transform().SetLocalPosition(o.verdictCamAt);
  // Aims the camera point at the face. Adding o.at and o.faceAt gives the face's place under root
  // only while the head area has no rotation or scale of its own.
  verdictCam->transform().SetLocalRotation(Quat::LookRotation(o.at + o.faceAt - o.verdictCamAt));
  out.verdictCam = verdictCam;

  // Fields are filled in after AddComponent returns, so nothing that runs inside that call can see
  // them.
  auto* spawner = face->AddComponent<HeadSpawner>();
  spawner->_headIndex = a.headIndex;
  face->AddComponent<FaceDisabler>()->_signalBus = a.bus;
  out.spawner = spawner;
  auto* rewarder = mouth->AddComponent<CoinRewarder>();
  rewarder->_signalBus = a.bus;
  rewarder->_amount = h.coinsPerFood;
  out.rewarder = rewarder;
  auto* splashes = headArea->AddComponent<Splashes>();
  splashes->_signalBus = a.bus;
  splashes->_mouth = mouth;
  splashes->_maxSplashesToChange = h.maxSplashesToChange;
  splashes->_splashes = decals;
  // Paint values index both the colours and the enum names, so h.burstColors needs an entry for
  // every Paint.
  for (int p = 0; p < EnumCount<Paint>; ++p)
    splashes->_bursts.push_back({static_cast<Paint>(p), h.burstColors[static_cast<size_t>(p)],
                                 kBurstFxPrefix + std::string(EnumInfo<Paint>::Names[static_cast<size_t>(p)])});
  out.splashes = splashes;

  // Mouth and FoodCatcher must share one analyzer, which pays through the rewarder made above.
  if (o.tasting) {
    mouth->AddComponent<SphereCollider>(h.headSize * 0.3f, true);
    GameObject* left = w.CreateGameObject("Bounce Left", &headArea->transform());
    left->transform().SetLocalPosition({-2.8f, 0.2f, -1.5f});
    GameObject* right = w.CreateGameObject("Bounce Right", &headArea->transform());
    right->transform().SetLocalPosition({2.8f, 0.2f, -1.5f});
    auto* analyzer = headArea->AddComponent<FoodAnalyzer>();
    analyzer->_signalBus = a.bus;
    analyzer->_headFactory = spawner;
    analyzer->_coinRewarder = rewarder;
    analyzer->_camPos = verdictCam;
    analyzer->_foodValue = h.foodValue;
    auto* mouthComponent = mouth->AddComponent<Mouth>();
    mouthComponent->_foodAnalyzer = analyzer;
    mouthComponent->_splashes = splashes;
    auto* catcher = headArea->AddComponent<FoodCatcher>();
    catcher->_signalBus = a.bus;
    catcher->_foodAnalyzer = analyzer;
    catcher->_face = face;
    catcher->_leftPos = left;
    catcher->_rightPos = right;
    catcher->_bounceDispersion = h.bounceDispersion;
    catcher->_bounceDuration = h.bounceDuration;
    catcher->_bounceHeight = h.bounceHeight;
    catcher->_bounceScale = h.bounceScale;
    catcher->_bounceSpin = h.bounceSpin;
    catcher->_bounceRange = h.bounceRange;
    out.analyzer = analyzer;
  }

  // The minigame's screen: the hunger meter at the top.
  GameObject* hud = MakeCanvas(w, end_names::kMinigameHud, 1);
  hud->transform().SetParent(&root.transform(), false);
  out.hud = hud;
  MetersUiHandler* meters = BuildMeterView(w, hud->transform(), a.bus);

  // Comes last because it needs the spawner, splashes and meter view. It gets the same head index
  // as the spawner, so both work from one stored choice.
  auto* unlocker = headArea->AddComponent<FaceUnlocker>();
  unlocker->_signalBus = a.bus;
  unlocker->_headIndex = a.headIndex;
  unlocker->_headFactory = spawner;
  unlocker->_splashes = splashes;
  unlocker->_meterView = meters;
  unlocker->_headPopDuration = h.headPopDuration;
  unlocker->_totalHeads = static_cast<int>(h.faces.size());
  return out;
}

}  // namespace gobble
