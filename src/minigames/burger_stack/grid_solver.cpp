/*
 * Searches swipe routes on a burger-stack puzzle and uses that search to vet the puzzle's data. A
 * search state is a cell plus a bit mask of the ingredients collected; Swiped turns a state and a
 * swipe into the next state, and Solve walks these states breadth first. SolveGrid starts the walk
 * at the puzzle's start with nothing collected, CheckGrid runs it once the grid's shape and cells
 * have passed, and ChoiceMatters restarts it from points along the best route. SlideFrom applies
 * the same sliding rule but lists the cells passed.
 */
#include "minigames/burger_stack/grid_solver.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace gobble {

const char* ToString(Swipe s) {
  switch (s) {
    case Swipe::Left: return "left";
    case Swipe::Right: return "right";
    case Swipe::Up: return "up";
    case Swipe::Down: return "down";
  }
  return "?";
}

int GridPuzzle::IngredientCount() const {
  int n = 0;
  for (const std::string& r : rows)
    for (char c : r) n += IsIngredient(c);
  return n;
}

// Walks cell by cell and gives a result only once a wall is met, so a slide that would run off the
// grid is none even after passing floor. In the row "#..#" a swipe right from column 1 passes
// column 2 and ends there; a second one passes nothing and gives none.
std::optional<Slide> SlideFrom(const GridPuzzle& p, GridCell from, Swipe s) {
  int dx = s == Swipe::Left ? -1 : s == Swipe::Right ? 1 : 0;
  int dy = s == Swipe::Up ? -1 : s == Swipe::Down ? 1 : 0;
  Slide slide;
  GridCell at = from;
  while (true) {
    GridCell next{at.x + dx, at.y + dy};
    if (!p.Inside(next)) return std::nullopt;  // no wall ahead to stop at
    if (p.Wall(next)) break;
    slide.passed.push_back(next);
    at = next;
  }
  if (slide.passed.empty()) return std::nullopt;
  slide.to = at;
  return slide;
}

namespace {

constexpr Swipe kSwipes[] = {Swipe::Left, Swipe::Right, Swipe::Up, Swipe::Down};

struct Index {
  std::vector<int> ofCell;  // ingredient number per cell, -1 for none
  int width = 0;
  int count = 0;
  int At(GridCell c) const { return ofCell[static_cast<size_t>(c.y * width + c.x)]; }
};

// Numbers the ingredients row by row from row 0; the number is that ingredient's bit in the masks.
// Two cells with the same letter get separate numbers, so both have to be collected.
Index Ingredients(const GridPuzzle& p) {
  Index ix;
  ix.width = p.Width();
  ix.ofCell.assign(static_cast<size_t>(p.Width() * p.Height()), -1);
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      if (GridPuzzle::IsIngredient(p.rows[static_cast<size_t>(y)][static_cast<size_t>(x)])) ix.ofCell[static_cast<size_t>(y * ix.width + x)] = ix.count++;
  return ix;
}

struct Step {
  bool finished = false;  // passed the finish with everything collected
  bool lost = false;      // passed the finish with something left
  GridCell to;
  uint32_t mask = 0;
};

// Three ingredients give 0b111. Counts of 32 and up are split off because shifting a 32-bit value
// by its full width is undefined. With no ingredients the result is 0, so the first pass over the
// finish wins.
uint32_t AllOf(const Index& ix) { return ix.count >= 32 ? ~0u : (1u << ix.count) - 1; }

// A swipe from `from` holding `mask`, as SlideFrom would slide it, without the list of cells:
// the content check searches every puzzle at every start. None when the swipe does nothing.
std::optional<Step> Swiped(const GridPuzzle& p, const Index& ix, GridCell from, uint32_t mask, Swipe s) {
  const int dx = s == Swipe::Left ? -1 : s == Swipe::Right ? 1 : 0;
  const int dy = s == Swipe::Up ? -1 : s == Swipe::Down ? 1 : 0;
  Step st;
  st.mask = mask;
  bool atFinish = false, moved = false;
  GridCell at = from;
  while (true) {
    const GridCell next{at.x + dx, at.y + dy};
    if (!p.Inside(next)) return std::nullopt;  // no wall ahead to stop at
    if (p.Wall(next)) break;
    moved = true;
    at = next;
    if (atFinish) continue;  // the route ended there; the rest only says whether the swipe happens
    // Collecting comes before the finish test, so an ingredient on the finish cell itself still
    // counts. Crossing a collected cell again sets the same bit and changes nothing.
    if (const int i = ix.At(at); i >= 0) st.mask |= 1u << i;
    if (at == p.finish) {
      atFinish = true;
      (st.mask == AllOf(ix) ? st.finished : st.lost) = true;
    }
  }
  if (!moved) return std::nullopt;
  st.to = at;
  return st;
}

// The mask fills the high half and the cell index the low: on a grid 5 wide, cell (2, 1) with mask
// 3 gives 3 * 2^32 + 7.
uint64_t Key(const GridPuzzle& p, GridCell c, uint32_t mask) {
  return (static_cast<uint64_t>(mask) << 32) | static_cast<uint64_t>(c.y * p.Width() + c.x);
}

// Breadth first from (from, mask); the swipes are tried left, right, up, down, so among the
// shortest routes the same one is found every time (the autopilot plays it).
std::optional<GridSolution> Solve(const GridPuzzle& p, GridCell from, uint32_t mask) {
  Index ix = Ingredients(p);
  // Refused before the table below is sized, as the number of possible states doubles with each
  // ingredient.
  if (ix.count > 16 || !p.Inside(from)) return std::nullopt;
  struct Node {
    GridCell at;
    uint32_t mask;
    size_t parent;
    Swipe swipe;
  };
  // The states met, in the order met (the queue runs over it); seen once each.
  std::vector<Node> nodes;
  // A bit per state where the grid and its ingredients are small (every shipped puzzle), else
  // a set.
  size_t cells = 0;
  for (size_t y = 0; y < p.rows.size(); ++y) cells = std::max(cells, y * static_cast<size_t>(p.Width()) + p.rows[y].size());
  // 64 cells with 10 ingredients make 65,536 states and use the bits; with 16 they make 4,194,304,
  // above the limit of 1,048,576, and use the set.
  const bool flat = (cells << ix.count) <= (size_t{1} << 20);
  std::vector<bool> seenBits(flat ? cells << ix.count : 0);
  std::unordered_set<uint64_t> seenKeys;
  const auto firstVisit = [&](GridCell c, uint32_t m) {
    if (!flat) return seenKeys.insert(Key(p, c, m)).second;
    const size_t bit = m * cells + static_cast<size_t>(c.y * p.Width() + c.x);
    if (seenBits[bit]) return false;
    seenBits[bit] = true;
    return true;
  };
  // The root's swipe is a filler: the walk back along the parents stops at index 0 before reading
  // it.
  nodes.push_back({from, mask, 0, Swipe::Left});
  firstVisit(from, mask);
  for (size_t head = 0; head < nodes.size(); ++head) {
    // A copy, since the push_back below may reallocate nodes and would leave a reference dangling.
    const Node n = nodes[head];
    for (Swipe s : kSwipes) {
      std::optional<Step> st = Swiped(p, ix, n.at, n.mask, s);
      if (!st || st->lost) continue;
      // Returning as soon as a finishing swipe turns up still gives a shortest route, because
      // nodes are expanded in order of depth.
      if (st->finished) {
        GridSolution solution;
        solution.swipes.push_back(s);
        for (size_t at = head; at != 0; at = nodes[at].parent) solution.swipes.push_back(nodes[at].swipe);
        std::reverse(solution.swipes.begin(), solution.swipes.end());
        solution.statesSeen = static_cast<int>(nodes.size());
        return solution;
      }
      if (firstVisit(st->to, st->mask)) nodes.push_back({st->to, st->mask, head, s});
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<GridSolution> SolveGrid(const GridPuzzle& p) { return Solve(p, p.start, 0); }

// Works in stages, each returning early because the next relies on it: shape and characters, then
// start, finish and ingredient count, then the search. Too many ingredients is thus reported as
// such and not as a missing route, though Solve gives none for both.
std::vector<std::pair<std::string, std::string>> CheckGrid(const GridPuzzle& p) {
  std::vector<std::pair<std::string, std::string>> out;
  if (p.rows.empty()) {
    out.emplace_back("rows", "needs at least one row");
    return out;
  }
  for (size_t y = 0; y < p.rows.size(); ++y) {
    if (p.rows[y].size() != p.rows.front().size())
      out.emplace_back("rows[" + std::to_string(y) + "]", "is " + std::to_string(p.rows[y].size()) + " cells wide, the first row " +
                                                             std::to_string(p.rows.front().size()) + " (the grid must be a rectangle)");
    for (char c : p.rows[y])
      if (c != '#' && c != '.' && !GridPuzzle::IsIngredient(c)) {
        out.emplace_back("rows[" + std::to_string(y) + "]", std::string("unknown cell '") + c + "' (expected #, . or a to z)");
        break;
      }
  }
  if (!out.empty()) return out;
  if (!p.Inside(p.start))
    out.emplace_back("start", "lies outside the grid");
  else if (p.Wall(p.start))
    out.emplace_back("start", "lies on a wall");
  else if (GridPuzzle::IsIngredient(p.rows[static_cast<size_t>(p.start.y)][static_cast<size_t>(p.start.x)]))
    out.emplace_back("start", "lies on an ingredient (the burger lands there)");
  if (!p.Inside(p.finish))
    out.emplace_back("finish", "lies outside the grid");
  else if (p.Wall(p.finish))
    out.emplace_back("finish", "lies on a wall");
  if (p.start == p.finish) out.emplace_back("finish", "is the start cell");
  if (p.IngredientCount() > 16) out.emplace_back("rows", "holds more than 16 ingredients");
  if (!out.empty()) return out;
  if (!SolveGrid(p)) out.emplace_back("rows", "can't be finished: no route collects every ingredient and then reaches the finish");
  return out;
}

bool ChoiceMatters(const GridPuzzle& p) {
  std::optional<GridSolution> best = SolveGrid(p);
  if (!best) return false;
  Index ix = Ingredients(p);
  GridCell at = p.start;
  uint32_t mask = 0;
  const int total = static_cast<int>(best->swipes.size());
  for (int i = 0; i < total; ++i) {
    const int remaining = total - i;
    for (Swipe s : kSwipes) {
      if (s == best->swipes[static_cast<size_t>(i)]) continue;
      std::optional<Step> st = Swiped(p, ix, at, mask, s);
      if (!st) continue;
      if (st->lost) return true;
      if (st->finished) continue;
      std::optional<GridSolution> other = Solve(p, st->to, st->mask);
      // The extra 1 is the deviating swipe itself. With 3 swipes remaining on the route, an
      // alternative that then needs 2 costs 3 and is no worse; one that needs 3 costs 4 and makes
      // the choice matter.
      if (!other || static_cast<int>(other->swipes.size()) + 1 > remaining) return true;
    }
    // The search accepted this swipe from this same state, so there is a result to dereference.
    const Step st = *Swiped(p, ix, at, mask, best->swipes[static_cast<size_t>(i)]);
    at = st.to;
    mask = st.mask;
  }
  return false;
}

}  // namespace gobble
