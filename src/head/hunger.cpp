/*
 * Adds up the value of the food eaten in a level and, once the level is won, moves the sum into a
 * fill kept in the preferences. OnFoodEaten changes only the running sum and the bar's preview.
 * OnLevelWin leads to Commit, directly or after the review pop-up, and Commit stores the new fill,
 * animates the bar and opens the hunger screen. From there ExtraReward can top the fill up and
 * move on to the next level. A fill of 1 or more ends in MeterFull from either path, and
 * OnLevelRefresh clears the running sum.
 */
#include "head/hunger.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "platform/math/mathf.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "ads/ad_placements.h"
#include "screens/hunger_view.h"
#include "screens/meter_view.h"
#include "screens/popable.h"

namespace gobble {

void Hunger::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _hungerView = Cast<IHungerView>(_hungerUiHandler);
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
  _review = Cast<IPopable>(_inAppReview);
  _reviewObject.Reset(_inAppReview);
  // An empty reference alone could mean either no prompt at all or one that has since been
  // destroyed; this flag tells the two apart.
  _reviewIsObject = _inAppReview != nullptr;
}

void Hunger::OnEnable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Subscribe(BindSignal<&Hunger::OnFoodEaten>(this));
  b->Subscribe(BindSignal<&Hunger::OnLevelWin>(this));
  b->Subscribe(BindSignal<&Hunger::OnLevelRefresh>(this));
  b->Subscribe(BindSignal<&Hunger::OnMeterSpawned>(this));
}

void Hunger::OnDisable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Unsubscribe(BindSignal<&Hunger::OnFoodEaten>(this));
  b->Unsubscribe(BindSignal<&Hunger::OnLevelWin>(this));
  b->Unsubscribe(BindSignal<&Hunger::OnLevelRefresh>(this));
  b->Unsubscribe(BindSignal<&Hunger::OnMeterSpawned>(this));
}

float Hunger::HungerMeter() const { return world().prefs().GetFloat(PREFS_KEY, 0.0f); }
void Hunger::SetHungerMeter(float value) { world().prefs().SetFloat(PREFS_KEY, value); }

// A view that is an Object is tracked by reference and reads as null once destroyed. Another kind
// of view cannot be tracked, so its pointer is returned as it is.
IMeterView* Hunger::View() const {
  if (_meterViewIsObject && !_meterViewObject) return nullptr;
  return _meterView;
}

Object* Hunger::ViewTarget() {
  // Bar tweens stop with the view when it goes with its minigame.
  return _meterViewIsObject ? _meterViewObject.Get() : this;
}

void Hunger::OnMeterSpawned(MeterSpawnedSignal signal) {
  _meterView = signal.MeterView;
  auto* object = dynamic_cast<Object*>(signal.MeterView);
  _meterViewIsObject = object != nullptr;
  _meterViewObject.Reset(object);
  if (IMeterView* view = View()) {
    float stored = HungerMeter();
    view->SetRed(stored);
    view->SetWhite(stored);
    view->SetGreen(stored);
  }
}

void Hunger::OnFoodEaten(FoodEatenSignal signal) {
  float v = signal.Value;
  // The first level fills the same for every food, trash included.
  if (_getLevelNumber->Value() == 0) v = _incrementOnLevel1;
  // Added before the view is looked up, so food still counts when no meter is shown.
  _fillAmountThisShift += v;
  IMeterView* view = View();
  if (!view) return;
  // White is the preview, red its highest point and green its lowest. From a stored 0.4, one good
  // food of 0.05 lifts white and red to 0.45 and leaves green at 0.4; three trash foods then take
  // white and green to 0.3 while red stays.
  view->SetWhite(HungerMeter() + _fillAmountThisShift);
  float white = view->White();  // as the bar holds it
  if (white > view->Red())
    view->SetRed(white);
  else if (white < view->Green())
    view->SetGreen(white);
}

void Hunger::OnLevelWin(LevelWinSignal) {
  // A review prompt that the player already answered has removed itself.
  bool review = _review && (!_reviewIsObject || _reviewObject);
  if (!review) {
    StartRoutine(Commit());
    return;
  }
  // The pop-up may answer after this component is gone, so the callback holds a reference and not
  // a bare this.
  Ref<Hunger> self(this);
  _review->TryPop([self] {
    if (Hunger* h = self.Get()) h->StartRoutine(h->Commit());
  });
}

Routine Hunger::Commit() {
  float stored = HungerMeter() + _fillAmountThisShift;
  // Stored before the animation, so a refresh that stops this routine midway does not lose the
  // fill.
  SetHungerMeter(stored);

  if (IMeterView* view = View()) {
    TweenManager& tweens = world().tweens();
    RectTransform* canvas = view->Canvas();
    // The canvas grows to 1.25, green and red run together to the stored value, then the canvas
    // shrinks back. With the default fill duration that takes 0.1 + 0.6 + 0.1 = 0.8 seconds.
    SequenceHandle pulse = tweens.Sequence().SetTarget(this);
    if (canvas) pulse.Append(tweens.Scale(canvas->transform(), 1.25f, 0.1f));
    pulse.Append(tweens.To([view] { return view->Green(); }, [view](float g) { view->SetGreen(g); }, stored, _fillDuration)
                     .SetTarget(ViewTarget()));
    pulse.Join(tweens.To([view] { return view->Red(); }, [view](float r) { view->SetRed(r); }, stored, _fillDuration)
                   .SetTarget(ViewTarget()));
    if (canvas) pulse.Append(tweens.Scale(canvas->transform(), 1.0f, 0.1f));
    co_await WaitUntil{[pulse] { return !pulse.IsActive(); }};
  }

  _hungerView->Activate();
  _hungerView->Bg();
  _signalFireable->Fire(CamVisibilitySignal(_endPlayerLayer, true));
  // Tests the local value, which has not been clamped.
  if (stored >= 1) {
    co_await WaitSeconds{1.0f};
    MeterFull();
  } else {
    _hungerView->Extra(true);
    _hungerView->Continue(true);
  }
  // A meal worse than empty leaves the meter empty, not negative.
  SetHungerMeter(Clamp(HungerMeter(), 0.0f, 1.0f));
  _signalFireable->Fire(LevelMilestoneSignal(2, nullptr));
}

void Hunger::MeterFull() {
  _signalFireable->Fire(MeterFilledSignal());
  _hungerView->Bg();
  _hungerView->Claim();
  _hungerView->Continue(true);
  // Anything beyond full is dropped: a stored 1.05 becomes 0, not 0.05.
  SetHungerMeter(0);
}

void Hunger::ExtraReward() {
  Ref<Hunger> self(this);
  // Nothing is granted here; the top-up happens only when the signal's receiver runs the callback.
  _signalFireable->Fire(RewardedSignal(placements::kHungerBar, [self] {
    Hunger* h = self.Get();
    if (!h) return;
    h->_hungerView->Extra(false);
    h->_hungerView->Continue(false);
    IMeterView* view = h->View();
    if (view) {
      float w = view->White() + h->_incrementOnRewarded;
      view->SetWhite(w);
      view->SetRed(w);
      // Reads white back, so that the store matches what the bar holds and not the requested w.
      h->SetHungerMeter(view->White());
    } else {
      h->SetHungerMeter(h->HungerMeter() + h->_incrementOnRewarded);
    }
    float stored = h->HungerMeter();
    // Runs when green has caught up, or at once without a view. It uses the value captured here to
    // choose between a full meter and leaving the level.
    auto done = [self, stored] {
      Hunger* hunger = self.Get();
      if (!hunger) return;
      if (stored >= 1) {
        hunger->MeterFull();
      } else if (hunger->_hungerView->IsPoppableAvailable()) {
        // The pop-up ends the level when the player leaves it.
        hunger->_signalFireable->Fire(LevelNextSignal());
      } else {
        hunger->_signalFireable->Fire(LevelEndSignal());
        hunger->_signalFireable->Fire(LevelNextSignal());
        hunger->_signalFireable->Fire(LevelRefreshSignal());
      }
    };
    if (!view) {
      done();
      return;
    }
    h->world()
        .tweens()
        .To([view] { return view->Green(); }, [view](float g) { view->SetGreen(g); }, stored, h->_fillDuration)
        .SetTarget(h->ViewTarget())
        .OnComplete(done);
  }));
}

void Hunger::OnLevelRefresh(LevelRefreshSignal) {
  _signalFireable->Fire(CamVisibilitySignal(_endPlayerLayer, false));
  StopAllRoutines();
  // Commit has already added the sum of a level it handled, so clearing it keeps that food from
  // counting again in the next one.
  _fillAmountThisShift = 0;
}

}  // namespace gobble
