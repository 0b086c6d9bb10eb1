#pragma once
// The food stack's share of the game: the burger base on the player, the stack root with the
// burger top and the stack's components, the food, trash and gate kinds of the level format,
// and content/stack.json, which tunes all of it.
#include <string>
#include <vector>

#include "core/enums.h"
#include "platform/render/renderers.h"
#include "platform/tween/animation_curve.h"
#include "scenes/content_reader.h"
#include "scenes/content_sections.h"
#include "stack/inventory_movement.h"

namespace gobble {

class World;
class GameObject;
class Transform;
class Material;
class Pickup;
class TrackKindRegistry;
struct GameSceneContext;

// What a pickup is made of, as the level files and stack.json describe it.
struct PickupSpec {
  std::string name = "Food";
  float height = 0.2f;  // thickness in the stack
  float width = 0.9f;   // across, drawn
  Taste taste = Taste::Normal;
  Paint paint = Paint::Green;
  SFx sfx = SFx::PickupFood;
  PrimitiveShape shape = PrimitiveShape::Cylinder;
};

struct StackTuning {
  PickupSpec burgerBase;
  Vec3 burgerBasePosition{0, 1.0f, 0.55f};  // on the player, in the player's frame
  PickupSpec burgerTop;
  InventoryMovement::Calibration lowStack;
  InventoryMovement::Calibration highStack;
  AnimationCurve pickupCurve;  // hidden count -> food items shown
  float launchDuration = 1.0f;
  float launchForce = 6.0f;
  float launchTorque = 540.0f;
  float moveOutDuration = 0.3f;
  float popDownDuration = 0.2f;
  float popUpDuration = 0.2f;
  float moveInDuration = 0.3f;
  float moveDistance = 1.5f;
  std::vector<PickupSpec> goodItems;  // templates "Food/<name>"
  float spinSpeed = 90.0f;            // degrees per second of pickups lying on the track
  float triggerRadius = 0.5f;         // pickups' contact volume
};

// Reads content/stack.json; problems go to the reader's list. Validation and the scene build
// both use it, so what was checked is what is built.
StackTuning ReadStackTuning(const ContentReader& root);
// Checks stack.json at load.
ContentSection StackContentSection();

// A pickup description inside a level object or stack.json; `trash` fixes the taste.
PickupSpec ReadPickupSpec(const ContentReader& r, bool trash);

// Makes `go` a pickup: the component, its visual, and its contact volume when `withTrigger`.
Pickup* DressPickup(World& world, GameObject& go, const PickupSpec& spec, Object* bus, bool withTrigger, float triggerRadius);
GameObject* MakePickupObject(World& world, const PickupSpec& spec, Transform* parent, Object* bus, bool withTrigger,
                             float triggerRadius);
// The shared material of a paint colour (made on first use).
Material* PaintMaterial(World& world, Paint paint);

void BuildStackPart(GameSceneContext& ctx);
void RegisterStackTrackKinds(TrackKindRegistry& kinds);

// Names the autopilot and the tests look for.
namespace stack_names {
inline constexpr const char* kStackRoot = "Stack";
inline constexpr const char* kBurgerBase = "Burger Base";
inline constexpr const char* kBurgerTop = "Burger Top";
inline constexpr const char* kGoodItemPrefix = "Food/";
}  // namespace stack_names

}  // namespace gobble
