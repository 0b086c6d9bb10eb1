#pragma once
// Loads the level template of the current index under the level parent and replaces it on
// every level refresh.
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"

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

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  Transform* LevelRoot() const override { return _level.Get(); }
  int TemplateCount() const override { return static_cast<int>(_levels.size()); }

  void SpawnLevel();
  void RefreshLevel(LevelRefreshSignal);
  const std::string& CurrentTemplateName() const { return _currentName; }

 private:
  IReadable<Transform*>* _getEndPlatform = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  IReadable<int>* _levelNumber = nullptr;  // the LevelState: the template index
  Ref<Transform> _level;
  std::string _currentName;
};

}  // namespace gobble
