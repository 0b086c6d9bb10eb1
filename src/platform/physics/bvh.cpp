/*
 * Builds a binary tree of boxes by splitting items at the median of their centres, then keeps it
 * current by refitting boxes instead of sorting again. Build reorders its input in place, so an
 * item's index in ids_ and boxes_ is its position after the splits, and leafOf_ leads from that
 * index to the leaf holding it. Update starts from that leaf and walks up the parents. The tree's
 * structure stays fixed until the next Build or Clear.
 */
#include "platform/physics/bvh.h"

#include <algorithm>
#include <cmath>

namespace gobble {

namespace {
float At(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
}  // namespace

void Bvh::Clear() {
  nodes_.clear();
  ids_.clear();
  boxes_.clear();
  leafOf_.clear();
}

void Bvh::Build(std::vector<std::pair<uint32_t, Aabb>>& input) {
  Clear();
  if (input.empty()) return;
  nodes_.reserve(2 * (input.size() / kLeafSize + 1));
  BuildRange(input, 0, static_cast<uint32_t>(input.size()), -1);
  ids_.resize(input.size());
  boxes_.resize(input.size());
  for (size_t i = 0; i < input.size(); ++i) {
    ids_[i] = input[i].first;
    boxes_[i] = input[i].second;
  }
  leafOf_.assign(input.size(), -1);
  for (size_t n = 0; n < nodes_.size(); ++n)
    if (IsLeaf(nodes_[n]))
      for (uint32_t i = nodes_[n].first; i < nodes_[n].first + nodes_[n].count; ++i) leafOf_[i] = static_cast<int32_t>(n);
}

int32_t Bvh::BuildRange(std::vector<std::pair<uint32_t, Aabb>>& in, uint32_t begin, uint32_t end, int32_t parent) {
  int32_t idx = static_cast<int32_t>(nodes_.size());
  nodes_.emplace_back();
  Aabb box, centres;
  for (uint32_t i = begin; i < end; ++i) {
    box.Grow(in[i].second);
    Vec3 c = in[i].second.Center();
    centres.Grow({c, c});
  }
  {
    // This reference has to end before the recursion below, which may grow nodes_ and move its
    // storage. The children are linked through a fresh nodes_[idx] for the same reason.
    Node& n = nodes_[idx];
    n.parent = parent;
    n.box = box;
    n.first = begin;
    n.count = end - begin;
  }
  if (end - begin <= kLeafSize) return idx;
  Vec3 ext = centres.max - centres.min;
  int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
  uint32_t mid = begin + (end - begin) / 2;
  // Ties broken by id keep the build independent of the sort's internals.
  std::nth_element(in.begin() + begin, in.begin() + mid, in.begin() + end, [axis](const auto& p, const auto& q) {
    float a = At(p.second.Center(), axis), b = At(q.second.Center(), axis);
    return a < b || (a == b && p.first < q.first);
  });
  int32_t left = BuildRange(in, begin, mid, idx);
  int32_t right = BuildRange(in, mid, end, idx);
  nodes_[idx].left = left;
  nodes_[idx].right = right;
  return idx;
}

void Bvh::Update(uint32_t item, const Aabb& box) {
  boxes_[item] = box;
  int32_t n = leafOf_[item];
  Aabb leafBox;
  for (uint32_t i = nodes_[n].first; i < nodes_[n].first + nodes_[n].count; ++i) leafBox.Grow(boxes_[i]);
  nodes_[n].box = leafBox;
  for (int32_t p = nodes_[n].parent; p >= 0; p = nodes_[p].parent) {
    Aabb b = nodes_[nodes_[p].left].box;
    b.Grow(nodes_[nodes_[p].right].box);
    nodes_[p].box = b;
  }
}

bool Bvh::RayBox(const Aabb& box, Vec3 origin, Vec3 dir, float tmax) {
  float t0 = 0, t1 = tmax;
  for (int i = 0; i < 3; ++i) {
    float o = At(origin, i), d = At(dir, i), lo = At(box.min, i), hi = At(box.max, i);
    // A ray parallel to this pair of faces never crosses them, so its position decides and nothing
    // is divided by zero.
    if (std::fabs(d) < 1e-20f) {
      if (o < lo || o > hi) return false;
      continue;
    }
    float inv = 1.0f / d;
    // With faces at 2 and 4, origin 0 and direction 0.5, the ray enters at t = 4 and leaves at t =
    // 8. A negative direction yields the two in reverse, hence the swap.
    float a = (lo - o) * inv, b = (hi - o) * inv;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace gobble
