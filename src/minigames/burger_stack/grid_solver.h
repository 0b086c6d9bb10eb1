#pragma once
// The burger-stack puzzle as a grid, and a breadth-first search over swipes for the fewest
// swipes that slide the burger over every ingredient and then over the finish.
//
// A swipe slides the burger until the cell before the next wall; a wall in the next cell, or
// no wall at all ahead (the burger would leave the grid), makes that swipe do nothing. The
// burger collects every ingredient on the cells it passes, and the minigame ends when it
// passes the finish cell.
#include <optional>
#include <string>
#include <vector>

namespace gobble {

enum class Swipe { Left, Right, Up, Down };  // Up: towards the far rows (row index - 1)

const char* ToString(Swipe s);

struct GridCell {
  int x = 0, y = 0;  // column, row (row 0 is the far row)
  bool operator==(const GridCell&) const = default;
};

struct GridPuzzle {
  std::vector<std::string> rows;  // '#' wall, '.' floor, 'a'..'z' an ingredient
  GridCell start;
  GridCell finish;

  int Width() const { return rows.empty() ? 0 : static_cast<int>(rows.front().size()); }
  int Height() const { return static_cast<int>(rows.size()); }
  bool Inside(GridCell c) const { return c.y >= 0 && c.y < Height() && c.x >= 0 && c.x < static_cast<int>(rows[static_cast<size_t>(c.y)].size()); }
  bool Wall(GridCell c) const { return Inside(c) && rows[static_cast<size_t>(c.y)][static_cast<size_t>(c.x)] == '#'; }
  static bool IsIngredient(char c) { return c >= 'a' && c <= 'z'; }
  int IngredientCount() const;
};

// Where one swipe from `from` ends, and the cells it passes (the end included); none when the
// swipe does nothing.
struct Slide {
  GridCell to;
  std::vector<GridCell> passed;
};
std::optional<Slide> SlideFrom(const GridPuzzle& p, GridCell from, Swipe s);

struct GridSolution {
  std::vector<Swipe> swipes;
  int statesSeen = 0;
};

// The fewest swipes that collect every ingredient before the finish is passed; none when no
// route does. Up to 16 ingredients.
std::optional<GridSolution> SolveGrid(const GridPuzzle& p);

// Problems that make a puzzle unplayable or unfinishable, as "field: what is wrong" lines
// (field is rows, start or finish); empty when it is a good puzzle.
std::vector<std::pair<std::string, std::string>> CheckGrid(const GridPuzzle& p);

// Whether the way matters: on the fewest-swipes route some swipe other than the route's own
// leads to a longer route or to none.
bool ChoiceMatters(const GridPuzzle& p);

}  // namespace gobble
