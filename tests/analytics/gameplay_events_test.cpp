/*
 * Fires gameplay signals at one AnalyticsHandler in a bare World and compares what reaches two
 * recorders: the GameData strings of the second analytics, and the attribution events with their
 * parameters. Creating the handler already sends a start event to both, so expectations count from
 * there. The level number is stored zero-based and reported plus one. Revive count, minigame and
 * play time are static in AdjustCustomEvents and outlive a World, so the rig resets them before
 * and after its run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/adjust_custom_events.h"
#include "analytics/analytics_handler.h"
#include "analytics_doubles.h"
#include "core/prefs_variable.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"

namespace gobble {
namespace {

using testing::RecordingAttribution;
using testing::RecordingSecondAnalytics;

// The handler on its own object with the bus and the stored level number (zero-based).
struct Rig {
  // The recorders and the store are declared before the world, so they exist when the handler
  // starts and are destroyed only after the world has gone.
  RecordingAttribution attribution;
  RecordingSecondAnalytics second;
  MemoryPrefsStore prefs;
  World world{5};
  SignalBus* bus;
  ObservableIntPrefsVariable* level;
  AnalyticsHandler* handler = nullptr;

  explicit Rig(int levelNumber) {
    AdjustCustomEvents::ResetState();
    world.SetPrefs(&prefs);
    bus = world.CreateAsset<SignalBus>("bus");
    level = world.CreateAsset<ObservableIntPrefsVariable>("level", &prefs, "LevelNumber");
    // The number must be stored before the handler exists, because the start event sent on
    // creation names it: 4 gives LVL_5.
    level->SetValue(levelNumber);
    // AddComponent comes before the two assignments, so both sit inside the batch and are in place
    // by EndBatch.
    world.BeginBatch();
    handler = world.CreateGameObject("Analytics")->AddComponent<AnalyticsHandler>();
    handler->_signalBus = bus;
    handler->_levelNumber = level;
    world.EndBatch();
  }
  ~Rig() { AdjustCustomEvents::ResetState(); }

  // The level_finished events as "status/reason".
  std::vector<std::string> Finishes() const {
    // Keeps the order of sending and skips other events such as level_started, so a test can
    // compare the whole list.
    std::vector<std::string> out;
    for (const auto& e : attribution.events)
      if (RecordingAttribution::Param(e, "adjust_event_name") == "level_finished")
        out.push_back(RecordingAttribution::Param(e, "level_status") + "/" + RecordingAttribution::Param(e, "fail_reason"));
    return out;
  }
};

TEST(GameplayEvents, EachSituationSendsItsGameDataAndAttributionEvents) {
  // Both lists are compared in full and in order, so an extra event fails a case just as a missing
  // one does.
  struct Case {
    const char* name;
    std::function<void(Rig&)> play;
    std::vector<std::string> gameData;  // after the creation's Start
    std::vector<std::string> finishes;
  } cases[] = {
      {"win, through the reward flow to the next level",
       [](Rig& r) {
         r.bus->Fire(FinishLineSignal());
         r.bus->Fire(MinigameCannonSignal());
         r.bus->Fire(LevelWinSignal());
         // A stored 5 would read as LVL_6, yet the Next line is still expected under LVL_5: it
         // belongs to the level just won.
         r.level->SetValue(5);  // the win advances the level number
         r.bus->Fire(LevelNextSignal());
         r.bus->Fire(LevelEndSignal());
       },
       {R"(GameData {"LVL_5":"Finish"})", R"(GameData {"LVL_5":{"MiniGame":"CannonShoot"}})", R"(GameData {"LVL_5":"Complete"})",
        R"(GameData {"LVL_5":{"Complete":"Next"}})"},
       {"Success/none"}},
      {"fall, then give up",
       [](Rig& r) {
         r.bus->Fire(PlayerFallSignal());
         r.bus->Fire(PlayerDieSignal());
       },
       {R"(GameData {"LVL_5":{"Lose":"Fall"}})", R"(GameData {"LVL_5":{"Lose":"Continue"}})"},
       {"Fail/fall"}},
      {"hurdle hit, give up, then restart",
       [](Rig& r) {
         r.bus->Fire(HurdleSignal(HurdleType::Spikes));
         r.bus->Fire(PlayerDieSignal());
         // The restart adds a second finish with its own reason but no further GameData line.
         r.bus->Fire(LevelRestartSignal());
       },
       {R"(GameData {"LVL_5":{"Lose":"Spikes"}})", R"(GameData {"LVL_5":{"Lose":"Continue"}})"},
       {"Fail/hit_hurdles", "Fail/restart"}},
      {"revive",
       [](Rig& r) {
         // The hit alone does not finish the level: with a revive after it no finish is expected,
         // while PlayerDieSignal in the case above brings one.
         r.bus->Fire(HurdleSignal(HurdleType::Stove));
         r.bus->Fire(PlayerReviveSignal());
       },
       {R"(GameData {"LVL_5":{"Lose":"Stove"}})", R"(GameData {"LVL_5":{"Lose":"Revive"}})"},
       {}},
      {"home button after a win keeps the earlier reason",
       [](Rig& r) {
         // The revive does not clear the reason left by the fall, so the win is later reported as
         // Success/fall.
         r.bus->Fire(PlayerFallSignal());
         r.bus->Fire(PlayerReviveSignal());
         r.bus->Fire(MinigameMukbangSignal());
         r.bus->Fire(LevelWinSignal());
         r.bus->Fire(LevelImmediateNextSignal());
       },
       {R"(GameData {"LVL_5":{"Lose":"Fall"}})", R"(GameData {"LVL_5":{"Lose":"Revive"}})",
        R"(GameData {"LVL_5":{"MiniGame":"Mukbang"}})", R"(GameData {"LVL_5":"Complete"})"},
       {"Success/fall"}},
      {"quit mid-level", [](Rig& r) { r.world.NotifyApplicationQuit(); }, {}, {"Fail/quit"}},
      {"quit after the win",
       [](Rig& r) {
         // The win settles the status and the quit supplies the reason, as none was set before;
         // without the win the same quit gives Fail/quit.
         r.bus->Fire(LevelWinSignal());
         r.world.NotifyApplicationQuit();
       },
       {R"(GameData {"LVL_5":"Complete"})"},
       {"Success/quit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(4);
    // Stops the test here if nothing was sent, since both the index below and begin() + 1 need a
    // first element.
    ASSERT_EQ(rig.second.events.size(), 1u);
    EXPECT_EQ(rig.second.events[0], R"(GameData {"LVL_5":"Start"})");
    EXPECT_EQ(rig.attribution.Names(), std::vector<std::string>{"level_started"});
    c.play(rig);
    std::vector<std::string> after(rig.second.events.begin() + 1, rig.second.events.end());
    EXPECT_EQ(after, c.gameData);
    EXPECT_EQ(rig.Finishes(), c.finishes);
  }
}

TEST(GameplayEvents, TwoRevivesAreCountedAndARefreshStartsTheNextLevelAfresh) {
  Rig rig(0);
  // No fall or hit comes first, so the count rests on the revive signal alone.
  rig.bus->Fire(PlayerReviveSignal());
  rig.bus->Fire(PlayerReviveSignal());
  rig.bus->Fire(MinigameStackSignal());
  rig.bus->Fire(LevelEndSignal());
  // Index 0 is the start from creation and index 1 the finish; the revives and the minigame send
  // no attribution event of their own.
  ASSERT_EQ(rig.attribution.events.size(), 2u);
  const AttributionEvent& finish = rig.attribution.events[1];
  EXPECT_EQ(RecordingAttribution::Param(finish, "revive_count"), "2");
  EXPECT_EQ(RecordingAttribution::Param(finish, "ending_game"), "BurgerStack");
  EXPECT_EQ(RecordingAttribution::Param(finish, "level"), "1");
  // Stored before the refresh, because the new start event is built from it: 1 gives level 2.
  rig.level->SetValue(1);
  rig.bus->Fire(LevelRefreshSignal());
  ASSERT_EQ(rig.attribution.events.size(), 3u);
  EXPECT_EQ(RecordingAttribution::Param(rig.attribution.events[2], "adjust_event_name"), "level_started");
  EXPECT_EQ(RecordingAttribution::Param(rig.attribution.events[2], "level"), "2");
  // The test does not call ResetState here; the refresh itself has to clear the static values.
  EXPECT_EQ(AdjustCustomEvents::Revive, 0);
  EXPECT_EQ(AdjustCustomEvents::Minigame, AdjustCustomEvents::EndingGame::NA);
  EXPECT_EQ(rig.second.events.back(), R"(GameData {"LVL_2":"Start"})");
}

TEST(GameplayEvents, PlayTimeCountsRealTimeWhilePaused) {
  Rig rig(0);
  // Scaled time stands still, so the 20 steps of 0.1 s can reach 2.0 only if real time is counted.
  rig.world.time().timeScale = 0;
  rig.world.Step(0.1f, 20);
  EXPECT_NEAR(AdjustCustomEvents::PlayTime, 2.0f, 1e-4f);
  rig.bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(AdjustCustomEvents::PlayTime, 0.0f);
}

}  // namespace
}  // namespace gobble
