/*
 * Decides whether the theme pop-up takes its turn at the current level, and fills in the card on
 * it. TryPop stores the caller's continuation and activates the root; ClaimReward runs that
 * continuation once the rewarded signal calls back, while NextLevel goes through a milestone
 * signal to a level refresh. The refresh hides the root again through the subscription held while
 * the component is enabled.
 */
#include "screens/theme_ui_handler.h"

#include "ads/ad_placements.h"
#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace gobble {

void ThemeUiHandler::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
}

void ThemeUiHandler::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&ThemeUiHandler::OnLevelRefresh>(this));
}

void ThemeUiHandler::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&ThemeUiHandler::OnLevelRefresh>(this));
}

// Zero needs its own branch because the modulo would divide by it. With 5, levels 0, 5 and 10 show
// the pop-up.
bool ThemeUiHandler::ShowsAt(int n, int displayAfterLevels) {
  if (displayAfterLevels == 0) return n == 0;
  return n % displayAfterLevels == 0;
}

bool ThemeUiHandler::TryPop(std::function<void()> postPopAction) {
  if (!ShowsAt(_getLevelNumber->Value(), _displayAfterLevels)) return false;
  // Stored before activation, so the buttons have their continuation once visible. On a false
  // return nothing is stored or called.
  _continueAction = std::move(postPopAction);
  gameObject().SetActive(true);
  return true;
}

void ThemeUiHandler::ClaimReward() {
  // The reward may arrive after the pop-up is destroyed, so the callback holds a weak reference.
  Ref<ThemeUiHandler> self(this);
  _signalFireable->Fire(RewardedSignal(placements::kClaimedTheme, [self] {
    ThemeUiHandler* t = self.Get();
    if (!t || !t->_continueAction) return;
    // Moved out and cleared before the call, so a repeated callback finds nothing to run and
    // next() may store a new action.
    std::function<void()> next = std::move(t->_continueAction);
    t->_continueAction = nullptr;
    next();
  }));
}

void ThemeUiHandler::NextLevel() {
  ISignalFireable* fire = _signalFireable;
  // Captures the bus instead of this, so the callback does not need the handler.
  fire->Fire(LevelMilestoneSignal(0, [fire] { fire->Fire(LevelRefreshSignal()); }));
}

// ---- ThemeCard ----

void ThemeCard::Awake() { _getLevelNumber = Cast<IReadable<int>>(_levelNumber); }

void ThemeCard::RemapReferences(const CloneMap& map) {
  _title = map.Map(_title);
  _swatch = map.Map(_swatch);
}

int ThemeCard::ThemeIndex(int n, int displayAfterLevels, int themeCount) {
  if (themeCount <= 0) return -1;
  int every = displayAfterLevels > 0 ? displayAfterLevels : 1;
  // With 5 levels per theme and 3 themes, level 12 gives 12 / 5 = 2 and level 15 wraps to 0. A
  // negative remainder is lifted back into range below.
  int i = (n / every) % themeCount;
  return i < 0 ? i + themeCount : i;
}

void ThemeCard::OnEnable() {
  int i = ThemeIndex(_getLevelNumber ? _getLevelNumber->Value() : 0, _changeAfterLevels, static_cast<int>(_themes.size()));
  if (i < 0) return;
  const Theme& theme = _themes[static_cast<size_t>(i)];
  if (_title) _title->SetText(theme.Name);
  if (_swatch) _swatch->color = theme.Swatch;
}

}  // namespace gobble
