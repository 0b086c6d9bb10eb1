// The autopilot's moods: what each decides, that the default draws nothing, and that the
// draws repeat under the seed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frontend/autopilot_mood.h"
#include "frontend/options.h"
#include "platform/engine/world.h"

namespace gobble {
namespace {

// Checks how the options become a persona, how NewAttempt settles an attempt's mood in `now`, and
// what the temper then answers about reviving, rewards, going home and leaving things alone. The
// persona has to be set before NewAttempt, and NewAttempt called before the answers are read. The
// random moods are tested by writing 40 attempts as strings, so that whole runs can be compared
// between equal and different seeds.
TEST(AutopilotMood, EveryMoodByNameAndWhatItDecides) {
  struct Case {
    const char* name;
    AutopilotMood mood;
    bool revives, declines, home;
  } cases[] = {
      {"keen", AutopilotMood::Keen, true, false, false},
      {"quitter", AutopilotMood::Quitter, false, true, true},
      {"restarter", AutopilotMood::Restarter, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ParseAutopilotMood(c.name), c.mood);
    GameOptions o;
    o.autopilotSkill = 0.25f;
    o.autopilotMood = c.name;
    AutopilotTemper t;
    t.persona = PersonaOf(o);
    EXPECT_FLOAT_EQ(t.persona.skill, 0.25f);
    World world(7);
    t.NewAttempt(world);
    EXPECT_EQ(t.now, c.mood);
    EXPECT_EQ(t.Revives(), c.revives);
    EXPECT_EQ(t.DeclinesRewards(), c.declines);
    EXPECT_EQ(t.GoesHome(), c.home);
    EXPECT_EQ(t.LeavesAlone("RocketManager"), c.declines);
    EXPECT_EQ(t.LeavesAlone("Purifier"), c.declines);
    EXPECT_FALSE(t.LeavesAlone("Pickup")) << "food is never left alone";
  }
  // Names match by exact case, and an unknown name gives no mood at all instead of falling back to
  // one.
  EXPECT_EQ(ParseAutopilotMood("Keen"), std::nullopt);
  EXPECT_EQ(ParseAutopilotMood(""), std::nullopt);
}

// The moods of 40 attempts and the restart times, as drawn.
std::vector<std::string> Attempts(AutopilotMood mood, uint64_t seed) {
  AutopilotTemper t;
  t.persona.mood = mood;
  World world(seed);
  std::vector<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    t.NewAttempt(world);
    // An entry is the mood's number, "@" and the restart time, so a restarter's attempt without a
    // restart begins "2@-1".
    seen.push_back(std::to_string(static_cast<int>(t.now)) + "@" + std::to_string(t.restartAt));
  }
  return seen;
}

TEST(AutopilotMood, RandomDrawsEachMoodRestartersSometimesRestartAndTheSeedRepeatsIt) {
  std::vector<std::string> random = Attempts(AutopilotMood::Random, 5);
  EXPECT_EQ(random, Attempts(AutopilotMood::Random, 5));
  EXPECT_NE(random, Attempts(AutopilotMood::Random, 6));
  std::set<char> moods;
  // The first character is the whole mood number only while the numbers stay below 10.
  for (const std::string& a : random) moods.insert(a[0]);
  EXPECT_EQ(moods, (std::set<char>{'0', '1', '2'})) << "keen, quitter and restarter all come up";

  int restarts = 0;
  // The comparison adds 1 for an entry without "@-1", that is, one with a restart time drawn.
  for (const std::string& a : Attempts(AutopilotMood::Restarter, 5)) restarts += a.find("@-1") == std::string::npos;
  EXPECT_GT(restarts, 5);
  EXPECT_LT(restarts, 35) << "only some attempts end with the restart button";

  // The default player draws nothing: its generator is never even seeded.
  AutopilotTemper keen;
  World world(5);
  for (int i = 0; i < 5; ++i) keen.NewAttempt(world);
  EXPECT_FALSE(keen.seeded);
  EXPECT_EQ(keen.restartAt, -1);
}

}  // namespace
}  // namespace gobble
