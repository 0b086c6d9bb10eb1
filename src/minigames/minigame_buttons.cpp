#include "minigames/minigame_buttons.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace gobble {

void MinigameButton::RemapReferences(const CloneMap& map) {
  _icon = map.Map(_icon);
  _button = map.Map(_button);
  _card = map.Map(_card);
  _title = map.Map(_title);
  _lockedLabel = map.Map(_lockedLabel);
}

const std::string& MinigameButtonFactory::PathOf(MinigameCardKind kind) const {
  switch (kind) {
    case MinigameCardKind::Normal:
      return _normal;
    case MinigameCardKind::Locked:
      return _locked;
    case MinigameCardKind::Rewarded:
      return _rewarded;
    case MinigameCardKind::Upcoming:
      break;
  }
  return _upcoming;
}

bool MinigameButtonFactory::StockAhead(MinigameCardKind kind, size_t copies) {
  const std::string& path = PathOf(kind);
  return !path.empty() && world().Stock(path, copies);
}

IMinigameButtonModel* MinigameButtonFactory::Generate(const std::string& path, Transform& parent) {
  GameObject* card = world().InstantiateFromStock(path, &parent);
  auto* model = card->GetComponent<IMinigameButtonModel>();
  if (!model) throw std::runtime_error("card template \"" + path + "\" has no IMinigameButtonModel");
  return model;
}

// ---- MinigameButtonPopulator ----

void MinigameButtonPopulator::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _factory = Cast<IMinigameButtonFactory>(_minigameFactory);
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
  for (Object* data : _minigamesData) Cast<IMinigameData>(data);  // a wrong entry fails here, not on a click
}

void MinigameButtonPopulator::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&MinigameButtonPopulator::OnLevelRefresh>(this));
}

void MinigameButtonPopulator::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&MinigameButtonPopulator::OnLevelRefresh>(this));
}

void MinigameButtonPopulator::RemapReferences(const CloneMap& map) { _buttonsParent = map.Map(_buttonsParent); }

std::string MinigameButtonPopulator::LockedText(int level) { return "UNLOCK\nAT LV " + std::to_string(level); }

std::string MinigameButtonPopulator::CardTitle(const std::string& title) {
  std::string shown = title;
  for (char& c : shown)
    if (c == ' ') c = '\n';
  return shown;
}

std::vector<IMinigameButtonModel*> MinigameButtonPopulator::Buttons() const {
  std::vector<IMinigameButtonModel*> out;
  for (const Ref<Component>& b : _buttons)
    if (Component* c = b.Get(); c && !c->destroyRequested()) out.push_back(dynamic_cast<IMinigameButtonModel*>(c));
  return out;
}

MinigameCardKind MinigameButtonPopulator::KindFor(const IMinigameData& data, int level) {
  switch (data.Status()) {
    case MinigameStatus::Upcoming:
      return MinigameCardKind::Upcoming;
    case MinigameStatus::Rewarded:
      if (data.Level() < level) return MinigameCardKind::Rewarded;
      return data.Level() == level ? MinigameCardKind::Normal : MinigameCardKind::Locked;
    case MinigameStatus::Available:
      break;
  }
  return MinigameCardKind::Normal;
}

void MinigameButtonPopulator::Update() {
  // After a win, and only once the number has stood a while (the win's own frames stay as they
  // were), the cards the next refresh will show are built ahead, one a frame. A guess the
  // refresh proves wrong costs nothing but the build it would have made anyway.
  const int n = _getLevelNumber->Value();
  if (!_stock.Ready(n, _populatedFor)) return;
  size_t counts[4] = {};
  for (Object* d : _minigamesData) ++counts[static_cast<size_t>(KindFor(*Cast<IMinigameData>(d), n))];
  for (size_t k = 0; k < 4; ++k)
    if (counts[k] && _factory->StockAhead(static_cast<MinigameCardKind>(k), counts[k])) return;
  _stock.Done();
}

void MinigameButtonPopulator::Populate() {
  int n = _getLevelNumber->Value();
  _populatedFor = n;
  Transform& parent = _buttonsParent ? *_buttonsParent : transform();
  for (size_t i = 0; i < _minigamesData.size(); ++i) {
    auto* data = Cast<IMinigameData>(_minigamesData[i]);
    int l = data->Level();
    // Which card, and whether a click starts the minigame now or after a rewarded ad.
    IMinigameButtonModel* card = nullptr;
    const MinigameAction* (*call)(const IMinigameData&) = nullptr;
    bool info = true;
    switch (KindFor(*data, n)) {
      case MinigameCardKind::Upcoming:
        card = _factory->GenerateUpcoming(parent);
        info = false;
        break;
      case MinigameCardKind::Rewarded:
        card = _factory->GenerateRewarded(parent);
        call = [](const IMinigameData& d) { return &d.ExternalCall(); };
        break;
      case MinigameCardKind::Normal:
        card = _factory->GenerateNormal(parent);
        call = [](const IMinigameData& d) { return &d.InternalCall(); };
        if (data->Status() == MinigameStatus::Rewarded) {
          // Free once, on the level it unlocks: the panel presents it as new.
          IMinigameData* unlocked = data;
          _action = [unlocked] {
            if (const MinigameAction& start = unlocked->InternalCall()) start();
          };
          _card = card->Card();
          _index = static_cast<int>(i);
        }
        break;
      case MinigameCardKind::Locked:
        card = _factory->GenerateLocked(parent);
        if (Text* label = card->LockedLabel()) label->SetText(LockedText(l));
        break;
    }
    if (info) {
      if (Text* title = card->Title()) title->SetText(CardTitle(data->Title()));
      if (Image* icon = card->Icon()) icon->sprite = data->Icon();
    }
    if (gobble::Button* button = card->Button()) {
      button->SetInteractable(call != nullptr);
      if (call) {
        IMinigameData* d = data;
        button->onClick.AddListener(Delegate<void()>::From([d, call] {
          if (const MinigameAction& start = *call(*d)) start();
        }));
      }
    }
    _buttons.emplace_back(dynamic_cast<Component*>(card));
  }
}

void MinigameButtonPopulator::OnLevelRefresh(LevelRefreshSignal) {
  for (const Ref<Component>& b : _buttons)
    if (Component* c = b.Get()) world().Destroy(&c->gameObject());
  _buttons.clear();
  _action = nullptr;
  _card.Reset();
  Populate();
}

// ---- MinigameScroll ----

void MinigameScroll::Awake() {
  if (!_contentPanel || !_layoutGroup) return;
  float n = static_cast<float>(_totalMinigames);
  float width = _buttonWidth * n + _layoutGroup->spacing * (n - 1) + static_cast<float>(_layoutGroup->padding.left) +
                static_cast<float>(_layoutGroup->padding.right);
  _contentPanel->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
}

void MinigameScroll::RemapReferences(const CloneMap& map) {
  _layoutGroup = map.Map(_layoutGroup);
  _contentPanel = map.Map(_contentPanel);
}

}  // namespace gobble
