#pragma once
// The end-of-level minigame choice: at the finish line either the minigame panel is offered or
// the cannon starts by itself; the start operations of every minigame are written into its card
// data here.
#include <string>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "minigames/minigame_interfaces.h"
#include "platform/engine/component.h"
#include "platform/engine/world.h"
#include "platform/physics/layer_mask.h"

namespace gobble {

class MinigameActions : public Component {
  GOBBLE_COMPONENT(MinigameActions)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _levelNumber = nullptr;  // zero-based
  Object* _uiHandler = nullptr;    // IReadable<MinigameAction>: resets the minigame panel
  Object* _minigameCannon = nullptr;
  Object* _minigameCatch = nullptr;
  Object* _minigameMukbang = nullptr;
  Object* _minigameStack = nullptr;
  Object* _minigameHandler = nullptr;  // IMinigameAvailability; none: every minigame can be put up
  LayerMask _endingLayer;
  float _firstShowOnLevel = 3;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void OnFinishLine(FinishLineSignal);
  void OnLevelRefresh(LevelRefreshSignal);

  void Cannon();
  void CatchTheFood_Internal();
  void CatchTheFood_External();
  void Mukbang_Internal();
  void Mukbang_External();
  void BurgerStack_Internal();
  void BurgerStack_External();

  // Seconds between the finish line and the cannon when no panel is offered.
  static constexpr float kCannonDelay = 0.1f;

 private:
  void MiniGameBG();
  bool IsAvailable(MinigameKind kind) const { return !_availability || _availability->IsAvailable(kind); }

  ISignalObservable* _signalObservable = nullptr;
  IMinigameAvailability* _availability = nullptr;
  ISignalFireable* _signalFireable = nullptr;
  IReadable<int>* _getLevelNumber = nullptr;
  IReadable<MinigameAction>* _panelReset = nullptr;
  IMinigameActionInjectable* _cannon = nullptr;
  IMinigameActionInjectable* _catch = nullptr;
  IMinigameActionInjectable* _mukbang = nullptr;
  IMinigameActionInjectable* _stack = nullptr;
};

// Creates the chosen minigame from "Minigames/<name>" and removes it on level refresh.
class MinigameHandler : public Component, public IMinigameAvailability {
  GOBBLE_COMPONENT(MinigameHandler)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  GameObject* _dummyCannon = nullptr;
  GameObject* _diningTable = nullptr;
  std::string _cannonShootName;
  std::string _catchFoodName;
  std::string _mukbangName;
  std::string _burgerStackName;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

  void OnCannon(MinigameCannonSignal);
  void OnCatch(MinigameCatchSignal) { Create(_catchFoodName); }
  void OnMukbang(MinigameMukbangSignal) { Create(_mukbangName); }
  void OnStack(MinigameStackSignal);
  void OnLevelRefresh(LevelRefreshSignal);

  GameObject* SpawnedObject() const { return _spawnedObject.Get(); }
  // Its template is registered under "Minigames/".
  bool IsAvailable(MinigameKind kind) const override;

  // The cannon ends most levels: it is built ahead (World::Prebuild), for the first level as the
  // scene builds (BuildCannonAhead) and for the next one this many frames after a minigame comes
  // up (during the end of the level, not on its running frames), and the finish adopts it
  // instead of building it then. Its builder reads only the content's tuning and draws no
  // random numbers.
  static constexpr int kCannonAheadDelay = 120;
  void BuildCannonAhead();
  bool CannonBuiltAhead() const { return static_cast<bool>(_cannonAhead); }

 private:
  void Create(const std::string& name);

  ISignalObservable* _signalObservable = nullptr;
  Ref<GameObject> _spawnedObject;
  int _cannonAheadWait = -1;  // frames until the next cannon is built ahead; below 0: none due
  Prebuilt _cannonAhead;
};

}  // namespace gobble
