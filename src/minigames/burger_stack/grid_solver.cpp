#include "minigames/burger_stack/grid_solver.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <unordered_map>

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

Step Apply(const GridPuzzle& p, const Index& ix, GridCell from, uint32_t mask, const Slide& slide) {
  Step st;
  st.mask = mask;
  st.to = slide.to;
  const uint32_t all = ix.count >= 32 ? ~0u : (1u << ix.count) - 1;
  for (GridCell c : slide.passed) {
    int i = ix.At(c);
    if (i >= 0) st.mask |= 1u << i;
    if (c == p.finish) {
      (st.mask == all ? st.finished : st.lost) = true;
      return st;
    }
  }
  (void)from;
  return st;
}

uint64_t Key(const GridPuzzle& p, GridCell c, uint32_t mask) {
  return (static_cast<uint64_t>(mask) << 32) | static_cast<uint64_t>(c.y * p.Width() + c.x);
}

std::optional<GridSolution> Solve(const GridPuzzle& p, GridCell from, uint32_t mask) {
  Index ix = Ingredients(p);
  if (ix.count > 16 || !p.Inside(from)) return std::nullopt;
  struct Node {
    GridCell at;
    uint32_t mask;
  };
  struct Back {
    uint64_t parent;
    Swipe swipe;
  };
  std::unordered_map<uint64_t, Back> seen;
  std::deque<Node> queue;
  const uint64_t root = Key(p, from, mask);
  seen.emplace(root, Back{root, Swipe::Left});
  queue.push_back({from, mask});
  auto route = [&](uint64_t key, Swipe last) {
    GridSolution s;
    s.swipes.push_back(last);
    while (key != root) {
      const Back& b = seen.at(key);
      s.swipes.push_back(b.swipe);
      key = b.parent;
    }
    std::reverse(s.swipes.begin(), s.swipes.end());
    s.statesSeen = static_cast<int>(seen.size());
    return s;
  };
  while (!queue.empty()) {
    Node n = queue.front();
    queue.pop_front();
    const uint64_t key = Key(p, n.at, n.mask);
    for (Swipe s : kSwipes) {
      std::optional<Slide> slide = SlideFrom(p, n.at, s);
      if (!slide) continue;
      Step st = Apply(p, ix, n.at, n.mask, *slide);
      if (st.finished) return route(key, s);
      if (st.lost) continue;
      uint64_t next = Key(p, st.to, st.mask);
      if (seen.emplace(next, Back{key, s}).second) queue.push_back({st.to, st.mask});
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<GridSolution> SolveGrid(const GridPuzzle& p) { return Solve(p, p.start, 0); }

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
      std::optional<Slide> slide = SlideFrom(p, at, s);
      if (!slide) continue;
      Step st = Apply(p, ix, at, mask, *slide);
      if (st.lost) return true;
      if (st.finished) continue;
      std::optional<GridSolution> other = Solve(p, st.to, st.mask);
      if (!other || static_cast<int>(other->swipes.size()) + 1 > remaining) return true;
    }
    Step st = Apply(p, ix, at, mask, *SlideFrom(p, at, best->swipes[static_cast<size_t>(i)]));
    at = st.to;
    mask = st.mask;
  }
  return false;
}

}  // namespace gobble
