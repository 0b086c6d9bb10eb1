#pragma once
// The theme unlock pop-up of the level-end queue, and the card on it that shows which theme.
#include <functional>
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/math/vec.h"
#include "screens/popable.h"

namespace gobble {

class Text;
class Image;

// Sits on the pop-up's root, which it shows and hides.
class ThemeUiHandler : public Component, public IPopable {
  GOBBLE_COMPONENT(ThemeUiHandler)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _levelNumber = nullptr;  // zero-based
  int _displayAfterLevels = 5;     // -1: every level; 0: only level 0

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool TryPop(std::function<void()> postPopAction) override;
  // Whether the pop-up shows at level number `n`.
  static bool ShowsAt(int n, int displayAfterLevels);

  // Buttons.
  void ClaimReward();
  void NextLevel();

  void OnLevelRefresh(LevelRefreshSignal) { gameObject().SetActive(false); }

 private:
  ISignalObservable* _signalObservable = nullptr;
  ISignalFireable* _signalFireable = nullptr;
  IReadable<int>* _getLevelNumber = nullptr;
  std::function<void()> _continueAction;
};

// The theme the pop-up presents: the one the level `Theme` dresses the level in, a theme every
// `_changeAfterLevels` levels, in order, round and round.
class ThemeCard : public Component {
  GOBBLE_COMPONENT(ThemeCard)
 public:
  struct Theme {
    std::string Name;
    Color Swatch;  // the sky, behind the live picture
  };
  // Scene data.
  Object* _levelNumber = nullptr;
  int _changeAfterLevels = 5;
  std::vector<Theme> _themes;
  Text* _title = nullptr;
  Image* _swatch = nullptr;

  void Awake() override;
  void OnEnable() override;
  void RemapReferences(const CloneMap& map) override;

  // The theme shown at level number `n`.
  static int ThemeIndex(int n, int displayAfterLevels, int themeCount);

 private:
  IReadable<int>* _getLevelNumber = nullptr;
};

}  // namespace gobble
