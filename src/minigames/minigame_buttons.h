#pragma once
// The row of minigame cards on the minigame panel: the card references, the factory of the four
// card kinds, the populator that picks a kind per minigame by status and level, and the scroll
// that sizes the row.
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/settled_number.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "minigames/minigame_interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class HorizontalLayoutGroup;

class MinigameButton : public Component, public IMinigameButtonModel {
  GOBBLE_COMPONENT(MinigameButton)
 public:
  // Set in the card template.
  gobble::Image* _icon = nullptr;
  gobble::Button* _button = nullptr;
  RectTransform* _card = nullptr;
  Text* _title = nullptr;
  Text* _lockedLabel = nullptr;

  void RemapReferences(const CloneMap& map) override;

  gobble::Image* Icon() const override { return _icon; }
  gobble::Button* Button() const override { return _button; }
  RectTransform* Card() const override { return _card; }
  Text* Title() const override { return _title; }
  Text* LockedLabel() const override { return _lockedLabel; }
};

class MinigameButtonFactory : public Component, public IMinigameButtonFactory {
  GOBBLE_COMPONENT(MinigameButtonFactory)
 public:
  // Template paths of the four card kinds.
  std::string _normal;
  std::string _locked;
  std::string _rewarded;
  std::string _upcoming;

  IMinigameButtonModel* GenerateNormal(Transform& parent) override { return Generate(_normal, parent); }
  IMinigameButtonModel* GenerateLocked(Transform& parent) override { return Generate(_locked, parent); }
  IMinigameButtonModel* GenerateRewarded(Transform& parent) override { return Generate(_rewarded, parent); }
  IMinigameButtonModel* GenerateUpcoming(Transform& parent) override { return Generate(_upcoming, parent); }
  bool StockAhead(MinigameCardKind kind, size_t copies) override;

 private:
  const std::string& PathOf(MinigameCardKind kind) const;
  IMinigameButtonModel* Generate(const std::string& path, Transform& parent);
};

class MinigameButtonPopulator : public Component, public IMinigameButtonPopulator {
  GOBBLE_COMPONENT(MinigameButtonPopulator)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _minigameFactory = nullptr;  // IMinigameButtonFactory
  Object* _levelNumber = nullptr;      // zero-based
  std::vector<Object*> _minigamesData;  // IMinigameData, in card order
  Transform* _buttonsParent = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override { Populate(); }
  void Update() override;
  void RemapReferences(const CloneMap& map) override;

  void OnLevelRefresh(LevelRefreshSignal);

  const MinigameAction& Action() const override { return _action; }
  RectTransform* Card() const override { return _card.Get(); }
  int Index() const override { return _index; }

  // The cards built for this level, in order.
  std::vector<IMinigameButtonModel*> Buttons() const;

  static std::string LockedText(int level);
  static std::string CardTitle(const std::string& title);
  // The card a minigame shows on level number `level`.
  static MinigameCardKind KindFor(const IMinigameData& data, int level);

  // Frames the level number must stand on a new value (a win) before the cards it will show
  // are built ahead, one a frame, for the refresh to take: later than the next level's own
  // build ahead (LevelSpawner::kBuildAheadDelay), so the two don't share a frame.
  static constexpr int kStockDelay = 45;

 private:
  void Populate();

  ISignalObservable* _signalObservable = nullptr;
  IMinigameButtonFactory* _factory = nullptr;
  IReadable<int>* _getLevelNumber = nullptr;
  std::vector<Ref<Component>> _buttons;
  MinigameAction _action;
  Ref<RectTransform> _card;
  int _index = 0;
  int _populatedFor = -1;  // the level number the cards show
  SettledNumber _stock{kStockDelay};  // the level number the stock is being built for
};

// Sizes the scrolled row to hold every card.
class MinigameScroll : public Component {
  GOBBLE_COMPONENT(MinigameScroll)
 public:
  HorizontalLayoutGroup* _layoutGroup = nullptr;
  RectTransform* _contentPanel = nullptr;
  int _totalMinigames = 4;
  float _buttonWidth = 200;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace gobble
