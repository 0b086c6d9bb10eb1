#pragma once
// Dresses each level: the ramp, side and finish materials, a background and the optional props,
// from a list of themes chosen by the level number, a theme every few levels.
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/settled_number.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vec.h"

namespace gobble {

class Material;
class Texture;

class Theme : public Component {
  GOBBLE_COMPONENT(Theme)
 public:
  struct Data {
    Texture* RampTexture = nullptr;
    Texture* FinishTexture = nullptr;
    Color SideColor = Color::White();
    std::string Background;  // object template path
    bool Props = true;
  };

  // Scene data.
  Object* _signalBus = nullptr;
  Object* _levelProps = nullptr;   // GlobalBool
  Object* _levelNumber = nullptr;  // the stored level number
  Material* _rampMat = nullptr;
  Material* _sideMat = nullptr;
  Material* _rampMatTransp = nullptr;
  Material* _sideMatTransp = nullptr;
  Material* _finishMat = nullptr;
  int _changeAfterLevels = 5;
  std::vector<Data> _data;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Frames the level number must stand on a new value (a win) before that level's background is
  // built ahead for the refresh to take: after the level's and the minigame cards' own.
  static constexpr int kStockDelay = 60;

  void OnLevelRefresh(LevelRefreshSignal) { SetTheme(); }
  void SetTheme();
  // The background SetTheme will put up on waking, built ahead while its scene builds in steps.
  void StockBackgroundAhead();

  // The theme of level number `n` (-1 without themes).
  static int IndexFor(int n, int changeAfterLevels, int themeCount);
  int CurrentIndex() const { return _current; }
  GameObject* background() const { return _themeBg.Get(); }

 private:
  void StockBackgroundFor(int levelNumber);  // the background that number shows, built ahead
  ISignalObservable* _signalObservable = nullptr;
  IWriteable<bool>* _setLevelProps = nullptr;
  IReadable<int>* _getLevelNumber = nullptr;
  Ref<GameObject> _themeBg;
  int _current = -1;
  int _themedFor = -1;  // the level number the theme was set for
  SettledNumber _stock{kStockDelay};  // the level number a background is stocked for
};

}  // namespace gobble
