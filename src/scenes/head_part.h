#pragma once
// The eating head: its faces as templates ("Heads/Eat/NN", "Heads/Clean/NN"), the paint bursts
// of its splashes and the hunger meter. Tuned by content/heads.json.
#include <string>
#include <vector>

#include "core/enums.h"
#include "platform/math/vec.h"
#include "platform/tween/animation_curve.h"
#include "scenes/content_reader.h"
#include "scenes/content_sections.h"

namespace gobble {

class World;
class GameObject;
class Hunger;
class ObservableIntPrefsVariable;
struct GameAssets;
struct GameSetup;

inline constexpr const char* kHeadsFile = "heads.json";
inline constexpr const char* kBurstFxPrefix = "VFx/Burst/";
// The eating heads' animation controller (an asset of the world).
inline constexpr const char* kHeadControllerName = "Head Controller";

struct FaceSpec {
  std::string name;
  Color skin, eyes, mouth, hair;
};

struct HeadsTuning {
  float chewTime = 0.35f;
  float headSize = 2.4f;
  float foodValue = 0.04f;
  int coinsPerFood = 1;
  float bounceDispersion = 0.6f;
  float bounceDuration = 0.6f;
  float bounceHeight = 1.5f;
  float bounceScale = 0.9f;
  float bounceSpin = 360;
  float bounceRange = 1.6f;
  int splashDecals = 5;
  int maxSplashesToChange = 3;
  std::vector<Color> burstColors;  // one per Paint, in Paint order
  float headPopDuration = 0.35f;
  std::vector<FaceSpec> faces;
  float incrementOnRewarded = 0.25f;
  float incrementOnLevel1 = 0.1f;
  float fillDuration = 0.6f;
  int coinValue = 5;
  float curvePower = 150;
  float moveDuration = 0.6f;
  float popUpScale = 1.3f;
  float popDuration = 0.15f;
  float spawnRadius = 110;
  float radiusMoveDuration = 0.3f;
  float delayAfterRadiusMove = 0.15f;
  AnimationCurve coinAmountCurve;
};

HeadsTuning ReadHeadsTuning(const ContentReader& root);
ContentSection HeadsContentSection();


void RegisterHeadTemplates(World& world, GameSetup& setup, const HeadsTuning& t);

// A stored face index past the faces this build has wraps onto an existing face.
void RepairFaceIndex(ObservableIntPrefsVariable& headIndex, int faces);

Hunger* AddHunger(GameObject& progression, const GameAssets& a, const HeadsTuning& t);

}  // namespace gobble
