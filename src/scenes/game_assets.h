#pragma once
// The shared assets of a run: the bus and the shared values that components are wired to.
// Created once, before any scene is built; they outlive scene changes and level refreshes.
#include <cstddef>

#include "core/global_values.h"
#include "core/prefs_variable.h"
#include "core/signal_bus.h"

namespace gobble {

class World;
class PrefsStore;
struct GameTuning;

// Stacked items the stack's lists hold without growing; past it they grow as usual.
inline constexpr size_t kStackRoom = 256;

struct GameAssets {
  SignalBus* bus = nullptr;
  ObservableIntPrefsVariable* levelNumber = nullptr;
  ObservableIntPrefsVariable* coins = nullptr;
  ObservableIntPrefsVariable* headIndex = nullptr;
  GlobalFloat* levelSpeed = nullptr;
  GlobalFloat* maxSpeed = nullptr;
  GlobalFloatProperty* normalizedSpeed = nullptr;
  GlobalObservableFloat* stackHeight = nullptr;
  GlobalBoolProperty* camMoving = nullptr;
  GlobalBool* levelProps = nullptr;
  GlobalCamera* uiCam = nullptr;
  GlobalTransform* camTarget = nullptr;
  GlobalTransform* endPlatform = nullptr;
  class Inventory* inventory = nullptr;  // the food stack (stack/inventory.h)
};

GameAssets CreateGameAssets(World& world, PrefsStore& prefs, const GameTuning& tuning);

}  // namespace gobble
