/*
 * Follows a coin award from the signal that announces it to the number on the counter. The reward
 * signal makes the spawner fly pooled coins towards the counter image; an arriving coin credits
 * Coins, which multiplies by the coin value and adds to the balance kept in the prefs. CoinRig
 * wires that chain and records its sounds. Time moves only when a test steps the world, so checks
 * made between firing and running see the award still in flight. Other tests take single links
 * alone: the crediting, the announcing, the number format and the counting text.
 */
#include <gtest/gtest.h>

#include "core/global_values.h"
#include "core/prefs_variable.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/ui_builder.h"
#include "screens/coin_text.h"
#include "support/signal_recorder.h"
#include "track/coins.h"

namespace gobble {
namespace {

using testing::SignalRecorder;
constexpr float kDt = 1.0f / 60;
// Flight time handed to the spawner. Waits are written as fractions of it: half a flight and then
// 0.6 of one make 1.1 flights, which puts one check before the arrival and one after it.
constexpr float kFlight = 0.3f;

TEST(Coins, AnAwardIsCreditedTimesTheCoinValueToTheStoredBalance) {
  MemoryPrefsStore prefs;
  World world;
  world.SetPrefs(&prefs);
  // Stored before the variable exists, so the credit has to add to an old balance: 40 + 3 * 5 =
  // 55.
  prefs.SetInt("Coins", 40);
  auto* balance = world.CreateAsset<ObservableIntPrefsVariable>("coins", &prefs, "Coins");
  int heard = -1;
  balance->Subscribe(IObservable<int>::Callback::From([&](int v) { heard = v; }));
  world.BeginBatch();
  auto* coins = world.CreateGameObject("Coins")->AddComponent<Coins>();
  coins->_coins = balance;
  coins->_coinValue = 5;
  world.EndBatch();
  coins->Increment(3);
  EXPECT_EQ(prefs.GetInt("Coins"), 55);
  EXPECT_EQ(heard, 55) << "the counter hears every credit";
}

TEST(CoinRewarder, AnnouncesItsAmountWhereItStands) {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  SignalRecorder<CoinRewardSignal> rec(*bus);
  world.BeginBatch();
  GameObject* go = world.CreateGameObject("Mouth");
  go->transform().SetPosition({1, 2, 9});
  auto* rewarder = go->AddComponent<CoinRewarder>();
  rewarder->_signalBus = bus;
  rewarder->_amount = 3;
  world.EndBatch();
  rewarder->Reward();
  EXPECT_EQ(rec.Last<CoinRewardSignal>().Point, (Vec3{1, 2, 9}));
  EXPECT_EQ(rec.Last<CoinRewardSignal>().Amount, 3);
}

// The coin layer on a screen canvas, a counter at the top left and a camera to project from.
struct CoinRig {
  // Members are built in this order and destroyed in reverse. The world is given the address of
  // the prefs, so they must outlive it.
  MemoryPrefsStore prefs;
  World world{47};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  ObservableIntPrefsVariable* balance;
  GlobalCamera* uiCam = world.CreateAsset<GlobalCamera>("uiCam");
  CoinSpawner* spawner = nullptr;
  Coins* coins = nullptr;
  // Built from the bus, so it has to be declared after it.
  SignalRecorder<SoundSignal, SoundsSignal> rec{*bus};

  CoinRig() {
    world.SetPrefs(&prefs);
    world.input().SetScreenSize(540, 960);
    balance = world.CreateAsset<ObservableIntPrefsVariable>("coins", &prefs, "Coins");
    world.templates().Register("Coin", [](World& w) {
      GameObject* go = w.CreateGameObject("Coin");
      auto* rect = go->AddComponent<RectTransform>();
      rect->SetSizeDelta({30, 30});
      go->AddComponent<Image>();
      GameObject* trail = w.CreateGameObject("Trail", &go->transform());
      go->AddComponent<Coin>()->_trail = trail;
      go->SetActive(false);
      return go;
    });
    world.BeginBatch();
    GameObject* camera = world.CreateGameObject("Camera");
    camera->transform().SetPosition({0, 5, -10});
    auto* cam = camera->AddComponent<Camera>();
    uiCam->SetValue(cam);
    coins = world.CreateGameObject("Coins")->AddComponent<Coins>();
    coins->_coins = balance;
    // Balances below are twice the awarded units: 1 unit pays 2, 5 units pay 10.
    coins->_coinValue = 2;
    GameObject* canvas = MakeCanvas(world, "Canvas", 0);
    Image* counter = MakeImage(world, "Counter", canvas->transform(), UiRect::At({0, 1}, {40, 40}, {40, -40}), Color::White());
    GameObject* layer = MakeRect(world, "Coin Layer", canvas->transform(), UiRect::Stretch());
    spawner = layer->AddComponent<CoinSpawner>();
    spawner->_signalBus = bus;
    spawner->_uiCam = uiCam;
    spawner->_coinsHandler = coins;
    spawner->_coinTemplate = "Coin";
    spawner->_target = &counter->rectTransform();
    spawner->_layer = layer->GetComponent<RectTransform>();
    // Flight, pop, radius move and delay come to 0.55 s even when added end to end, well inside
    // the 2 s the burst test waits.
    spawner->_moveDuration = kFlight;
    spawner->_popDuration = 0.1f;
    spawner->_radiusMoveDuration = 0.1f;
    spawner->_delayAfterRadiusMove = 0.05f;
    // Amount -> coins shown.
    spawner->_coinAmountCurve = AnimationCurve::Linear(2, 2, 10, 4);
    world.EndBatch();
    world.Step(kDt);  // first frame: the spawner takes its camera
  }
  // The half rounds to the nearest whole frame. 0.6 of a flight is 0.18 s, or 10.8 frames: it runs
  // 11, where plain truncation would run 10.
  void Run(float seconds) { world.Step(kDt, static_cast<int>(seconds / kDt + 0.5f)); }
  int Sounds() const { return rec.Count<SoundSignal>(); }
};

TEST(CoinSpawner, ASingleCoinFliesAndCreditsOnArrival) {
  CoinRig rig;
  rig.bus->Fire(CoinRewardSignal({0, 2, 9}, 1));
  EXPECT_EQ(rig.spawner->CoinsInFlight(), 1);
  // 9 of the flight's 18 frames. The next run adds 11, which makes 20 and takes the coin past its
  // arrival.
  rig.Run(kFlight * 0.5f);
  EXPECT_EQ(rig.balance->Value(), 0) << "credited when the coin reaches the counter";
  EXPECT_EQ(rig.Sounds(), 0);
  rig.Run(kFlight * 0.6f);
  EXPECT_EQ(rig.balance->Value(), 2);
  EXPECT_EQ(rig.Sounds(), 1);
  EXPECT_EQ(rig.rec.Last<SoundSignal>().Sfx, SFx::Coin);
  // The coin is looked for in the pool only after 18 more frames, and the balance is read again to
  // show that landing pays once.
  rig.Run(0.3f);
  EXPECT_EQ(rig.spawner->CoinsInFlight(), 0);
  EXPECT_EQ(rig.spawner->FreeCoins(), 1) << "back in the pool";
  EXPECT_EQ(rig.balance->Value(), 2);
}

TEST(CoinSpawner, ABigAwardBurstsIntoCoinsAndTheFirstOneCarriesTheWholeCredit) {
  CoinRig rig;
  // 5 lies 3/8 of the way from 2 to 10 on the rig's curve, so the coin count is 2 + 3/8 * 2 =
  // 2.75, which rounds up to 3.
  rig.bus->Fire(CoinRewardSignal({0, 2, 9}, 5));
  EXPECT_EQ(rig.spawner->CoinsInFlight(), 3) << "the curve gives 2.75 at 5: three coins";
  rig.Run(2.0f);
  EXPECT_EQ(rig.balance->Value(), 10) << "5 units of 2 coins, credited once";
  EXPECT_EQ(rig.rec.Count<SoundsSignal>(), 1);
  // The sound carries the 5 units of the award, not the 3 coins drawn for it.
  EXPECT_EQ(rig.rec.Last<SoundsSignal>().Count, 5);
  EXPECT_EQ(rig.Sounds(), 0);
  EXPECT_EQ(rig.spawner->FreeCoins(), 3);

  // The next award takes its coins from the pool.
  rig.bus->Fire(CoinRewardSignal({0, 2, 9}, 1));
  // Two awards in a row take two of the three pooled coins and leave one. They pay 2 each, which
  // brings the balance from 10 to 14.
  rig.bus->Fire(CoinRewardSignal({0, 2, 9}, 1));
  EXPECT_EQ(rig.spawner->FreeCoins(), 1);
  EXPECT_EQ(rig.spawner->CoinsInFlight(), 2);
  rig.Run(1.0f);
  EXPECT_EQ(rig.balance->Value(), 14);
  EXPECT_EQ(rig.spawner->FreeCoins(), 3) << "the pool did not grow";
}

TEST(CoinSpawner, ARefreshMidFlightPaysWhatIsPendingAndReturnsEveryCoin) {
  CoinRig rig;
  rig.bus->Fire(CoinRewardSignal({0, 2, 9}, 1));
  rig.bus->Fire(CoinRewardSignal({0, 2, 9}, 5));
  // 0.09 s rounds to 5 frames, so neither the single coin nor the burst has arrived when the
  // refresh comes.
  rig.Run(kFlight * 0.3f);
  EXPECT_EQ(rig.balance->Value(), 0);
  rig.bus->Fire(LevelRefreshSignal());
  // Both awards are paid on the spot: 1 * 2 + 5 * 2 = 12. Their 1 + 3 coins go back to the pool,
  // hence the 4 free ones.
  EXPECT_EQ(rig.balance->Value(), 12) << "no award is lost";
  EXPECT_EQ(rig.spawner->CoinsInFlight(), 0);
  EXPECT_EQ(rig.spawner->FreeCoins(), 4);
  // Runs well past the time the cancelled flights would have landed; a leftover arrival would push
  // the balance above 12.
  rig.Run(1.0f);
  EXPECT_EQ(rig.balance->Value(), 12) << "and none is paid twice";
}

TEST(ShortCoinText, WritesLargeBalancesWithASuffixAndAtMostTwoDecimals) {
  // The suffix follows the amount before rounding: 999999 is 999.999 thousand, which rounds to
  // 1000 and keeps its K instead of becoming 1M. Trailing zeros are dropped, so 1500 reads 1.5K
  // and not 1.50K.
  struct Case {
    int amount;
    const char* shown;
  } cases[] = {
      {0, "0"},         {999, "999"},          {1000, "1K"},          {1500, "1.5K"}, {2000, "2K"},
      {999999, "1000K"}, {1000000, "1M"},      {1234567, "1.23M"},    {2000000000, "2B"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortCoinText(c.amount), c.shown) << c.amount;
}

TEST(CoinText, CountsUpToEveryNewBalanceWithAPop) {
  MemoryPrefsStore prefs;
  World world;
  world.SetPrefs(&prefs);
  prefs.SetInt("Coins", 1200);
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  auto* balance = world.CreateAsset<ObservableIntPrefsVariable>("coins", &prefs, "Coins");
  world.BeginBatch();
  GameObject* go = world.CreateGameObject("Counter");
  Text* text = world.CreateGameObject("Text", &go->transform())->AddComponent<Text>();
  auto* counter = go->AddComponent<CoinText>();
  counter->_signalBus = bus;
  counter->_coins = balance;
  counter->_text = text;
  // At 60 frames a second the count takes 30 frames. The first look, after 6, falls inside it; the
  // second, after 46, falls past its end.
  counter->_textDuration = 0.5f;
  counter->_popDuration = 0.1f;
  counter->_popScale = 1.5f;
  world.EndBatch();
  EXPECT_EQ(text->text(), "1.2K") << "the balance shows from the start";
  balance->SetValue(1500);
  world.Step(kDt, 6);
  EXPECT_GT(text->transform().localScale().x, 1.0f) << "the pop";
  world.Step(kDt, 40);
  EXPECT_EQ(text->text(), "1.5K");
  EXPECT_NEAR(text->transform().localScale().x, 1.0f, 1e-4f);
  balance->SetValue(2000);
  // Only 3 of the count's 30 frames have run, so the final text and the resting scale must come
  // from the refresh and not from the tween's own end.
  world.Step(kDt, 3);
  bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(text->text(), "2K") << "a refresh finishes the count at once";
  EXPECT_NEAR(text->transform().localScale().x, 1.0f, 1e-4f);
  // The number behind the text, since 2K alone would also fit nearby amounts.
  EXPECT_EQ(counter->ShownAmount(), 2000);
}

}  // namespace
}  // namespace gobble
