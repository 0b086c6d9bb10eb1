#pragma once
// What the minigame templates share: the eating head with its mouth, tasting, splashes and coin
// rewarder, the minigame's screen with the hunger meter, and a stand-in that puts the camera
// where a minigame asks.
#include <vector>

#include "platform/math/vec.h"

namespace gobble {

class World;
class GameObject;
class Material;
class HeadSpawner;
class Splashes;
class FoodAnalyzer;
class CoinRewarder;
struct GameAssets;
struct HeadsTuning;

struct HeadArea {
  GameObject* area = nullptr;        // the splash wall and the head
  GameObject* face = nullptr;        // the head spawner's object (the head is its child)
  GameObject* mouth = nullptr;       // child of the face
  GameObject* verdictCam = nullptr;  // camera pose after the verdict
  GameObject* hud = nullptr;         // the minigame's screen (hunger meter on top)
  HeadSpawner* spawner = nullptr;
  Splashes* splashes = nullptr;
  CoinRewarder* rewarder = nullptr;
  FoodAnalyzer* analyzer = nullptr;  // with tasting only
};

struct HeadAreaOptions {
  Vec3 at{0, 0, 9};           // the area's local position under the template root
  Vec3 faceAt{0, 2.6f, 0};    // the head, inside the area
  bool tasting = true;        // a mouth that tastes what flies in, and the food catcher
  bool splashWall = true;
  Vec3 verdictCamAt{0, 4, 3};  // local to the template root
};

// The splash decal materials, one set per world.
std::vector<Material*> SplashDecals(World& world, int count);

HeadArea BuildHeadArea(World& w, GameObject& root, const GameAssets& a, const HeadsTuning& h, const std::vector<Material*>& decals,
                       const HeadAreaOptions& o);


}  // namespace gobble
