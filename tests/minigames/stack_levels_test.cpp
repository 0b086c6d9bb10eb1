// The burger-stack puzzles: every shipped one can be finished (the fewest swipes are printed),
// the way through each matters, and a broken or unfinishable puzzle is refused with its file
// and JSON path.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>

#include "minigames/burger_stack/grid_solver.h"
#include "scenes/game_content.h"
#include "scenes/game_setup.h"
#include "scenes/stack_levels.h"
#include "scenes/track_kinds.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

// Cells are {column, row} with row 0 at the top, so {1, 4} is rows[4][1]. Nothing is validated
// here.
GridPuzzle Puzzle(std::vector<std::string> rows, GridCell start, GridCell finish) { return {std::move(rows), start, finish}; }

TEST(StackLevels, EveryShippedPuzzleCanBeFinishedAndGetsHarder) {
  ContentProblems problems;
  std::vector<StackLevelData> levels = LoadStackLevels(testing::ShippedContent() / kStackLevelsFolder, problems);
  EXPECT_TRUE(problems.Empty()) << problems.Text();
  ASSERT_GE(levels.size(), 15u);
  // Zero lets the first level pass the comparison below, so only the floor of 3 swipes binds it.
  int previous = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    const GridPuzzle& p = levels[i].puzzle;
    std::optional<GridSolution> route = SolveGrid(p);
    ASSERT_TRUE(route.has_value()) << levels[i].file;
    std::string swipes;
    for (Swipe s : route->swipes) swipes += std::string(swipes.empty() ? "" : " ") + ToString(s);
    std::cout << "Level " << i + 1 << ": " << route->swipes.size() << " swipes, " << p.IngredientCount() << " ingredients, "
              << route->statesSeen << " states (" << swipes << ")\n";
    const int fewest = static_cast<int>(route->swipes.size());
    EXPECT_GE(fewest, 3) << levels[i].file;
    // Equal counts are allowed: 3, 3, 5 passes, while 5, 4 fails at the second.
    EXPECT_GE(fewest, previous) << levels[i].file << " is easier than the one before";
    EXPECT_GE(p.IngredientCount(), 1) << levels[i].file;
    EXPECT_TRUE(ChoiceMatters(p)) << levels[i].file << ": no swipe but the route's own makes a difference";
    previous = fewest;
  }
  // After the loop this is the last level's count, and the highest one as long as the comparisons
  // held.
  EXPECT_GE(previous, 10) << "the last puzzles take some thinking";
}

TEST(GridSolver, SlidesStopBeforeWallsCollectOnTheWayAndTheFinishEndsTheRoute) {
  // The burger at the bottom left; the tomato in the middle; the finish top right.
  GridPuzzle p = Puzzle({"#######",
                         "#...#.#",
                         "#.....#",
                         "#..t..#",
                         "#.....#",
                         "#######"},
                        {1, 4}, {5, 1});
  // Column 1 is open in rows 3, 2 and 1 and walled in row 0, so the slide ends at {1, 1}. The
  // passed list leaves out the starting cell but includes the one stopped on, which makes three.
  std::optional<Slide> up = SlideFrom(p, {1, 4}, Swipe::Up);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->to, (GridCell{1, 1}));
  EXPECT_EQ(up->passed.size(), 3u);
  EXPECT_FALSE(SlideFrom(p, {1, 4}, Swipe::Left)) << "a wall in the next cell";
  // No wall ahead at all: the burger would leave the grid, so the swipe does nothing.
  GridPuzzle open = Puzzle({"....", "...."}, {0, 0}, {3, 1});
  EXPECT_FALSE(SlideFrom(open, {0, 0}, Swipe::Right));
  // Up to {1, 1}, right to {3, 1} against the block at {4, 1}, down through the tomato at {3, 3}
  // to {3, 4}, right to {5, 4}, up to the finish at {5, 1}.
  std::optional<GridSolution> route = SolveGrid(p);
  ASSERT_TRUE(route);
  // Right and up would reach the finish without the tomato: the route fetches it first, down
  // the middle column from the block at the top.
  EXPECT_EQ(route->swipes, (std::vector<Swipe>{Swipe::Up, Swipe::Right, Swipe::Down, Swipe::Right, Swipe::Up}));
  // Without the tomato the finish is two swipes away.
  GridPuzzle plain = p;
  // With nothing to collect, right to {5, 4} and up to {5, 1} is enough.
  plain.rows[3] = "#.....#";
  EXPECT_EQ(SolveGrid(plain)->swipes.size(), 2u);
}

// The search as a plain breadth-first walk over SlideFrom, each state's cells listed: what the
// solver must find, route and states seen alike (the autopilot plays the route it gives).
std::optional<GridSolution> PlainSearch(const GridPuzzle& p) {
  // Maps an ingredient's cell to its bit in the mask. The comparison supplies the ordering
  // std::map needs, row first and then column.
  std::map<GridCell, int, bool (*)(const GridCell&, const GridCell&)> ingredient(
      [](const GridCell& a, const GridCell& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  // The size is read before the insertion, so bits count from 0 in reading order. Cells are
  // numbered, not letters: two tomatoes are two bits.
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      if (GridPuzzle::IsIngredient(p.rows[static_cast<size_t>(y)][static_cast<size_t>(x)])) ingredient.emplace(GridCell{x, y}, static_cast<int>(ingredient.size()));
  // One ingredient gives 1, three give 7. With none it is 0, which an empty mask already equals,
  // so touching the finish is enough. The shift needs fewer than 32 ingredients.
  const uint32_t all = (1u << ingredient.size()) - 1;
  struct State {
    GridCell at;
    uint32_t mask;
    std::vector<Swipe> route;
  };
  // A state is the cell index paired with the collected mask, so returning to a cell with more
  // ingredients counts as new. In a grid 7 wide, {1, 4} is index 29. The start is entered at once
  // and is part of the count.
  std::set<std::pair<int, uint32_t>> seen{{p.start.y * p.Width() + p.start.x, 0u}};
  // First in, first out: states are expanded in order of swipe count, which makes the first finish
  // found a shortest route.
  std::deque<State> queue{{p.start, 0, {}}};
  while (!queue.empty()) {
    State n = queue.front();
    queue.pop_front();
    // This order decides which of several equally short routes wins. It has to match the solver's,
    // because the routes are compared swipe by swipe.
    for (Swipe s : {Swipe::Left, Swipe::Right, Swipe::Up, Swipe::Down}) {
      std::optional<Slide> slide = SlideFrom(p, n.at, s);
      if (!slide) continue;
      uint32_t mask = n.mask;
      int ended = 0;  // 1 finished, -1 lost
      // Collecting comes before the finish test, so an ingredient lying on the finish cell still
      // counts. The break keeps cells beyond the finish from being collected.
      for (GridCell c : slide->passed) {
        if (auto it = ingredient.find(c); it != ingredient.end()) mask |= 1u << it->second;
        if (c == p.finish) {
          ended = mask == all ? 1 : -1;
          break;
        }
      }
      std::vector<Swipe> route = n.route;
      route.push_back(s);
      // Returns when the finishing swipe is generated, not when it would leave the queue, and
      // without adding the final state to seen. Either change would shift the state count that the
      // test compares.
      if (ended == 1) return GridSolution{route, static_cast<int>(seen.size())};
      // Crossing the finish short of an ingredient ends that branch; the burger doesn't slide on
      // past it.
      if (ended == -1) continue;
      // A state already in the set was reached in as few swipes or fewer, so the later arrival is
      // dropped. This also bounds the search, since cells and masks are finite.
      if (seen.insert({slide->to.y * p.Width() + slide->to.x, mask}).second) queue.push_back({slide->to, mask, route});
    }
  }
  return std::nullopt;
}

TEST(GridSolver, FindsTheRouteAndCountsTheStatesOfAPlainSearch) {
  std::vector<GridPuzzle> puzzles;
  ContentProblems problems;
  for (const StackLevelData& level : LoadStackLevels(testing::ShippedContent() / kStackLevelsFolder, problems))
    puzzles.push_back(level.puzzle);
  ASSERT_GE(puzzles.size(), 15u);
  // Random walled grids, most of them finishable, some not.
  std::mt19937 random(7);
  // The fixed seed and plain remainders bring up the same 300 grids on each run, so a reported
  // puzzle index can be reproduced.
  for (int n = 0; n < 300; ++n) {
    // Sides run from 4 to 12, leaving at least 2 by 2 cells inside the border.
    const int w = 4 + static_cast<int>(random() % 9), h = 4 + static_cast<int>(random() % 9);
    GridPuzzle p;
    for (int y = 0; y < h; ++y) {
      std::string row;
      // Border cells short-circuit before random() is called; inside, about one cell in six
      // becomes a wall.
      for (int x = 0; x < w; ++x) row += (x == 0 || y == 0 || x == w - 1 || y == h - 1 || random() % 6 == 0) ? '#' : '.';
      p.rows.push_back(row);
    }
    // Draws inner cells until one is plain floor. After 100 misses it returns {1, 1}, whatever
    // stands there.
    const auto floor = [&] {
      for (int tries = 0; tries < 100; ++tries) {
        GridCell c{1 + static_cast<int>(random() % static_cast<unsigned>(w - 2)), 1 + static_cast<int>(random() % static_cast<unsigned>(h - 2))};
        if (p.rows[static_cast<size_t>(c.y)][static_cast<size_t>(c.x)] == '.') return c;
      }
      return GridCell{1, 1};
    };
    // Places 0 to 5 ingredients. Each takes a floor cell, and the next draw avoids it because the
    // cell is no longer '.'.
    for (int i = static_cast<int>(random() % 6); i > 0; --i) {
      GridCell c = floor();
      p.rows[static_cast<size_t>(c.y)][static_cast<size_t>(c.x)] = static_cast<char>('a' + random() % 26);
    }
    p.start = floor();
    p.finish = floor();
    // The fallback cell may hold a wall or an ingredient, so the start is cleared to floor once it
    // is chosen.
    p.rows[static_cast<size_t>(p.start.y)][static_cast<size_t>(p.start.x)] = '.';
    puzzles.push_back(p);
  }
  int finishable = 0;
  for (size_t i = 0; i < puzzles.size(); ++i) {
    // Shipped levels come first in the list, so a low index in a failure names one of those and
    // the rest are random grids.
    const std::optional<GridSolution> got = SolveGrid(puzzles[i]), expected = PlainSearch(puzzles[i]);
    ASSERT_EQ(got.has_value(), expected.has_value()) << "puzzle " << i;
    if (!got) continue;
    ++finishable;
    EXPECT_EQ(got->swipes, expected->swipes) << "puzzle " << i;
    EXPECT_EQ(got->statesSeen, expected->statesSeen) << "puzzle " << i;
  }
  // These bounds keep the comparison meaningful: both outcomes, a route and no route, must have
  // occurred.
  EXPECT_GT(finishable, 100);
  EXPECT_LT(finishable, static_cast<int>(puzzles.size()));
}

TEST(StackLevels, ABrokenOrUnfinishablePuzzleIsRefusedWithItsFileAndPath) {
  // The path must match exactly, the message only as a substring. An empty message therefore
  // accepts any text.
  struct Case {
    const char* json;
    const char* path;
    const char* message;
  };
  // Two rows are well formed but have no route: in "#.#.#" a wall separates start and finish, and
  // in "#..t#" the only slide crosses the finish at {2, 1} before the tomato at {3, 1}.
  const Case cases[] = {
      {R"({"rows": ["####", "#..#", "####"], "finish": [2, 1]})", "$.start", "missing field"},
      {R"({"rows": ["####", "#..#", "####"], "start": [1, 1]})", "$.finish", "missing field"},
      {R"({"rows": ["#####", "#..#", "#####"], "start": [1, 1], "finish": [2, 1]})", "$.rows[1]", "must be a rectangle"},
      {R"({"rows": ["####", "#..#", "####"], "start": [0, 0], "finish": [2, 1]})", "$.start", "lies on a wall"},
      {R"({"rows": ["####", "#..#", "####"], "start": [1, 1], "finish": [7, 1]})", "$.finish", "outside the grid"},
      {R"({"rows": ["####", "#.?#", "####"], "start": [1, 1], "finish": [2, 1]})", "$.rows[1]", "unknown cell '?'"},
      {R"({"rows": ["#####", "#.#.#", "#####"], "start": [1, 1], "finish": [3, 1]})", "$.rows", "can't be finished"},
      {R"({"rows": ["#####", "#..t#", "#####"], "start": [1, 1], "finish": [2, 1]})", "$.rows", "can't be finished"},
      {R"({"rows": ["####", "#..#", "####"], "start": [1], "finish": [2, 1]})", "$.start", "expected [column, row]"},
      {R"({"rows": ["####", "#..#", "####"], "start": [1, 1], "finish": [2, 1], "par": 3})", "$.par", ""},
  };
  for (const Case& c : cases) {
    ContentProblems problems;
    ParseStackLevel(Json::parse(c.json), "stack_levels/level_01.json", problems);
    // One matching problem is enough; others may be reported beside it.
    bool found = false;
    for (const ContentProblem& p : problems.All())
      found = found || (p.file == "stack_levels/level_01.json" && p.path == c.path && p.message.find(c.message) != std::string::npos);
    EXPECT_TRUE(found) << c.json << "\n" << problems.Text();
  }
  // The same small grid without a defect is accepted. One swipe right finishes it, so the minimum
  // of 3 swipes is a rule for shipped levels, not for parsing.
  ContentProblems fine;
  ParseStackLevel(Json::parse(R"({"rows": ["####", "#..#", "####"], "start": [1, 1], "finish": [2, 1]})"), "x", fine);
  EXPECT_TRUE(fine.Empty()) << fine.Text();
}

TEST(StackLevels, TheContentCheckRefusesAGapInTheNumbersAndAnUnknownIngredient) {
  testing::TempDir dir("stack-levels");
  testing::CopyShippedContent(dir.path());
  // With 16 moved away, 30 comes directly after 15. The expected text relies on 16 being the last
  // shipped number, so adding a level means renaming the new last one here.
  std::filesystem::rename(dir.path() / "stack_levels/level_16.json", dir.path() / "stack_levels/level_30.json");
  // The grid can be finished by one swipe right through 'z', so the ingredient is its only fault.
  // The temporary stream closes at the end of the statement, before the content is loaded.
  std::ofstream(dir.path() / "stack_levels/level_02.json") << R"({"rows": ["#####", "#.z.#", "#####"], "start": [1, 1], "finish": [3, 1]})";
  TrackKindRegistry kinds;
  RegisterTrackKinds(kinds);
  ContentProblems problems;
  GameContent content = LoadGameContent(dir.path(), kinds, problems);
  std::string text = problems.Text();
  EXPECT_NE(text.find("stack_levels/level_30.json: $: puzzle 30 follows puzzle 15"), std::string::npos) << text;
  EXPECT_NE(text.find("stack_levels/level_02.json: $.rows[1]: ingredient 'z' is not in minigames.json stack.ingredients"),
            std::string::npos)
      << text;
  // An exact count shows that neither fault causes follow-up problems.
  EXPECT_EQ(problems.Count(), 2u) << text;
}

TEST(StackLevels, APuzzleNumberTooLongToReadIsANamingProblemNotACrash) {
  testing::TempDir dir("stack-levels-long");
  testing::CopyShippedContent(dir.path());
  // The copied puzzle itself is valid, leaving the name as the fault. 99999999999 doesn't fit a
  // 32-bit int, whose largest value is 2147483647.
  std::filesystem::copy_file(dir.path() / "stack_levels/level_01.json", dir.path() / "stack_levels/level_99999999999.json");
  TrackKindRegistry kinds;
  RegisterTrackKinds(kinds);
  ContentProblems problems;
  LoadGameContent(dir.path(), kinds, problems);
  EXPECT_NE(problems.Text().find("stack_levels/level_99999999999.json: $: puzzle files are named level_N.json"), std::string::npos)
      << problems.Text();
}

}  // namespace
}  // namespace gobble
