#pragma once
// Coloured bursts at the mouth and tinted splash decals in the colours of the food eaten; while
// the head chews it keeps splashing in colours already eaten.
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "head/head_interfaces.h"
#include "platform/engine/component.h"
#include "platform/math/vec.h"

namespace gobble {

class Material;

class Splashes : public Component, public ISplashMaker, public ISplashVanisher, public ISplashInjector {
  GOBBLE_COMPONENT(Splashes)
 public:
  struct Burst {
    gobble::Paint Paint = gobble::Paint::Green;
    gobble::Color Color;
    std::string Fx;  // template path of a burst effect that removes itself when done
  };

  // Scene data.
  Object* _signalBus = nullptr;
  GameObject* _mouth = nullptr;
  int _maxSplashesToChange = 3;
  std::vector<Material*> _splashes;
  std::vector<Burst> _bursts;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void Splash(Paint paint) override;
  void Clear() override;
  void Inject(Paint paint, bool clear) override;

  void OnFoodChew(FoodChewingSignal);
  void OnLevelRefresh(LevelRefreshSignal) { Clear(); }

  const std::vector<Paint>& Paints() const { return _paints; }

 private:
  ISignalObservable* _signalObservable = nullptr;
  std::vector<Paint> _paints;  // colours eaten so far
  int _maxSplashes = 0;
};

}  // namespace gobble
