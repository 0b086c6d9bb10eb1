// Track objects as level-file kinds: every parameter is validated with the file and JSON path
// in the message, every kind builds the components and tags the game and the autopilot rely on,
// and the shipped levels use every kind.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "frontend/game.h"
#include "level/level_checkpoint.h"
#include "level/level_curving.h"
#include "level/level_distance_calculator.h"
#include "level/level_elevation.h"
#include "level/level_falling.h"
#include "level/level_turning.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/spline/spline_container.h"
#include "scenes/game_content.h"
#include "scenes/game_setup.h"
#include "scenes/track_part.h"
#include "support/temp_dir.h"
#include "track/barrier.h"
#include "track/bridge.h"
#include "track/finish_line.h"
#include "track/fire_stove.h"
#include "track/gate_keeper.h"
#include "track/obstacles.h"
#include "track/special_ramps.h"
#include "track/track_motion.h"
#include "track/track_tags.h"
#include "track/triggers.h"
#include "platform/ui/selectable.h"

namespace gobble {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing::TempDir;

// An empty or broken file makes parse() throw, so a test stops there instead of going on with a
// null value.
Json Read(const fs::path& p) {
  std::ifstream in(p);
  return Json::parse(in);
}
// The stream is a temporary and closes at the end of the statement, so the text is on disk before
// the next Load() reads it. An existing file is replaced.
void Write(const fs::path& p, const Json& j) { std::ofstream(p) << j.dump(2); }

// Runs the loader over a content folder as a test prepared it and returns just the problems; the
// loaded content itself is dropped.
ContentProblems Load(const fs::path& dir) {
  TrackKindRegistry kinds;
  RegisterTrackKinds(kinds);
  ContentProblems problems;
  LoadGameContent(dir, kinds, problems);
  return problems;
}

// A level file with one object of `kind` at the origin.
Json OneObjectLevel(const std::string& kind, const Json& params) {
  // The object goes first in the list, which is why the expected paths begin with $.objects[0]; it
  // stands at z 20, well before the finish line at 50.
  Json o = {{"kind", kind}, {"position", {0, 0, 20}}};
  if (!params.is_null()) o["params"] = params;
  // The rest of the level is kept valid, with a finish line and a spline of 60 under a length of
  // 50, so that a reported problem can come from the object alone.
  return {{"length", 50}, {"spline", {{"knots", {{0, 0, 0}, {0, 0, 60}}}}}, {"objects", {o, {{"kind", "finish_line"}, {"position", {0, 0, 50}}}}}};
}

// One wrong parameter set. `expected` is the start of the message after the common path, and
// `problems` is the exact number of problems the file may cause.
struct BadParams {
  const char* kind;
  Json params;
  const char* expected;  // after "levels/Probe.json: $.objects[0].params"
  size_t problems = 1;    // a typo of a required field is also a missing field
};

TEST(TrackKinds, ALevelWithoutAFinishLineIsRefused) {
  TempDir dir("kinds");
  testing::CopyShippedContent(dir.path());
  Json level = OneObjectLevel("boulder", Json::object());
  level["objects"].erase(1);
  Write(dir.path() / "levels/Probe.json", level);
  ContentProblems p = Load(dir.path());
  EXPECT_NE(p.Text().find("levels/Probe.json: $.objects: the level has no finish_line: its run could never end"), std::string::npos)
      << p.Text();
  EXPECT_EQ(p.Count(), 1u) << p.Text();
}

TEST(TrackKinds, EveryBadParameterIsReportedWithTheFileAndItsPath) {
  const Json routeOk = {{0, 0, 0}, {0, 0, 10}};
  // Some rows sit past a computed limit. A bridge threshold of 19.5 fails because maxAngle 20
  // allows values below 19; a second climb of 8 fails because half of a deck of 10 is 5. The
  // misspelt `angel` counts twice, as an unknown field and as the missing `angle`. Json::array
  // keeps a list holding one button an array, where plain braces could be read otherwise.
  const BadParams cases[] = {
      {"hurdle", {{"type", "Lava"}}, ".type: expected Stove, Barrier, Spikes or Volcano, found \"Lava\""},
      {"hurdle", Json::object(), ".type: missing field"},
      {"hurdle", {{"type", "Spikes"}, {"width", 0}}, ".width: value 0 out of range"},
      {"fire_stove", {{"litColor", {1.5, 0, 0}}}, ".litColor: colour channels must lie in [0, 1]"},
      {"fire_stove", {{"duration", 0}}, ".duration: value 0 out of range"},
      {"limbo", Json::object(), ".height: missing field"},
      {"danda", {{"height", 1}, {"swing", 100}}, ".swing: value 100 out of range"},
      {"boulder", {{"size", 10}}, ".size: value 10 out of range"},
      {"jump", {{"jumpFactor", 500}}, ".jumpFactor: value 500 out of range"},
      {"fall_zone", {{"depth", 0}}, ".depth: value 0 out of range"},
      {"turn", {{"angle", 0}}, ".angle: a turn of 0 degrees does nothing"},
      {"turn", {{"angel", 90}}, ".angel: unknown field", 2},
      {"elevator", {{"distance", 10}}, ".climb: missing field"},
      {"elevator", {{"climb", 2}, {"distance", 10}, {"angle", 95}}, ".angle: value 95 out of range"},
      {"curve", {{"left", {{1, 0, 0}, {0, 0, 10}}}, {"right", routeOk}}, ".left[0]: a route starts at its object"},
      {"curve", {{"left", routeOk}, {"right", {{0, 0, 0}}}}, ".right: expected an array of at least two"},
      {"curve", {{"left", routeOk}, {"right", routeOk}, {"gateKeeper", {{"x", 1}}}}, ".gateKeeper.placement: missing field"},
      {"curve", {{"left", routeOk}, {"right", routeOk}, {"gateKeeper", {{"placement", "P"}, {"z", 5}}}}, ".gateKeeper.z: value 5 out of range"},
      {"double_ramp", {{"climb", 1}}, ".climb: value 1 out of range"},
      {"double_ramp", {{"deckLength", 10}, {"secondClimbDistance", 8}}, ".secondClimbDistance: must fit in the second half of the deck"},
      {"bridge", {{"maxAngle", 20}, {"threshold", 19.5}}, ".threshold: must be below maxAngle - 1"},
      {"barrier", {{"tint", "Red"}, {"buttons", Json::array({{{"tint", "Blue"}, {"x", 0}, {"z", -5}}})}}, ".buttons: no button has the gate's tint Red"},
      {"barrier", {{"tint", "Purple"}, {"buttons", Json::array()}}, ".tint: expected Red, Green or Blue, found \"Purple\""},
      {"barrier", {{"tint", "Red"}, {"buttons", Json::array({{{"tint", "Red"}, {"x", 0}, {"z", 4}}})}}, ".buttons[0].z: value 4 out of range"},
      {"barrier", {{"tint", "Red"}, {"lockedY", 0}, {"unlockedY", 1}, {"buttons", Json::array({{{"tint", "Red"}, {"x", 0}, {"z", -4}}})}},
       ".unlockedY: the open gate must be lower than the locked one"},
      {"materializer", {{"summon", {{"kind", "trampoline"}}}}, ".summon.kind: unknown kind \"trampoline\""},
      {"materializer", {{"summon", {{"kind", "hurdle"}, {"params", {{"type", "Lava"}}}}}}, ".summon.params.type: expected Stove"},
      {"materializer", {{"summon", {{"kind", "materializer"}}}}, ".summon.kind: a materializer cannot summon another materializer"},
      {"materializer", Json::object(), ".summon: missing field"},
      {"finish_line", {{"width", 0.1}}, ".width: value 0.1 out of range"},
  };
  // One folder serves the whole table: Probe.json is overwritten for each row, so a bad value does
  // not carry over to the next.
  TempDir dir("kinds");
  testing::CopyShippedContent(dir.path());
  for (const BadParams& c : cases) {
    Write(dir.path() / "levels/Probe.json", OneObjectLevel(c.kind, c.params));
    ContentProblems p = Load(dir.path());
    std::string want = std::string("levels/Probe.json: $.objects[0].params") + c.expected;
    EXPECT_NE(p.Text().find(want), std::string::npos) << c.kind << " " << c.params.dump() << "\nwanted: " << want << "\n" << p.Text();
    // An exact count proves that one bad value does not set off further complaints, and that the
    // shipped files add none.
    EXPECT_EQ(p.Count(), c.problems) << c.kind << " " << c.params.dump() << ": no follow-on problems\n" << p.Text();
  }
}

// The checker must not stop at the first bad file: a level and the rig settings are broken
// together and both must be listed.
TEST(TrackKinds, CheckContentListsABadKindAndABadRigValueTogether) {
  TempDir dir("kinds");
  testing::CopyShippedContent(dir.path() / "content");
  Write(dir.path() / "content/levels/Probe.json", OneObjectLevel("turn", {{"angle", 0}}));
  Json rig = Read(dir.path() / "content/track.json");
  rig["rig"]["rewindDuration"] = -1;
  Write(dir.path() / "content/track.json", rig);
  GameOptions o;
  o.contentDir = dir.path() / "content";
  o.dataDir = dir.path() / "data";
  std::ostringstream out;
  EXPECT_EQ(CheckContent(o, out), 2u) << out.str();
  EXPECT_NE(out.str().find("levels/Probe.json: $.objects[0].params.angle: a turn of 0 degrees does nothing"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("track.json: $.rig.rewindDuration: value -1 out of range"), std::string::npos) << out.str();
}

TEST(TrackKinds, TheShippedLevelsUseEveryKind) {
  TrackKindRegistry kinds;
  RegisterTrackKinds(kinds);
  ContentProblems problems;
  GameContent content = LoadGameContent(testing::ShippedContent(), kinds, problems);
  // The content is looked at only after a load without problems: `note` reads params["type"]
  // directly and relies on the loader having refused hurdles without it.
  ASSERT_TRUE(problems.Empty()) << problems.Text();
  std::set<std::string> used, hurdleTypes;
  auto note = [&](const std::string& kind, const Json& params) {
    used.insert(kind);
    if (kind == "hurdle") hurdleTypes.insert(params["type"].get<std::string>());
    // A fire stove counts for the Stove type, which its component reports without a `type`
    // parameter.
    if (kind == "fire_stove") hurdleTypes.insert("Stove");
  };
  // Only levels named in the tuning list count; a level file that is not listed cannot cover a
  // kind. at() throws if a listed name has no level.
  for (const std::string& name : content.tuning.levels)
    for (const TrackObjectData& o : content.levels.at(name).objects) {
      note(o.kind, o.params);
      // A summoned object sits in the pad's parameters and not in the level's list, so it is noted
      // separately. One level is deep enough, as a materializer may not summon another. Missing
      // `params` become an empty object.
      if (o.kind == "materializer") note(o.params["summon"]["kind"].get<std::string>(), o.params["summon"].value("params", Json::object()));
    }
  // Names come from the registry, so a newly registered kind fails here until a listed level uses
  // it.
  for (const std::string& kind : kinds.Names()) EXPECT_TRUE(used.count(kind)) << "no level in the list uses \"" << kind << "\"";
  for (const auto& type : EnumInfo<HurdleType>::Names)
    EXPECT_TRUE(hurdleTypes.count(std::string(type))) << "no level in the list has a hurdle of type " << type;
  EXPECT_GE(content.tuning.levels.size(), 20u);
}

// Every kind once, built by the game's own level loader.
struct AllKinds {
  // Declared before `game`, so it is destroyed after it: the game goes while its content and data
  // folders still exist.
  TempDir dir{"kinds"};
  std::unique_ptr<Game> game;
  GameObject* level = nullptr;

  AllKinds() {
    testing::CopyShippedContent(dir.path() / "content");
    // The straight distance between these knots is 10 plus about 10.4, which is why the curve's
    // length is later expected to exceed 20.
    const Json route = {{0, 0, 0}, {0, 0, 10}, {-3, 0, 20}};
    Json objects = Json::array({
        {{"kind", "hurdle"}, {"name", "Volcano"}, {"position", {0, 0, 10}}, {"params", {{"type", "Volcano"}}}},
        {{"kind", "fire_stove"}, {"name", "Stove"}, {"position", {0, 0, 14}}},
        {{"kind", "limbo"}, {"name", "Limbo"}, {"position", {0, 0, 18}}, {"params", {{"height", 1.5}}}},
        {{"kind", "danda"}, {"name", "Danda"}, {"position", {0, 0, 22}}, {"params", {{"height", 1.2}}}},
        {{"kind", "boulder"}, {"name", "Boulder"}, {"position", {1, 0, 26}}},
        {{"kind", "jump"}, {"name", "Jump"}, {"position", {0, 0, 30}}},
        {{"kind", "fall_zone"}, {"name", "Gap"}, {"position", {0, 0, 31.5}}},
        {{"kind", "turn"}, {"name", "Turn"}, {"position", {0, 0, 40}}, {"params", {{"angle", -90}}}},
        {{"kind", "elevator"}, {"name", "Elevator"}, {"position", {0, 0, 50}}, {"params", {{"climb", 2}, {"distance", 10}}}},
        {{"kind", "curve"}, {"name", "Curve"}, {"position", {0, 0, 60}}, {"params", {{"left", route}, {"right", route}, {"gateKeeper", {{"placement", "Curve_Route"}}}}}},
        {{"kind", "double_ramp"}, {"name", "Ramp"}, {"position", {0, 0, 90}}},
        {{"kind", "bridge"}, {"name", "Bridge"}, {"position", {0, 0, 140}}},
        {{"kind", "barrier"}, {"name", "Barrier"}, {"position", {0, 0, 170}},
         {"params", {{"tint", "Green"}, {"buttons", Json::array({{{"tint", "Red"}, {"x", -2}, {"z", -8}}, {{"tint", "Green"}, {"x", 2}, {"z", -8}}})}}}},
        {{"kind", "materializer"}, {"name", "Pad"}, {"position", {0, 0, 180}}, {"params", {{"summon", {{"kind", "boulder"}, {"position", {0, 0, 6}}}}}}},
        {{"kind", "checkpoint"}, {"name", "Checkpoint"}, {"position", {0, 0, 190}}},
        {{"kind", "finish_line"}, {"name", "Finish"}, {"position", {0, 0, 200}}},
    });
    Json file = {{"length", 200}, {"spline", {{"knots", {{0, 0, 0}, {0, 0, 220}}}}}, {"objects", objects}};
    // Has to be written before the game starts, as the template Levels/AllKinds that is
    // instantiated below comes from this file.
    Write(dir.path() / "content/levels/AllKinds.json", file);
    GameOptions o;
    o.headless = true;
    o.contentDir = dir.path() / "content";
    o.dataDir = dir.path() / "data";
    game = std::make_unique<Game>(o);
    std::ostringstream err;
    // Fatal gtest assertions return from the function and cannot be used in a constructor, so a
    // failed start is recorded here and the tests check `level` themselves.
    if (!game->Boot(err)) ADD_FAILURE() << err.str();
    level = game->world().Instantiate("Levels/AllKinds");
  }
  // Walks down from the level one child name at a time: "Ramp/Ramp Drop" finds Ramp under the
  // level and then Ramp Drop under it. A missing name throws with the whole path, which gtest
  // reports as a failure of the running test.
  GameObject& Get(const std::string& path) {
    Transform* t = &level->transform();
    std::stringstream ss(path);
    std::string part;
    while (t && std::getline(ss, part, '/')) t = t->Find(part);
    if (!t) throw std::runtime_error("no object " + path);
    return t->gameObject();
  }
};

// True if the object has component T and its collider is an enabled trigger. Both are needed, as a
// component without a live trigger would not react to the runner's touch.
template <class T>
bool HasTrigger(const GameObject& go) {
  auto* c = go.GetComponent<Collider>();
  return go.GetComponent<T>() && c && c->isTrigger() && c->enabled();
}

TEST(TrackKinds, EachKindBuildsItsComponentsAndTags) {
  AllKinds k;
  ASSERT_NE(k.level, nullptr);
  struct Case {
    const char* path;
    const char* tag;
    std::function<bool(GameObject&)> check;
  };
  // The checks look at the level as built, before it has been stepped, so they show starting
  // states: the gate locked, the deck closed, the summoned object hidden. Values follow from the
  // parameters in AllKinds, with the sign turned for the elevator: a climb of 2 is stored as a
  // height of -2.
  const Case cases[] = {
      {"Volcano", track_tags::kHurdle,
       [](GameObject& g) {
         auto* h = g.GetComponent<Hurdle>();
         auto* anim = g.GetComponent<Animator>();
         return HasTrigger<Hurdle>(g) && h->Type() == HurdleType::Volcano && anim && anim->IsTriggerSet(Animator::StringToHash("Erupt"));
       }},
      {"Stove", track_tags::kHurdle,
       [](GameObject& g) {
         auto* s = g.GetComponent<FireStove>();
         return HasTrigger<FireStove>(g) && s->Type() == HurdleType::Stove && s->_stoveMat && s->_fireFx.size() == 1;
       }},
      {"Limbo/Limbo Bar", track_tags::kLimbo,
       [](GameObject& g) {
         // The bar's own height, and a volume the runner meets from the ground up.
         Aabb b = g.GetComponent<Collider>()->bounds();
         return HasTrigger<Limbo>(g) && std::fabs(g.transform().position().y - 1.5f) < 1e-4f && b.min.y <= 0.01f && b.max.y > 1.5f;
       }},
      {"Danda/Danda Pole", track_tags::kDanda, [](GameObject& g) { return HasTrigger<Danda>(g); }},
      {"Boulder", track_tags::kBoulder, [](GameObject& g) { return HasTrigger<Boulder>(g); }},
      {"Jump", track_tags::kJump, [](GameObject& g) { return HasTrigger<Jump>(g) && g.GetComponent<Jump>()->_levelSpeed; }},
      {"Gap", track_tags::kFallZone, [](GameObject& g) { return HasTrigger<FallZone>(g); }},
      {"Turn", track_tags::kTurn,
       [](GameObject& g) { return HasTrigger<Turn>(g) && g.GetComponent<Turn>()->_collider == g.GetComponent<Collider>(); }},
      {"Elevator", track_tags::kElevator,
       [](GameObject& g) { return HasTrigger<Elevator>(g) && g.GetComponent<Elevator>()->_height == -2.0f; }},
      {"Curve", track_tags::kCurve,
       [](GameObject& g) {
         auto* c = g.GetComponent<Curve>();
         return HasTrigger<Curve>(g) && c->_leftSplineContainer && c->_rightSplineContainer && c->Length() > 20;
       }},
      {"Curve/Gate Keeper", track_tags::kGateKeeper,
       [](GameObject& g) { return HasTrigger<GateKeeper>(g) && g.GetComponent<GateKeeper>()->_placement == "Curve_Route"; }},
      {"Ramp", track_tags::kRamp,
       [](GameObject& g) {
         // Both climbs start inactive and the edge zone active, since the deck opens on the
         // reward. The length comes from the kind's defaults, as no parameters are given.
         auto* r = g.GetComponent<UpDownRamp>();
         return r && r->_elevator && !r->_elevator->gameObject().activeSelf() && r->_elevator2 && !r->_elevator2->activeSelf() &&
                r->_fallZone && r->_fallZone->activeSelf() && r->Length() > 30;
       }},
      {"Ramp/Ramp Drop", track_tags::kRamp, [](GameObject& g) { return HasTrigger<UpDownFallZone>(g); }},
      {"Bridge", track_tags::kBridge,
       [](GameObject& g) {
         // No target yet: the bridge gets its plank when the runner enters, and until then the
         // fall zone is live.
         auto* b = g.GetComponent<Bridge>();
         return b && b->_fallZone && b->_fallZone->GetComponent<FallZone>() && b->_fallZone->activeSelf() && !b->Target();
       }},
      {"Barrier/Barrier Gate", track_tags::kHurdle,
       [](GameObject& g) {
         auto* gate = g.GetComponent<BarrierGate>();
         return HasTrigger<BarrierGate>(g) && gate->Tint() == BarrierManager::Tint::Green && !gate->Unlocked();
       }},
      {"Barrier/Barrier Button Green", track_tags::kBarrierButton,
       [](GameObject& g) { return HasTrigger<BarrierButton>(g) && g.GetComponent<BarrierButton>()->_button; }},
      {"Pad", track_tags::kMaterializer,
       [](GameObject& g) {
         // The summoned boulder is built together with the pad and kept inactive, so a contact has
         // only to switch it on and hide the icon.
         auto* m = g.GetComponent<Materializer>();
         return HasTrigger<Materializer>(g) && m->_object && !m->_object->activeSelf() && m->_object->GetComponent<Boulder>() &&
                m->_icon && m->_icon->activeSelf();
       }},
      {"Checkpoint", track_tags::kCheckpoint, [](GameObject& g) { return HasTrigger<Checkpoint>(g); }},
      {"Finish", track_tags::kFinish, [](GameObject& g) { return HasTrigger<FinishLine>(g); }},
  };
  for (const Case& c : cases) {
    // Get() throws on a missing object and ends the test, while a wrong tag or failed check lets
    // the remaining kinds be tested.
    GameObject& g = k.Get(c.path);
    EXPECT_EQ(g.tag, c.tag) << c.path;
    EXPECT_TRUE(c.check(g)) << c.path;
  }
}

// Calls the bound operations directly, without contacts, to see that the loader tied them to parts
// of the same object.
TEST(TrackKinds, BoundCallsOfAKindReachTheirOwnParts) {
  AllKinds k;
  ASSERT_NE(k.level, nullptr);
  // The bridge's entry hands over its own plank.
  GameObject& entry = k.Get("Bridge/Bridge Entry");
  entry.GetComponent<Triggerable>()->Trigger();
  auto* bridge = k.Get("Bridge").GetComponent<Bridge>();
  EXPECT_EQ(bridge->Target(), &k.Get("Bridge/Plank").transform());
  EXPECT_FALSE(bridge->_fallZone->activeSelf());
  // The ramp's bands call its operations; its gate keeper's reward opens the deck.
  SignalBus* bus = k.game->setup().assets.bus;
  int starts = 0, rights = 0, exits = 0;
  auto onStart = SignalListener<DoubleRampStartSignal>::From([&](DoubleRampStartSignal s) {
    ++starts;
    rights += s.Right ? 1 : 0;
  });
  auto onExit = SignalListener<DoubleRampExitSignal>::From([&](DoubleRampExitSignal) { ++exits; });
  bus->Subscribe(onStart);
  bus->Subscribe(onExit);
  k.Get("Ramp/Ramp Entry").GetComponent<Triggerable>()->Trigger();
  k.Get("Ramp/Ramp Exit").GetComponent<Triggerable>()->Trigger();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(exits, 1);
  auto* curve = k.Get("Curve").GetComponent<Curve>();
  // Runs the keeper's action directly, skipping the ad request, and expects it to reach the curve
  // the keeper belongs to.
  k.Get("Curve/Gate Keeper").GetComponent<GateKeeper>()->_action.Invoke(nullptr, "test");
  EXPECT_TRUE(curve->IsRewarded());
  // The listeners write to local counters that go out of scope before the game does, so they are
  // taken off the bus first.
  bus->Unsubscribe(onStart);
  bus->Unsubscribe(onExit);
}

TEST(TrackKinds, TheGameSceneCarriesTheRig) {
  AllKinds k;
  World& w = k.game->world();
  // Through the splash into the game scene.
  for (int i = 0; i < 60 * 10 && !w.FindObjectOfType<LevelCurving>(); ++i) {
    // The accept button is pressed on each frame it is found, and the loop ends when LevelCurving
    // appears. 600 frames, ten seconds of game time, are the limit; the assertion below then
    // reports a game scene that did not come up.
    if (GameObject* accept = w.Find(scene_names::kAcceptButton))
      if (auto* b = accept->GetComponent<Button>()) b->onClick.Invoke(b, "onClick");
    k.game->Step(1.0f / 60);
  }
  k.game->Step(1.0f / 60);  // the first frame of the game scene
  auto* curving = w.FindObjectOfType<LevelCurving>();
  ASSERT_NE(curving, nullptr);
  GameObject* pivot = w.Find(scene_names::kLevelPivot);
  ASSERT_NE(pivot, nullptr);
  EXPECT_EQ(pivot->transform().parent(), &curving->transform()) << "curves move the whole rig";
  EXPECT_TRUE(pivot->GetComponent<LevelTurning>());
  EXPECT_TRUE(pivot->GetComponent<LevelElevation>());
  EXPECT_TRUE(pivot->GetComponent<LevelFalling>());
  EXPECT_TRUE(pivot->GetComponent<LevelCheckpoint>());
  auto* progress = w.FindObjectOfType<LevelDistanceCalculator>();
  ASSERT_NE(progress, nullptr);
  EXPECT_NE(progress->_levelProgress, nullptr) << "the progress bar of the game's screens";
  EXPECT_GT(progress->TotalDistance(), 0.0f);
}

TEST(TrackKinds, TheRewindEndsBeforeTheRunnersContactsComeBack) {
  // While the world glides back, objects between the checkpoint and the loss pass through the
  // runner; its contacts must still be off then.
  Json track = Read(testing::ShippedContent() / "track.json");
  Json player = Read(testing::ShippedContent() / "player.json");
  // operator[] gives null for a missing key and get<float>() throws on it, so a renamed setting
  // fails the test instead of counting as 0. Equal durations are allowed.
  EXPECT_LE(track["rig"]["rewindDuration"].get<float>(), player["manager"]["reviveDuration"].get<float>());
}

}  // namespace
}  // namespace gobble
