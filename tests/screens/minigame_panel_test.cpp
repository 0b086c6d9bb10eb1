/*
 * Opens the minigame panel, plays its presentation of a newly unlocked card and checks which
 * pieces are left showing. The populator decides the path: without a card the presentation merely
 * lifts the click stopper; with one, a copy of the card flies to the centre while the first phase
 * gives way to the second, and PlayMinigame then runs the stored action. Init comes before
 * PostInit, and a reset or a level refresh takes the screen down again. A separate test at the end
 * covers a tween that replays whenever its object is shown.
 */
#include <gtest/gtest.h>

#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "scenes/ui_builder.h"
#include "screens/minigame_ui_handler.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60;

// The populator as the panel reads it: a newly unlocked card or none.
class Unlocked : public Object, public IMinigameButtonPopulator {
 public:
  // Hands out a reference to the member, so what the rig assigns later is what the panel reads.
  const MinigameAction& Action() const override { return action; }
  RectTransform* Card() const override { return card; }
  int Index() const override { return index; }
  MinigameAction action;
  // Null stands for nothing newly unlocked.
  RectTransform* card = nullptr;
  int index = 0;
};

struct PanelRig {
  World world{53};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  Unlocked* populator = world.CreateAsset<Unlocked>("populator");
  MinigameUiHandler* ui = nullptr;
  GameObject *panel, *stopper, *phase1, *phase2;
  RectTransform* content = nullptr;
  RectTransform* phase2Text = nullptr;
  int started = 0;

  explicit PanelRig(bool withCard) {
    world.input().SetScreenSize(540, 960);
    world.BeginBatch();
    GameObject* canvas = MakeCanvas(world, "Canvas", 0);
    GameObject* screen = MakeRect(world, "Minigame Screen", canvas->transform(), UiRect::Stretch());
    panel = MakeRect(world, "Panel", screen->transform(), UiRect::Stretch());
    phase1 = MakeRect(world, "Phase 1", panel->transform(), UiRect::Stretch());
    phase2 = MakeRect(world, "Phase 2", panel->transform(), UiRect::Stretch());
    GameObject* text = MakeRect(world, "Phase 2 Text", phase2->transform(), UiRect::At({0.5f, 0.8f}, {200, 50}));
    phase2Text = text->GetComponent<RectTransform>();
    GameObject* row = MakeRect(world, "Cards", phase1->transform(), UiRect::At({0, 0.5f}, {900, 260}));
    content = row->GetComponent<RectTransform>();
    GameObject* card = MakeRect(world, "Card 2", row->transform(), UiRect::At({0.5f, 0.5f}, {200, 260}, {100, 0}));
    stopper = MakeRect(world, "Click Stopper", screen->transform(), UiRect::Stretch());
    stopper->SetActive(false);
    phase2->SetActive(false);
    // Both handlers sit on the canvas and not on the screen they show and hide: the screen starts
    // inactive and goes inactive at every reset, while the canvas stays active.
    ui = canvas->AddComponent<MinigameUiHandler>();
    ui->_signalBus = bus;
    ui->_screen = screen;
    ui->_buttonPopulator = populator;
    ui->_minigamePanel = panel;
    ui->_clickStopper = stopper;
    ui->_phase1 = phase1->AddComponent<CanvasGroup>();
    ui->_phase2 = phase2->AddComponent<CanvasGroup>();
    ui->_phase2Text = phase2Text;
    ui->_contentPanel = content;
    // The first three times add up to 0.3 s before the second phase appears; the flight and its
    // pop bring the total to 0.6 s. The waits in the presentation test are chosen around these
    // sums.
    ui->_initialDelay = 0.1f;
    ui->_popDuration = 0.1f;
    ui->_postPopDelay = 0.1f;
    ui->_flyToCenterDuration = 0.2f;
    ui->_phase2PopDuration = 0.1f;
    ui->_centerPosition = {0, 60, 0};
    // For the card with index 2 the row is expected at -220, one step and not two, so the first
    // card needs no scrolling.
    ui->_xDistPerElement = -220;
    auto* opener = canvas->AddComponent<MinigamePanelUiHandler>();
    opener->_signalBus = bus;
    opener->_minigameUiHandler = ui;
    screen->SetActive(false);
    world.EndBatch();
    // Filled in after the batch has ended: the panel has to read the populator when it opens, not
    // when it is wired.
    if (withCard) {
      populator->card = card->GetComponent<RectTransform>();
      populator->index = 2;
      populator->action = [this] { ++started; };
    }
  }
  void Run(float seconds) { world.Step(kDt, static_cast<int>(seconds / kDt + 0.5f)); }
  bool Shown() const { return ui->_screen->activeSelf(); }
};

TEST(MinigameUiHandler, TheMinigamePhaseOpensThePanelScrolledToTheNewCard) {
  // A fresh rig for each case, so the scroll of one cannot carry over into the other.
  for (bool withCard : {false, true}) {
    SCOPED_TRACE(withCard ? "a minigame unlocks here" : "nothing new");
    PanelRig rig(withCard);
    rig.bus->Fire(MinigameSignal());
    EXPECT_TRUE(rig.Shown());
    EXPECT_TRUE(rig.panel->activeSelf());
    EXPECT_TRUE(rig.stopper->activeSelf()) << "touches wait for the presentation";
    EXPECT_FLOAT_EQ(rig.content->anchoredPosition().x, withCard ? -220.0f : 0.0f);
  }
}

TEST(MinigameUiHandler, WithNothingNewThePresentationOnlyLetsTouchesThrough) {
  PanelRig rig(false);
  rig.ui->Init();
  rig.ui->PostInit();
  EXPECT_FALSE(rig.stopper->activeSelf());
  EXPECT_EQ(rig.ui->Icon(), nullptr);
}

TEST(MinigameUiHandler, ANewMinigameFliesToTheCentreSpinsAndSwapsThePhases) {
  PanelRig rig(true);
  rig.ui->Init();
  rig.ui->PostInit();
  GameObject* icon = rig.ui->Icon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->transform().parent(), &rig.panel->transform()) << "a copy of the card, on the panel";
  // 15 frames, short of the 0.3 s after which the second phase is due. The next 6 reach 0.35 s,
  // and the 30 after that reach 0.85 s, past the end of the whole sequence.
  rig.Run(0.25f);
  EXPECT_FALSE(rig.phase2->activeSelf()) << "first the card pops";
  rig.Run(0.1f);
  EXPECT_TRUE(rig.phase2->activeSelf()) << "then the second phase comes in";
  rig.Run(0.5f);
  auto* rect = icon->GetComponent<RectTransform>();
  // With anchors and pivot at the middle, the anchored position is an offset from the panel's
  // centre, so the y of 60 below is the _centerPosition given by the rig.
  EXPECT_EQ(rect->anchorMin(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(rect->pivot(), (Vec2{0.5f, 0.5f}));
  EXPECT_NEAR(rect->anchoredPosition().y, 60.0f, 1e-3f);
  EXPECT_FALSE(rig.phase1->activeSelf());
  EXPECT_FALSE(rig.stopper->activeSelf());
  EXPECT_NEAR(rig.ui->_phase2->alpha(), 1.0f, 1e-4f);
  EXPECT_NEAR(rig.phase2Text->transform().localScale().x, 1.0f, 1e-4f);

  rig.ui->PlayMinigame();
  EXPECT_EQ(rig.started, 1);
  EXPECT_FALSE(rig.Shown()) << "playing resets the panel";
  // A second press must not start the minigame again, so the counter stays at 1.
  rig.ui->PlayMinigame();
  EXPECT_EQ(rig.started, 1) << "the start is used once";
  // The icon is looked for one frame after the reset, when its removal has gone through.
  rig.world.Step(kDt);
  EXPECT_EQ(rig.ui->Icon(), nullptr);
  EXPECT_TRUE(rig.phase1->activeSelf());
  EXPECT_FALSE(rig.phase2->activeSelf());
}

TEST(MinigameUiHandler, CatchAndMukbangKeepTheScreenAsTheirBackgroundTheOthersCloseIt) {
  struct Case {
    std::function<void(SignalBus&)> fire;
    bool screen;
    const char* what;
  } cases[] = {
      {[](SignalBus& b) { b.Fire(MinigameCatchSignal()); }, true, "catch"},
      {[](SignalBus& b) { b.Fire(MinigameMukbangSignal()); }, true, "mukbang"},
      {[](SignalBus& b) { b.Fire(MinigameCannonSignal()); }, false, "cannon"},
      {[](SignalBus& b) { b.Fire(MinigameStackSignal()); }, false, "burger stack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PanelRig rig(false);
    // Nothing new is unlocked in these cases, so what stays on screen depends on the minigame
    // signal alone.
    rig.ui->Init();
    c.fire(*rig.bus);
    EXPECT_EQ(rig.Shown(), c.screen);
    if (c.screen) {
      EXPECT_FALSE(rig.panel->activeSelf()) << "only the background stays";
    }
  }
  PanelRig rig(true);
  rig.ui->Init();
  // Value() returns a callable, and the second pair of parentheses runs it.
  rig.ui->Value()();  // the reset the selection runs
  EXPECT_FALSE(rig.Shown());
  EXPECT_FALSE(rig.stopper->activeSelf());
  // The background step resets the screen, then starts catch-the-food or mukbang.
  rig.bus->Fire(MinigameCatchSignal());
  EXPECT_TRUE(rig.Shown()) << "heard after the reset";
  EXPECT_FALSE(rig.panel->activeSelf());
}

TEST(MinigameUiHandler, TheCatchAndMukbangBackgroundGoesWithTheLevel) {
  // Started from a paid card, the minigame begins after the panel's own reset: only the
  // refresh can take its background away, or the next level runs under it.
  for (bool mukbang : {false, true}) {
    SCOPED_TRACE(mukbang ? "mukbang" : "catch");
    PanelRig rig(false);
    rig.ui->Init();
    // The reset runs before the minigame signal, so it cannot clear the background that the signal
    // then puts up.
    rig.ui->Value()();
    if (mukbang)
      rig.bus->Fire(MinigameMukbangSignal());
    else
      rig.bus->Fire(MinigameCatchSignal());
    ASSERT_TRUE(rig.Shown());
    // The screen is showing right before this, so the refresh alone accounts for its closing.
    rig.bus->Fire(LevelRefreshSignal());
    EXPECT_FALSE(rig.Shown());
  }
}

}  // namespace
}  // namespace gobble

#include "platform/tween/tween_animation.h"
#include "screens/coin_text.h"

namespace gobble {
namespace {

TEST(TweenAutoplayOnEnable, ReplaysItsTweenOnEveryShowingTheFirstOneAFrameLate) {
  World world;
  world.BeginBatch();
  GameObject* go = world.CreateGameObject("Card");
  auto* tween = go->AddComponent<TweenAnimation>();
  tween->property = TweenAnimation::Property::Scale;
  tween->useFrom = true;
  tween->fromValue = {0.5f, 0.5f, 0.5f};
  tween->endValue = {1, 1, 1};
  tween->duration = 0.2f;
  // The tween does not start by itself, so any playing seen here was started by the
  // TweenAutoplayOnEnable beside it.
  tween->autoPlay = false;
  go->AddComponent<TweenAutoplayOnEnable>();
  world.EndBatch();
  EXPECT_FALSE(tween->IsPlaying()) << "the first showing waits a frame";
  world.Step(kDt);
  EXPECT_TRUE(tween->IsPlaying());
  // 20 frames are a third of a second, past the 0.2 s tween, so the scale has settled at its end
  // value.
  world.Step(kDt, 20);
  EXPECT_NEAR(go->transform().localScale().x, 1.0f, 1e-4f);
  // Hidden and shown again with no step in between. The scale is back at 0.5 at once, so a later
  // showing applies the start value itself and does not flash the card at full size.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(tween->IsPlaying()) << "later showings replay at once";
  EXPECT_NEAR(go->transform().localScale().x, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace gobble
