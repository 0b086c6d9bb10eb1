#pragma once
// What the game scene's builder has made so far, handed to every subsystem's part of the scene
// so it can add its objects and wire them to the rig.
#include <functional>
#include <memory>
#include <vector>

namespace gobble {

class World;
class GameObject;
class Camera;
class LevelCurving;
class LevelMovement;
class LevelSpawner;
class LevelState;
struct GameSetup;
struct EndPartState;

struct GameSceneContext {
  World& world;
  GameSetup& setup;
  Camera* camera = nullptr;
  LevelCurving* levelCurving = nullptr;  // on the rig's top; the track part wires it
  GameObject* levelPivot = nullptr;      // carries LevelMovement, under the curver; turns and climbs move it
  GameObject* levelParent = nullptr;  // level clones go under it
  GameObject* levelManager = nullptr;
  LevelState* levelState = nullptr;
  LevelSpawner* levelSpawner = nullptr;
  LevelMovement* levelMovement = nullptr;
  GameObject* player = nullptr;         // the player's root at the world origin
  GameObject* playerModel = nullptr;
  GameObject* playerTrigger = nullptr;  // the player's trigger volume (Triggerer)
  GameObject* canvas = nullptr;         // the game's interface canvas
  GameObject* touchField = nullptr;     // full-screen FixedTouchField, behind every screen
  GameObject* startPanel = nullptr;
  std::shared_ptr<EndPartState> end = nullptr;  // the end's steps' work in progress (end_part.cpp)
};

// A subsystem's share of the game scene, run in the order listed in scene_parts.cpp.
using GameScenePart = std::function<void(GameSceneContext&)>;
const std::vector<GameScenePart>& GameSceneParts();

}  // namespace gobble
