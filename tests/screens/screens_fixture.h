#pragma once
// The gameplay screens on their own canvas, over a stand-in for the touch field, with a log of
// the signals they fire. There is no ads layer here: the test runs an ad's action itself when
// it wants the ad to "pay".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/prefs_variable.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/event_trigger.h"
#include "screens/meters_ui_handler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "scenes/screens_part.h"
#include "scenes/ui_builder.h"

namespace gobble::testing {

// Names of the signals fired, in order; ad requests as "Interstitial <placement>" and
// "Rewarded <placement>" with their actions kept.
struct SignalLog {
  std::vector<std::string> names;
  std::vector<SignalCallback> adActions;
  IMeterView* spawnedMeter = nullptr;
  int meterSpawns = 0;

  template <class T>
  void Watch(SignalBus& bus, const char* name) {
    bus.Subscribe(SignalListener<T>::From([this, name](T) { names.push_back(name); }));
  }
  void WatchAll(SignalBus& bus) {
    Watch<LevelRestartSignal>(bus, "LevelRestart");
    Watch<LevelRefreshSignal>(bus, "LevelRefresh");
    Watch<LevelImmediateNextSignal>(bus, "LevelImmediateNext");
    Watch<LevelIncrementSignal>(bus, "LevelIncrement");
    Watch<LevelStartSignal>(bus, "LevelStart");
    Watch<PlayerReviveSignal>(bus, "PlayerRevive");
    Watch<PlayerDieSignal>(bus, "PlayerDie");
    bus.Subscribe(SignalListener<InterstitialSignal>::From([this](InterstitialSignal s) {
      names.push_back("Interstitial " + s.Placement);
      adActions.push_back(s.Action);
    }));
    bus.Subscribe(SignalListener<RewardedSignal>::From([this](RewardedSignal s) {
      names.push_back("Rewarded " + s.Placement);
      adActions.push_back(s.Action);
    }));
    bus.Subscribe(SignalListener<MeterSpawnedSignal>::From([this](MeterSpawnedSignal s) {
      ++meterSpawns;
      spawnedMeter = s.MeterView;
    }));
  }
  // Lets the last ad pay (or, for an interstitial, go on).
  void PayLastAd() {
    ASSERT_FALSE(adActions.empty());
    ASSERT_TRUE(adActions.back());
    SignalCallback action = adActions.back();
    action();
  }
};

struct ScreensFixture {
  static constexpr float kFrame = 1.0f / 60;

  MemoryPrefsStore prefs;
  World world{3};
  SignalBus* bus;
  ObservableIntPrefsVariable* levelNumber;
  GameObject* canvas = nullptr;
  int touchFieldDowns = 0;
  SignalLog log;
  Screens screens;
  ScreensTuning tuning;
  // The hunger meter's view, as a minigame's screen carries it.
  MetersUiHandler* meters = nullptr;
  GameObject* meterView = nullptr;

  explicit ScreensFixture(int storedLevel = 0) {
    world.SetPrefs(&prefs);
    prefs.SetInt("LevelNumber", storedLevel);
    bus = world.CreateAsset<SignalBus>("bus");
    levelNumber = world.CreateAsset<ObservableIntPrefsVariable>("levelNumber", &prefs, "LevelNumber");
    log.WatchAll(*bus);
    world.BeginBatch();
    canvas = MakeCanvas(world, "Game Canvas", 0);
    // Stand-in for the touch field: full screen, behind everything, counts the presses it gets.
    Image* field = MakeImage(world, "Touch Field", canvas->transform(), UiRect::Stretch(), Color::Clear(), true);
    field->gameObject().AddComponent<EventTrigger>()->Callback(EventTriggerType::PointerDown).AddListener(
        Delegate<void(PointerEventData&)>::From([this](PointerEventData&) { ++touchFieldDowns; }));
    screens = BuildScreens(world, *canvas, bus, levelNumber, tuning);
    meters = BuildMeterView(world, canvas->transform(), bus);
    meterView = &meters->gameObject();
    world.EndBatch();
    world.Step(kFrame);
  }

  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  void StepSeconds(float seconds) { Steps(static_cast<int>(seconds / kFrame) + 1); }

  // A finger tap at a screen pixel, as the front end reports it.
  void TapAt(Vec2 pixel) {
    world.input().QueuePointer(PointerEventKind::Down, pixel);
    world.Step(kFrame);
    world.input().QueuePointer(PointerEventKind::Up, pixel);
    world.Step(kFrame);
  }
  void Tap(const Button* button) { TapAt(Center(button)); }
  static Vec2 Center(const Component* c) { return c->gameObject().GetComponent<RectTransform>()->WorldRect().center(); }
  static bool Shown(const GameObject* go) { return go->activeInHierarchy(); }
  static bool Shown(const Component* c) { return c->gameObject().activeInHierarchy(); }
};

}  // namespace gobble::testing
