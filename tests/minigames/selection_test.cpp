#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "ads/ads_doubles.h"
#include "ads/ads_handler.h"
#include "core/prefs_variable.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "minigames/minigame_actions.h"
#include "minigames/minigame_buttons.h"
#include "minigames/minigame_data.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "support/signal_recorder.h"

namespace gobble {
namespace {

using testing::FakeAdsManager;
using testing::FakeRemoteSettings;
using testing::SignalRecorder;
constexpr float kDt = 1.0f / 60;

// A panel reset the selection runs before the catch and mukbang backgrounds.
class PanelReset : public Object, public IReadable<MinigameAction> {
 public:
  MinigameAction Value() const override {
    return [this] { ++resets; };
  }
  mutable int resets = 0;
};

struct SelectionRig {
  MemoryPrefsStore prefs;
  World world{31};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  ObservableIntPrefsVariable* level;
  PanelReset* panel = world.CreateAsset<PanelReset>("panel");
  MinigameData* cannon = world.CreateAsset<MinigameData>("cannon", "Cannon Shoot", "", 0, MinigameStatus::Available);
  MinigameData* catchFood = world.CreateAsset<MinigameData>("catch", "Catch The Food", "", 6, MinigameStatus::Rewarded);
  MinigameData* mukbang = world.CreateAsset<MinigameData>("mukbang", "Mukbang", "", 10, MinigameStatus::Rewarded);
  MinigameData* stack = world.CreateAsset<MinigameData>("stack", "Burger Stack", "", 14, MinigameStatus::Rewarded);
  MinigameActions* actions = nullptr;
  MinigameHandler* handler = nullptr;  // only with `withHandler`: it knows the cannon's template alone
  using Recorder = SignalRecorder<LevelMilestoneSignal, MinigameSignal, MinigameCannonSignal, MinigameCatchSignal,
                                  MinigameMukbangSignal, MinigameStackSignal, RewardedSignal, CamVisibilitySignal>;
  std::unique_ptr<Recorder> rec;

  explicit SelectionRig(int levelNumber, bool withHandler = false) {
    world.SetPrefs(&prefs);
    if (withHandler) world.templates().Register("Minigames/Cannon", [](World& w) { return w.CreateGameObject("Made Cannon"); });
    level = world.CreateAsset<ObservableIntPrefsVariable>("level", &prefs, "LevelNumber");
    level->SetValue(levelNumber);
    world.BeginBatch();
    GameObject* go = world.CreateGameObject("Minigame Actions");
    auto* ads = go->AddComponent<AdsHandler>();
    ads->_signalBus = bus;
    ads->_levelNumber = level;
    actions = go->AddComponent<MinigameActions>();
    actions->_signalBus = bus;
    actions->_levelNumber = level;
    actions->_uiHandler = panel;
    actions->_minigameCannon = cannon;
    actions->_minigameCatch = catchFood;
    actions->_minigameMukbang = mukbang;
    actions->_minigameStack = stack;
    actions->_endingLayer = LayerMask::FromLayer(9);
    actions->_firstShowOnLevel = 3;
    if (withHandler) {
      handler = world.CreateGameObject("Minigame Handler")->AddComponent<MinigameHandler>();
      handler->_signalBus = bus;
      handler->_cannonShootName = "Cannon";
      handler->_catchFoodName = "Catch";
      handler->_mukbangName = "Mukbang";
      handler->_burgerStackName = "Stack";
      actions->_minigameHandler = handler;
    }
    world.EndBatch();
    rec = std::make_unique<Recorder>(*bus);
  }
};

TEST(MinigameActions, WithoutTheRemoteChoiceTheCannonAlwaysEndsTheLevelALittleAfterTheFinish) {
  // The later minigames are not available in this build: the finish falls back to the cannon
  // exactly as it does with no remote settings store or with the choice switched off.
  for (std::optional<bool> setting : {std::optional<bool>{}, std::optional<bool>{false}}) {
    SCOPED_TRACE(setting ? "choice switched off" : "no remote settings store");
    SelectionRig rig(8);
    std::optional<FakeRemoteSettings> settings;
    if (setting) {
      settings.emplace();
      settings->endingMinigames = *setting;
    }
    rig.world.Step(kDt);
    rig.bus->Fire(FinishLineSignal());
    ASSERT_EQ(rig.rec->Count<LevelMilestoneSignal>(), 1);
    EXPECT_EQ(rig.rec->Last<LevelMilestoneSignal>().Index, 1);
    EXPECT_FALSE(rig.rec->Last<LevelMilestoneSignal>().Callback);
    rig.world.Step(kDt, 3);
    EXPECT_EQ(rig.rec->Count<MinigameCannonSignal>(), 0) << "a tenth of a second later";
    rig.world.Step(kDt, 4);
    EXPECT_EQ(rig.rec->Count<MinigameCannonSignal>(), 1);
    EXPECT_EQ(rig.rec->Count<MinigameSignal>(), 0) << "no panel";
  }
}

TEST(MinigameActions, TheSwitchedOnChoiceIsOfferedFromItsFirstLevel) {
  for (int levelNumber : {2, 3, 4}) {
    SCOPED_TRACE("level number " + std::to_string(levelNumber));
    SelectionRig rig(levelNumber);
    FakeRemoteSettings settings;
    settings.endingMinigames = true;
    rig.world.Step(kDt);
    rig.bus->Fire(FinishLineSignal());
    rig.world.Step(kDt, 12);
    bool panel = levelNumber >= 3;
    EXPECT_EQ(rig.rec->Count<MinigameSignal>(), panel ? 1 : 0);
    EXPECT_EQ(rig.rec->Count<MinigameCannonSignal>(), panel ? 0 : 1);
  }
}

TEST(MinigameActions, FirstFrameWritesEveryStartIntoTheCardDataAndPaidStartsNeedTheirAd) {
  struct Case {
    MinigameData* SelectionRig::*data;
    const char* placement;  // of the paid start; none for the cannon
    std::string signal;
    bool background;
  } cases[] = {
      {&SelectionRig::cannon, nullptr, "MinigameCannonSignal", false},
      {&SelectionRig::catchFood, "MiniGame_CatchFood", "MinigameCatchSignal", true},
      {&SelectionRig::mukbang, "MiniGame_Mukbang", "MinigameMukbangSignal", true},
      {&SelectionRig::stack, "MiniGame_Mukbang", "MinigameStackSignal", false},  // the burger stack shares mukbang's placement
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    for (bool pays : {true, false}) {
      SelectionRig rig(8);
      MinigameData* data = rig.*c.data;
      EXPECT_FALSE(data->InternalCall()) << "written on the first frame, not before";
      rig.world.Step(kDt);
      ASSERT_TRUE(data->InternalCall());
      ASSERT_TRUE(data->ExternalCall());
      FakeAdsManager ads;
      ads.pays = pays;
      data->ExternalCall()();
      bool started = pays || !c.placement;
      EXPECT_EQ(rig.rec->Count<RewardedSignal>(), c.placement ? 1 : 0);
      if (c.placement) {
        EXPECT_EQ(rig.rec->Last<RewardedSignal>().Placement, c.placement);
      }
      const auto& names = rig.rec->Names();
      EXPECT_EQ(std::count(names.begin(), names.end(), c.signal), started ? 1 : 0) << (pays ? "paid" : "declined");
      EXPECT_EQ(rig.panel->resets, started && c.background ? 1 : 0);
      if (started && c.background) {
        EXPECT_TRUE(rig.rec->Last<CamVisibilitySignal>().BringToTop) << "the ending area above the panel's background";
      }
      rig.rec->Clear();
      data->InternalCall()();
      EXPECT_EQ(std::count(rig.rec->Names().begin(), rig.rec->Names().end(), c.signal), 1) << "the free start needs no ad";
    }
  }
}

TEST(MinigameActions, AChoiceWithoutItsTemplatePlaysTheCannonWithoutAnAdUntilTheTemplateIsRegistered) {
  struct Case {
    MinigameData* SelectionRig::*data;
    const char* templateName;
    const char* placement;
    std::string signal;
  } cases[] = {
      {&SelectionRig::catchFood, "Catch", "MiniGame_CatchFood", "MinigameCatchSignal"},
      {&SelectionRig::mukbang, "Mukbang", "MiniGame_Mukbang", "MinigameMukbangSignal"},
      {&SelectionRig::stack, "Stack", "MiniGame_Mukbang", "MinigameStackSignal"},
  };
  for (const Case& c : cases) {
    for (bool paid : {false, true}) {
      SCOPED_TRACE(c.signal + (paid ? ", its paid start" : ", its free start"));
      SelectionRig rig(8, true);
      FakeAdsManager ads;
      rig.world.Step(kDt);
      MinigameData* data = rig.*c.data;
      auto choose = [&] { (paid ? data->ExternalCall() : data->InternalCall())(); };
      auto count = [&](const std::string& name) {
        const auto& n = rig.rec->Names();
        return std::count(n.begin(), n.end(), name);
      };

      choose();
      EXPECT_EQ(count("MinigameCannonSignal"), 1) << "the cannon stands in";
      EXPECT_EQ(count(c.signal), 0);
      EXPECT_EQ(count("RewardedSignal"), 0) << "nobody pays an ad for the stand-in";
      EXPECT_TRUE(ads.rewardedAsked.empty());
      EXPECT_EQ(rig.panel->resets, 0) << "no minigame background for the cannon";
      ASSERT_NE(rig.handler->SpawnedObject(), nullptr);
      EXPECT_EQ(rig.handler->SpawnedObject()->name, "Made Cannon");

      rig.bus->Fire(LevelRefreshSignal());
      rig.world.Step(kDt);
      std::string made = std::string("Made ") + c.templateName;
      rig.world.templates().Register(std::string("Minigames/") + c.templateName,
                                     [made](World& w) { return w.CreateGameObject(made); });
      rig.rec->Clear();
      choose();
      EXPECT_EQ(count(c.signal), 1) << "with its template it is itself";
      EXPECT_EQ(count("MinigameCannonSignal"), 0);
      EXPECT_EQ(ads.rewardedAsked, paid ? std::vector<std::string>{c.placement} : std::vector<std::string>{});
      ASSERT_NE(rig.handler->SpawnedObject(), nullptr);
      EXPECT_EQ(rig.handler->SpawnedObject()->name, made);
    }
  }
}

TEST(MinigameActions, ARefreshGivesTheEndingAreaBackToTheMainCamera) {
  SelectionRig rig(3);
  rig.bus->Fire(LevelRefreshSignal());
  ASSERT_EQ(rig.rec->Count<CamVisibilitySignal>(), 1);
  EXPECT_FALSE(rig.rec->Last<CamVisibilitySignal>().BringToTop);
  EXPECT_EQ(rig.rec->Last<CamVisibilitySignal>().TargetLayers.value(), LayerMask::FromLayer(9).value());
}

// ---- The cards ----

struct CardsRig {
  MemoryPrefsStore prefs;
  World world{37};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  ObservableIntPrefsVariable* level;
  std::vector<MinigameData*> data;
  MinigameButtonPopulator* populator = nullptr;
  GameObject* row = nullptr;
  std::vector<std::string> started;

  CardsRig(int levelNumber, std::vector<MinigameData*> (*make)(World&)) {
    world.SetPrefs(&prefs);
    level = world.CreateAsset<ObservableIntPrefsVariable>("level", &prefs, "LevelNumber");
    level->SetValue(levelNumber);
    data = make(world);
    for (MinigameData* d : data) {
      std::string name = d->Title();
      d->SetInternalCall([this, name] { started.push_back("free " + name); });
      d->SetExternalCall([this, name] { started.push_back("ad " + name); });
    }
    for (const char* kind : {"Normal", "Locked", "Rewarded", "Upcoming"})
      world.templates().Register(std::string("Card/") + kind, [kind](World& w) {
        GameObject* card = w.CreateGameObject(kind);
        auto* model = card->AddComponent<MinigameButton>();
        model->_card = card->AddComponent<RectTransform>();
        model->_button = card->AddComponent<Button>();
        model->_title = w.CreateGameObject("Title", &card->transform())->AddComponent<Text>();
        model->_icon = w.CreateGameObject("Icon", &card->transform())->AddComponent<Image>();
        model->_lockedLabel = w.CreateGameObject("Locked", &card->transform())->AddComponent<Text>();
        return card;
      });
    world.BeginBatch();
    row = world.CreateGameObject("Row");
    auto* factory = row->AddComponent<MinigameButtonFactory>();
    factory->_normal = "Card/Normal";
    factory->_locked = "Card/Locked";
    factory->_rewarded = "Card/Rewarded";
    factory->_upcoming = "Card/Upcoming";
    populator = row->AddComponent<MinigameButtonPopulator>();
    populator->_signalBus = bus;
    populator->_minigameFactory = factory;
    populator->_levelNumber = level;
    for (MinigameData* d : data) populator->_minigamesData.push_back(d);
    populator->_buttonsParent = &row->transform();
    world.EndBatch();
    world.Step(kDt);
  }
  std::vector<std::string> Kinds() const {
    std::vector<std::string> out;
    for (IMinigameButtonModel* b : populator->Buttons()) out.push_back(b->Card()->gameObject().name);
    return out;
  }
};

std::vector<MinigameData*> OneRewardedAtFive(World& w) {
  return {w.CreateAsset<MinigameData>("a", "Cannon Shoot", "IconCannon", 9, MinigameStatus::Available),
          w.CreateAsset<MinigameData>("b", "Catch The Food", "IconCatch", 5, MinigameStatus::Rewarded),
          w.CreateAsset<MinigameData>("c", "Burger Stack", "IconStack", 0, MinigameStatus::Upcoming)};
}

TEST(MinigameButtonPopulator, ARewardedMinigameIsLockedThenFreeOnItsLevelThenPaidByAnAd) {
  struct Case {
    int level;
    const char* kind;
    bool clickable;
    const char* click;  // what a click starts
    bool presented;     // exposed as the newly unlocked card
  } cases[] = {
      {4, "Locked", false, nullptr, false},
      {5, "Normal", true, "free Catch The Food", true},
      {6, "Rewarded", true, "ad Catch The Food", false},
      {11, "Rewarded", true, "ad Catch The Food", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level number " + std::to_string(c.level));
    CardsRig rig(c.level, OneRewardedAtFive);
    ASSERT_EQ(rig.Kinds(), (std::vector<std::string>{"Normal", c.kind, "Upcoming"}));
    IMinigameButtonModel* card = rig.populator->Buttons()[1];
    EXPECT_EQ(card->Button()->interactable(), c.clickable);
    EXPECT_EQ(card->Title()->text(), "Catch\nThe\nFood");
    EXPECT_EQ(card->Icon()->sprite, "IconCatch");
    if (std::string(c.kind) == "Locked") {
      EXPECT_EQ(card->LockedLabel()->text(), "UNLOCK\nAT LV 5");
    }
    card->Button()->Press();
    EXPECT_EQ(rig.started, c.click ? std::vector<std::string>{c.click} : std::vector<std::string>{});
    EXPECT_EQ(rig.populator->Card() != nullptr, c.presented);
    EXPECT_EQ(static_cast<bool>(rig.populator->Action()), c.presented);
    if (c.presented) {
      EXPECT_EQ(rig.populator->Card(), card->Card());
      EXPECT_EQ(rig.populator->Index(), 1);
      rig.started.clear();
      rig.populator->Action()();
      EXPECT_EQ(rig.started, std::vector<std::string>{"free Catch The Food"});
    }
  }
}

TEST(MinigameButtonPopulator, AvailableIsAlwaysFreeAndUpcomingShowsNothingAndStartsNothing) {
  CardsRig rig(2, OneRewardedAtFive);
  IMinigameButtonModel* available = rig.populator->Buttons()[0];
  IMinigameButtonModel* upcoming = rig.populator->Buttons()[2];
  available->Button()->Press();
  EXPECT_EQ(rig.started, std::vector<std::string>{"free Cannon Shoot"}) << "its level 9 does not matter";
  EXPECT_FALSE(upcoming->Button()->interactable());
  EXPECT_EQ(upcoming->Title()->text(), "");
  EXPECT_EQ(upcoming->Icon()->sprite, "");
  upcoming->Button()->Press();
  EXPECT_EQ(rig.started.size(), 1u);
}

TEST(MinigameButtonPopulator, ARefreshRebuildsTheCardsForTheNewLevel) {
  CardsRig rig(4, OneRewardedAtFive);
  std::vector<IMinigameButtonModel*> before = rig.populator->Buttons();
  rig.level->SetValue(5);
  rig.bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(rig.Kinds(), (std::vector<std::string>{"Normal", "Normal", "Upcoming"}));
  rig.world.Step(kDt);
  EXPECT_EQ(rig.row->transform().childCount(), 3u) << "the old cards are gone";
  ASSERT_NE(rig.populator->Card(), nullptr);
  rig.level->SetValue(6);
  rig.bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(rig.populator->Card(), nullptr) << "the unlock is presented once";
  EXPECT_FALSE(rig.populator->Action());
}

TEST(MinigameButtonPopulator, WhenSeveralUnlockOnTheSameLevelTheLastIsPresented) {
  CardsRig rig(5, [](World& w) {
    return std::vector<MinigameData*>{w.CreateAsset<MinigameData>("a", "A", "", 5, MinigameStatus::Rewarded),
                                      w.CreateAsset<MinigameData>("b", "B", "", 5, MinigameStatus::Rewarded)};
  });
  EXPECT_EQ(rig.populator->Index(), 1);
  rig.populator->Action()();
  EXPECT_EQ(rig.started, std::vector<std::string>{"free B"});
}

TEST(MinigameHandler, CreatesTheChosenMinigameAndARefreshPutsTheEndAreaBack) {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  for (const char* name : {"Cannon", "Catch", "Mukbang", "Stack"})
    world.templates().Register(std::string("Minigames/") + name, [name](World& w) { return w.CreateGameObject(std::string("Made ") + name); });
  world.BeginBatch();
  GameObject* area = world.CreateGameObject("End Area");
  GameObject* dummy = world.CreateGameObject("Dummy Cannon", &area->transform());
  GameObject* table = world.CreateGameObject("Dining Table", &area->transform());
  auto* handler = world.CreateGameObject("Handler", &area->transform())->AddComponent<MinigameHandler>();
  handler->_signalBus = bus;
  handler->_dummyCannon = dummy;
  handler->_diningTable = table;
  handler->_cannonShootName = "Cannon";
  handler->_catchFoodName = "Catch";
  handler->_mukbangName = "Mukbang";
  handler->_burgerStackName = "Stack";
  world.EndBatch();

  struct Case {
    std::function<void()> fire;
    const char* made;
    bool dummyShown, tableShown;
  } cases[] = {
      {[&] { bus->Fire(MinigameCannonSignal()); }, "Made Cannon", false, true},
      {[&] { bus->Fire(MinigameCatchSignal()); }, "Made Catch", true, true},
      {[&] { bus->Fire(MinigameMukbangSignal()); }, "Made Mukbang", true, true},
      {[&] { bus->Fire(MinigameStackSignal()); }, "Made Stack", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    c.fire();
    ASSERT_NE(handler->SpawnedObject(), nullptr);
    EXPECT_EQ(handler->SpawnedObject()->name, c.made);
    EXPECT_EQ(handler->SpawnedObject()->transform().parent(), &handler->transform());
    EXPECT_EQ(dummy->activeSelf(), c.dummyShown);
    EXPECT_EQ(table->activeSelf(), c.tableShown);
    bus->Fire(LevelRefreshSignal());
    world.Step(kDt);
    EXPECT_EQ(world.Find(c.made), nullptr);
    EXPECT_TRUE(dummy->activeSelf());
    EXPECT_TRUE(table->activeSelf());
  }
}

// Wakes into a shared log, so a test sees when (and how often) the cannon's hooks ran.
class WakeLog : public Component {
  GOBBLE_COMPONENT(WakeLog)
 public:
  std::vector<std::string>* log = nullptr;
  void Awake() override { log->push_back("awake " + gameObject().name); }
  void Start() override { log->push_back("start " + gameObject().name); }
};

// The cannon is built ahead (for the first level behind the splash, for the next a while
// after a minigame came up); the finish takes that build, its hooks running then as a build
// then would run them, instead of building.
TEST(MinigameHandler, TheCannonIsBuiltAheadAndTheFinishTakesIt) {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  int built = 0;
  std::vector<std::string> log;
  world.templates().Register("Minigames/Cannon", [&](World& w) {
    ++built;
    GameObject* root = w.CreateGameObject("Made Cannon");
    w.CreateGameObject("Barrel", &root->transform())->AddComponent<WakeLog>()->log = &log;
    root->AddComponent<WakeLog>()->log = &log;
    return root;
  });
  world.templates().Register("Minigames/Catch", [](World& w) { return w.CreateGameObject("Made Catch"); });
  world.BeginBatch();
  GameObject* area = world.CreateGameObject("End Area");
  auto* handler = world.CreateGameObject("Handler", &area->transform())->AddComponent<MinigameHandler>();
  handler->_signalBus = bus;
  handler->_cannonShootName = "Cannon";
  handler->_catchFoodName = "Catch";
  world.EndBatch();

  world.Step(kDt, MinigameHandler::kCannonAheadDelay + 5);
  EXPECT_EQ(built, 0) << "nothing is built ahead on a level's running frames";
  handler->BuildCannonAhead();
  handler->BuildCannonAhead();
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(handler->CannonBuiltAhead());
  EXPECT_EQ(world.Find("Made Cannon"), nullptr) << "a build ahead stays out of the world";
  EXPECT_TRUE(log.empty()) << "and runs no hook";

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    log.clear();
    bus->Fire(MinigameCannonSignal());
    EXPECT_EQ(built, 1 + round) << "the finish took the build ahead";
    GameObject* cannon = handler->SpawnedObject();
    ASSERT_NE(cannon, nullptr);
    EXPECT_EQ(cannon->name, "Made Cannon");
    EXPECT_EQ(cannon->transform().parent(), &handler->transform());
    EXPECT_EQ(world.Find("Made Cannon"), cannon);
    EXPECT_EQ(log, (std::vector<std::string>{"awake Barrel", "awake Made Cannon"}));
    world.Step(kDt);
    EXPECT_EQ(log.size(), 4u) << "its first frame starts both";
    EXPECT_FALSE(handler->CannonBuiltAhead());
    world.Step(kDt, MinigameHandler::kCannonAheadDelay - 3);
    EXPECT_EQ(built, 1 + round);
    world.Step(kDt, 3);
    EXPECT_EQ(built, 2 + round) << "the next level's is built while this one's is up";
    bus->Fire(LevelRefreshSignal());
    world.Step(kDt);
    EXPECT_EQ(world.Find("Made Cannon"), nullptr);
    EXPECT_TRUE(handler->CannonBuiltAhead());
  }
  // Another minigame leaves the cannon's build waiting for a later finish.
  bus->Fire(MinigameCatchSignal());
  EXPECT_EQ(handler->SpawnedObject()->name, "Made Catch");
  EXPECT_TRUE(handler->CannonBuiltAhead());
  world.Step(kDt, MinigameHandler::kCannonAheadDelay + 1);
  EXPECT_EQ(built, 3) << "one build waits at a time";
}

// After a win the cards of the new level number are built ahead, one a frame once the number
// has stood a while, and the refresh takes them instead of building; what it shows is the same.
TEST(MinigameButtonPopulator, TheNextLevelsCardsAreBuiltAheadAfterAWinAndTheRefreshTakesThem) {
  CardsRig rig(4, OneRewardedAtFive);
  std::map<std::string, int> built;
  for (const char* kind : {"Normal", "Locked", "Rewarded", "Upcoming"}) {
    const std::string path = std::string("Card/") + kind;
    auto plain = rig.world.templates().Get(path);
    rig.world.templates().Register(path, [&built, plain, kind](World& w) {
      ++built[kind];
      return plain(w);
    });
  }
  rig.world.Step(kDt, MinigameButtonPopulator::kStockDelay + 5);
  EXPECT_TRUE(built.empty()) << "nothing while the number stands on the cards shown";
  rig.level->SetValue(5);  // the win
  rig.world.Step(kDt, MinigameButtonPopulator::kStockDelay + 1);
  EXPECT_TRUE(built.empty()) << "not on the win's own frames";
  rig.world.Step(kDt);
  EXPECT_EQ(built, (std::map<std::string, int>{{"Normal", 1}}));
  rig.world.Step(kDt, 5);
  EXPECT_EQ(built, (std::map<std::string, int>{{"Normal", 2}, {"Upcoming", 1}})) << "level 5: two free cards and the upcoming one";
  EXPECT_EQ(rig.world.InStock("Card/Normal"), 2u);
  EXPECT_EQ(rig.row->transform().childCount(), 3u) << "built out of the row";
  rig.bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(built, (std::map<std::string, int>{{"Normal", 2}, {"Upcoming", 1}})) << "taken, not built";
  EXPECT_EQ(rig.Kinds(), (std::vector<std::string>{"Normal", "Normal", "Upcoming"}));
  EXPECT_EQ(rig.world.InStock("Card/Normal"), 0u);
  ASSERT_NE(rig.populator->Card(), nullptr);
  EXPECT_EQ(rig.populator->Index(), 1);
  EXPECT_EQ(rig.populator->Buttons()[1]->Title()->text(), "Catch\nThe\nFood");
  // A refresh the guess missed (the number moved again) builds what it needs.
  rig.level->SetValue(6);
  rig.bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(rig.Kinds(), (std::vector<std::string>{"Normal", "Rewarded", "Upcoming"}));
  EXPECT_EQ(built["Rewarded"], 1);
}

}  // namespace
}  // namespace gobble
