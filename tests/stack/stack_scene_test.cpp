/*
 * Checks the stack in two ways. The content test breaks one value at a time in a copy of the
 * shipped files, loads the copy and looks for the expected message in the reported problems. The
 * scene tests boot the real game headless through StraightRun, step it frame by frame to the
 * finish line of a chosen level and compare the signals and the stack with what that level lays
 * down the middle. Those numbers depend on the shipped levels and curve, so editing that content
 * can require new expectations here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frontend/autopilot.h"
#include "frontend/game.h"
#include "platform/physics/collider.h"
#include "platform/prefs/file_prefs_store.h"
#include "platform/render/renderers.h"
#include "scenes/game_content.h"
#include "scenes/game_setup.h"
#include "scenes/stack_part.h"
#include "stack/gate.h"
#include "stack/inventory.h"
#include "stack/pickup.h"
#include "support/signal_recorder.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using testing::TempDir;

Json ReadJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  return Json::parse(in);
}
void WriteJson(const std::filesystem::path& p, const Json& j) { std::ofstream(p) << j.dump(2); }

// Registers the track kinds afresh on each call and hands back the problems, which is what the
// content test looks at.
ContentProblems Load(const std::filesystem::path& dir) {
  TrackKindRegistry kinds;
  RegisterTrackKinds(kinds);
  ContentProblems problems;
  LoadGameContent(dir, kinds, problems);
  return problems;
}

// The first object of `kind` in a level file.
Json& FirstOf(Json& level, const std::string& kind) {
  // Returns a reference into the level, so a change made through it lands in the document that is
  // written back.
  for (Json& o : level["objects"])
    if (o["kind"] == kind) return o;
  // Throwing makes the test fail when a level no longer has such an object, instead of leaving the
  // file unbroken.
  throw std::runtime_error("no " + kind);
}

// One way to damage the content. The expected text is a fragment that must occur somewhere in the
// reported problems, not the whole report.
struct BrokenCase {
  const char* name;
  std::function<void(const std::filesystem::path& dir)> breakIt;
  const char* expected;
};

TEST(StackContent, EveryBadStackValueIsReportedWithFileAndPath) {
  // Turns a change of the parsed JSON into a step that reads the level file, applies the change
  // and writes it back. The inner lambda copies file and change because it runs long after this
  // call has returned.
  auto level = [](const char* file, std::function<void(Json&)> change) {
    return [file, change](const std::filesystem::path& d) {
      Json j = ReadJson(d / "levels" / file);
      change(j);
      WriteJson(d / "levels" / file, j);
    };
  };
  // The same for stack.json, which lies at the top of the content folder rather than under levels.
  auto stack = [](std::function<void(Json&)> change) {
    return [change](const std::filesystem::path& d) {
      Json j = ReadJson(d / "stack.json");
      change(j);
      WriteJson(d / "stack.json", j);
    };
  };
  // Expectations that spell out objects[0] rely on the first food being the first object of its
  // level. Those starting with ".params" leave the index open, so objects may be added before the
  // one they break.
  const BrokenCase cases[] = {
      {"unknown paint", level("StackPickups.json", [](Json& j) { FirstOf(j, "food")["params"]["paint"] = "Mauve"; }),
       "levels/StackPickups.json: $.objects[0].params.paint: unknown value \"Mauve\" (expected one of Green, Red, Yellow"},
      {"terrible food", level("StackPickups.json", [](Json& j) { FirstOf(j, "food")["params"]["taste"] = "Terrible"; }),
       "levels/StackPickups.json: $.objects[0].params.taste: Terrible food is trash: use the trash kind"},
      {"trash with a taste", level("StackPickups.json", [](Json& j) { FirstOf(j, "trash")["params"]["taste"] = "Hot"; }),
       ".params.taste: unknown field"},
      {"flat food", level("StackPickups.json", [](Json& j) { FirstOf(j, "food")["params"]["height"] = 0; }),
       "levels/StackPickups.json: $.objects[0].params.height: value 0 out of range"},
      {"unknown sound", level("StackPickups.json", [](Json& j) { FirstOf(j, "food")["params"]["sfx"] = "Burp"; }),
       ".params.sfx: unknown value \"Burp\""},
      {"unknown operation", level("StackGates.json", [](Json& j) { FirstOf(j, "gate")["params"]["operation"] = "Modulo"; }),
       ".params.operation: unknown value \"Modulo\" (expected one of Add, Subtract, Multiply, Divide)"},
      {"negative operand", level("StackGates.json", [](Json& j) { FirstOf(j, "gate")["params"]["quantity"] = -2; }),
       ".params.quantity: value -2 out of range [0, 1000]"},
      {"operand not a whole number", level("StackGates.json", [](Json& j) { FirstOf(j, "gate")["params"]["quantity"] = 1.5; }),
       ".params.quantity: expected an integer, found number"},
      {"gate row and single gate at once",
       level("StackGates.json", [](Json& j) { FirstOf(j, "gate")["params"]["gates"] = Json::array({{{"operation", "Add"}, {"quantity", 1}}}); }),
       ".params: give either operation and quantity or a gates row, not both"},
      {"gate in a row without an operation",
       level("StackGates.json", [](Json& j) {
         // Replacing params as a whole drops the gate's own operation and quantity. Had they
         // stayed, the row would clash with them, as in the case above, and the missing operation
         // would not be tested alone.
         Json& g = FirstOf(j, "gate");
         g["params"] = {{"gates", Json::array({{{"quantity", 1}}})}};
       }),
       ".params.gates[0].operation: missing field"},
      {"curve going back in time", stack([](Json& j) { j["counter"]["curve"] = Json::array({{0, 0}, {10, 10}, {5, 12}}); }),
       "stack.json: $.counter.curve[2]: times must increase from key to key"},
      {"curve with a huge stack", stack([](Json& j) { j["counter"]["curve"] = Json::array({{0, 0}, {10, 5000}}); }),
       "stack.json: $.counter.curve[1]: value 5000"},
      {"curve key not a pair", stack([](Json& j) { j["counter"]["curve"][0] = "zero"; }),
       "stack.json: $.counter.curve[0]: expected [time, value] or [time, value, inSlope, outSlope] numbers"},
      {"calibration of the wrong type", stack([](Json& j) { j["movement"]["lowStack"]["maxAngle"] = "wide"; }),
       "stack.json: $.movement.lowStack.maxAngle: expected a number, found string"},
      {"no good food to purify with", stack([](Json& j) { j["purification"]["goodItems"] = Json::array(); }),
       "stack.json: $.purification.goodItems: needs at least one good item"},
      {"good food listed twice",
       stack([](Json& j) { j["purification"]["goodItems"][1]["name"] = j["purification"]["goodItems"][0]["name"]; }),
       "stack.json: $.purification.goodItems[1].name: \"Lettuce\" is listed twice"},
      {"typo in stack.json", stack([](Json& j) { j["knockOff"]["lauchForce"] = 3; }), "stack.json: $.knockOff.lauchForce: unknown field"},
      {"stack.json missing", [](const std::filesystem::path& d) { std::filesystem::remove(d / "stack.json"); },
       "stack.json: $: cannot open file"},
  };
  for (const BrokenCase& c : cases) {
    // A new folder and a new copy for each case, removed at the end of the turn, so one breakage
    // cannot show up in the next case.
    TempDir dir("stack-content");
    testing::CopyShippedContent(dir.path());
    c.breakIt(dir.path());
    ContentProblems p = Load(dir.path());
    // EXPECT rather than ASSERT lets the remaining cases run after a miss; the case name and the
    // full report tell which one failed and what was said instead.
    EXPECT_NE(p.Text().find(c.expected), std::string::npos) << c.name << "\n" << p.Text();
  }
}

// ---- The game scene, played ----

// Plays the shipped game from the start-up scene into the given level, with a finger that is
// put down on the start prompt and then held still: the player runs straight down the middle.
struct StraightRun {
  // Declared before the game, so the folder is removed after the game has been destroyed.
  TempDir dir{"stack-run"};
  std::unique_ptr<Game> game;
  AutopilotHand hand;
  AutopilotSkill accept = AcceptPrivacySkill();
  AutopilotSkill start = StartRunSkill();
  bool finished = false;
  // Stays at -1 when the run ends without reaching the finish, which no real count can be.
  int finishCount = -1;  // stack size when the finish line is reached
  std::vector<std::string> finishNames;
  std::unique_ptr<testing::SignalRecorder<PickupSignal, GateSignal, LimboSignal, DandaSignal, BoulderSignal, LevelLoseSignal>> seen;
  SignalListener<FinishLineSignal> onFinish;
  // Keeps each gate signal in full, since the recorder holds just the names and the last signal of
  // a type.
  std::vector<GateSignal> gates;
  SignalListener<GateSignal> onGate = SignalListener<GateSignal>::From([this](GateSignal g) { gates.push_back(g); });

  explicit StraightRun(const std::string& level) {
    Json game = ReadJson(testing::ShippedContent() / "game.json");
    auto names = game["levels"]["templates"].get<std::vector<std::string>>();
    // The game picks its level by position in the template list, so the name is turned into an
    // index here and the tests survive a reordering of game.json.
    int index = static_cast<int>(std::find(names.begin(), names.end(), level) - names.begin());
    std::filesystem::create_directories(dir.path() / "data");
    {
      // The preferences are saved and the store is closed before the game is created on the same
      // data folder, so the level and the accepted privacy are in place at boot.
      FilePrefsStore prefs(dir.path() / "data/prefs.json");
      prefs.SetInt("CurrentLevel", index);
      prefs.SetInt("Privacy", 1);
      EXPECT_TRUE(prefs.Save());
    }
    GameOptions o;
    o.headless = true;
    o.contentDir = testing::ShippedContent();
    o.dataDir = dir.path() / "data";
    // The this-> is needed because the local JSON named game hides the member.
    this->game = std::make_unique<Game>(o);
    std::ostringstream err;
    EXPECT_TRUE(this->game->Boot(err)) << err.str();
    SignalBus* bus = this->game->setup().assets.bus;
    // Naming the type through the member avoids repeating the signal list. It has to wait until
    // after Boot because the bus is taken from the booted game's assets.
    seen = std::make_unique<decltype(seen)::element_type>(*bus);
    // The stack is copied at the moment the signal arrives, so whatever happens to the inventory
    // in later frames does not alter the result.
    onFinish = SignalListener<FinishLineSignal>::From([this](FinishLineSignal) {
      finished = true;
      PickupListView v = this->game->setup().assets.inventory->Value();
      finishCount = v.Count();
      for (Pickup* p : v.ToVector()) finishNames.push_back(p->gameObject().name);
    });
    bus->Subscribe(onFinish);
    bus->Subscribe(onGate);
  }
  // The listeners capture this, so they are taken off the bus before the run goes away.
  ~StraightRun() {
    SignalBus* bus = game->setup().assets.bus;
    bus->Unsubscribe(onFinish);
    bus->Unsubscribe(onGate);
    // The recorder unsubscribes in its destructor, so it is released while the game and its bus
    // still exist.
    seen.reset();
  }
  World& world() { return game->world(); }
  void Frame() {
    // One hand serves both skills, so they take turns: a true from UpdateTap skips both for this
    // frame, and the start skill is asked only when the privacy skill returns false.
    if (!hand.UpdateTap(world()) && !accept(world(), hand)) start(world(), hand);
    game->Step(1.0f / 60.0f);
  }
  // Until the stack exists and the run is about to start.
  void ToStart() {
    // Gives up after 1200 frames, 20 seconds of game time, without an error of its own.
    for (int i = 0; i < 1200 && !world().Find(stack_names::kStackRoot); ++i) Frame();
  }
  void ToFinish(int maxFrames = 4000) {
    // Stops at the finish, at a loss or after the frame limit; 4000 frames are about 67 seconds.
    // The tests therefore assert finished before they trust the other numbers.
    for (int i = 0; i < maxFrames && !finished && seen->Count<LevelLoseSignal>() == 0; ++i) Frame();
  }
};

TEST(StackScene, TheBurgerRidesOnThePlayerAndTheStackStartsAsTheTopAlone) {
  StraightRun run("StackPickups");
  run.ToStart();
  GameObject* stack = run.world().Find(stack_names::kStackRoot);
  GameObject* base = run.world().Find(stack_names::kBurgerBase);
  GameObject* top = run.world().Find(stack_names::kBurgerTop);
  ASSERT_TRUE(stack && base && top);
  EXPECT_EQ(base->transform().parent(), &run.world().Find(scene_names::kPlayer)->transform());
  EXPECT_EQ(top->transform().parent(), &stack->transform());
  PickupListView list = run.game->setup().assets.inventory->Value();
  // The base is missing from the list on purpose: it is the player's child, and the stack counts
  // what lies above it.
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], top->GetComponent<Pickup>());
  for (GameObject* bun : {base, top}) EXPECT_NE(bun->GetComponentInChildren<MeshRenderer>(), nullptr) << "drawn";
  run.game->Step(1.0f / 60.0f);
  // The expected point is given in the base's own space, one base height up, so the check holds
  // wherever the player has run to.
  EXPECT_TRUE(ApproxEqual(top->transform().position(), base->transform().TransformPoint({0, base->GetComponent<Pickup>()->Height(), 0})))
      << "the top sits on the base";
}

TEST(StackScene, RunningDownTheMiddleCollectsTheMiddleFoodAndTrashAndStacksIt) {
  StraightRun run("StackPickups");
  run.ToStart();
  run.ToFinish();
  // Without a finish finishCount would still be -1 and finishNames empty, so the checks below
  // would say nothing.
  ASSERT_TRUE(run.finished) << "losses: " << run.seen->Count<LevelLoseSignal>();
  // Down the middle: three rows of three, a row of four, two lone trash items.
  EXPECT_EQ(run.seen->Count<PickupSignal>(), 15);
  // Counted by object name, as the names are what was copied at the finish line.
  int trash = static_cast<int>(std::count(run.finishNames.begin(), run.finishNames.end(), "Trash"));
  EXPECT_EQ(trash, 2);
  // The shipped curve is one for one up to 12, then flattens: of pickups 13 to 15 it shows two.
  EXPECT_EQ(run.finishCount, 15) << "14 shown, plus the top";
  // The list runs from the bottom up: the front lies on the base and the back is the top bun. New
  // food goes in at the front, which is why the last row collected is found there.
  EXPECT_EQ(run.finishNames.back(), "Burger Top");
  EXPECT_EQ(run.finishNames.front(), "Onion") << "the last row collected sits on the base";
}

TEST(StackScene, EveryGateRowCountsOnceAndTheFullWidthGatesRunInOrder) {
  StraightRun run("StackGates");
  run.ToStart();
  run.ToFinish();
  ASSERT_TRUE(run.finished);
  // An ASSERT because the loop below reads the first four entries. The other two signals are
  // counted without pinning their operations.
  ASSERT_EQ(run.gates.size(), 6u) << "rows touched on their seam still count once";
  const Operation order[] = {Operation::Add, Operation::Multiply, Operation::Subtract, Operation::Divide};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(run.gates[i].Operation, order[i]) << i;
  // More than one entry means some food is left besides the top.
  EXPECT_GT(run.finishCount, 1);
}

TEST(StackScene, TheBarThePoleAndTheBoulderEachTakeTheirShare) {
  StraightRun run("StackLosses");
  run.ToStart();
  run.ToFinish();
  // A loss on the way would have ended the run early, so this also shows that the three hits did
  // not end the level.
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.seen->Count<LimboSignal>(), 1);
  EXPECT_EQ(run.seen->Count<DandaSignal>(), 1);
  EXPECT_EQ(run.seen->Count<BoulderSignal>(), 1) << "the middle boulder; the side one is passed";
  // An exact comparison: the top bun alone is left, with no food or trash under it.
  EXPECT_EQ(run.finishNames, (std::vector<std::string>{"Burger Top"})) << "nothing in the middle after the boulder";
}

}  // namespace
}  // namespace gobble
