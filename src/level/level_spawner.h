#pragma once
// Loads the level template of the current index under the level parent and replaces it on
// every level refresh.
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/engine/world.h"

namespace gobble {

class Transform;

// A component can be read both as the level root and as the template count; each reading gets
// its own slot so the two Value() operations do not collide.
class ReadableLevelRoot : public IReadable<Transform*> {
 public:
  Transform* Value() const final { return LevelRoot(); }
  virtual Transform* LevelRoot() const = 0;
};
class ReadableTemplateCount : public IReadable<int> {
 public:
  int Value() const final { return TemplateCount(); }
  virtual int TemplateCount() const = 0;
};

class LevelSpawner : public Component, public ReadableLevelRoot, public ReadableTemplateCount {
  GOBBLE_COMPONENT(LevelSpawner)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _levelState = nullptr;
  Object* _endPlatform = nullptr;
  Transform* _levelParent = nullptr;
  std::vector<std::string> _levels;

  // Frames the template index must stand on a template other than the one playing before the
  // next level is built ahead: the win's own frames stay as light as they were.
  static constexpr int kBuildAheadDelay = 30;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

  Transform* LevelRoot() const override { return _level.Get(); }
  int TemplateCount() const override { return static_cast<int>(_levels.size()); }

  void SpawnLevel();
  // Builds the level of the current index ahead, for the first SpawnLevel to adopt (the game
  // scene's build runs this behind the splash). Rebuilt at once if the index moves meanwhile.
  void BuildFirstLevelAhead();
  // Builds ahead the next of the templates the level built ahead may instantiate as it wakes;
  // false when none is left. Its scene's steps call it once a step for the first level.
  bool StockAheadOne();
  void RefreshLevel(LevelRefreshSignal);
  const std::string& CurrentTemplateName() const { return _currentName; }
  // The template built ahead and waiting for the refresh ("" when none).
  const std::string& BuiltAheadName() const { return _aheadName; }

 private:
  void ListAheadStock();  // what the level built ahead may instantiate, still to stock
  IReadable<Transform*>* _getEndPlatform = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  IReadable<int>* _levelNumber = nullptr;  // the LevelState: the template index
  Ref<Transform> _level;
  std::string _currentName;
  // The next level, built during the end-of-level screens once the index moved on (see Update).
  Prebuilt _ahead;
  std::string _aheadName;
  std::string _waitingFor;  // the template the index stands on, counted down in _aheadWait
  int _aheadWait = 0;
  // What the level built ahead may instantiate when it wakes, stocked one a frame after it.
  std::vector<std::string> _aheadStock;
};

}  // namespace gobble
