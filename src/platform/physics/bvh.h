#pragma once
// A bounding-volume tree over boxes in one frame of reference, built once and then kept by
// refitting: moving an item grows or shrinks its ancestors; removed items stay as harmless,
// slightly too large boxes until the owner rebuilds.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/shapes.h"

namespace gobble {

class Bvh {
 public:
  static constexpr uint32_t kDead = 0xffffffffu;
  static constexpr uint32_t kLeafSize = 4;

  struct Node {
    Aabb box;
    int32_t left = -1;  // leaf when negative
    int32_t right = -1;
    int32_t parent = -1;
    uint32_t first = 0;  // leaves: items [first, first + count)
    uint32_t count = 0;  // items under the node
  };

  // Builds over (id, box); item i of the result is input[i] after the build's reordering.
  void Build(std::vector<std::pair<uint32_t, Aabb>>& input);
  void Clear();
  bool Empty() const { return nodes_.empty(); }
  uint32_t ItemCount() const { return static_cast<uint32_t>(ids_.size()); }
  uint32_t ItemId(uint32_t item) const { return ids_[item]; }
  const Aabb& ItemBox(uint32_t item) const { return boxes_[item]; }
  const Aabb& RootBox() const { return nodes_[0].box; }
  void Update(uint32_t item, const Aabb& box);
  void Remove(uint32_t item) { ids_[item] = kDead; }

  // f(id) for every live item whose box overlaps `box`.
  template <class F>
  void Query(const Aabb& box, F&& f) const;
  // f(id) for live items whose box, grown by `inflate`, the ray origin + t * dir meets for t
  // in [0, tmax]; f may lower tmax to prune the rest.
  template <class F>
  void QueryRay(Vec3 origin, Vec3 dir, float& tmax, float inflate, F&& f) const;
  // f(idA, idB) for live item pairs whose boxes overlap once a's box is mapped into b's frame
  // by map (a conservative box-to-box map).
  template <class Map, class F>
  static void QueryPairs(const Bvh& a, const Bvh& b, const Map& map, F&& f);

  static bool RayBox(const Aabb& box, Vec3 origin, Vec3 dir, float tmax);

 private:
  int32_t BuildRange(std::vector<std::pair<uint32_t, Aabb>>& in, uint32_t begin, uint32_t end, int32_t parent);
  bool IsLeaf(const Node& n) const { return n.left < 0; }

  std::vector<Node> nodes_;
  std::vector<uint32_t> ids_;
  std::vector<Aabb> boxes_;
  std::vector<int32_t> leafOf_;
};

template <class F>
void Bvh::Query(const Aabb& box, F&& f) const {
  if (nodes_.empty()) return;
  int32_t stack[96];
  int sp = 0;
  stack[sp++] = 0;
  while (sp > 0) {
    const Node& n = nodes_[stack[--sp]];
    if (!n.box.Overlaps(box)) continue;
    if (IsLeaf(n)) {
      for (uint32_t i = n.first; i < n.first + n.count; ++i)
        if (ids_[i] != kDead && boxes_[i].Overlaps(box)) f(ids_[i]);
    } else {
      stack[sp++] = n.left;
      stack[sp++] = n.right;
    }
  }
}

template <class F>
void Bvh::QueryRay(Vec3 origin, Vec3 dir, float& tmax, float inflate, F&& f) const {
  if (nodes_.empty()) return;
  int32_t stack[96];
  int sp = 0;
  stack[sp++] = 0;
  while (sp > 0) {
    const Node& n = nodes_[stack[--sp]];
    if (!RayBox(n.box.Inflated(inflate), origin, dir, tmax)) continue;
    if (IsLeaf(n)) {
      for (uint32_t i = n.first; i < n.first + n.count; ++i)
        if (ids_[i] != kDead && RayBox(boxes_[i].Inflated(inflate), origin, dir, tmax)) f(ids_[i]);
    } else {
      stack[sp++] = n.left;
      stack[sp++] = n.right;
    }
  }
}

template <class Map, class F>
void Bvh::QueryPairs(const Bvh& a, const Bvh& b, const Map& map, F&& f) {
  if (a.nodes_.empty() || b.nodes_.empty()) return;
  std::pair<int32_t, int32_t> stack[192];
  int sp = 0;
  stack[sp++] = {0, 0};
  while (sp > 0) {
    auto [ia, ib] = stack[--sp];
    const Node& na = a.nodes_[ia];
    const Node& nb = b.nodes_[ib];
    if (!map(na.box).Overlaps(nb.box)) continue;
    bool leafA = a.IsLeaf(na), leafB = b.IsLeaf(nb);
    if (leafA && leafB) {
      for (uint32_t i = na.first; i < na.first + na.count; ++i) {
        if (a.ids_[i] == kDead) continue;
        Aabb mapped = map(a.boxes_[i]);
        for (uint32_t j = nb.first; j < nb.first + nb.count; ++j)
          if (b.ids_[j] != kDead && mapped.Overlaps(b.boxes_[j])) f(a.ids_[i], b.ids_[j]);
      }
    } else if (leafA || (!leafB && nb.count > na.count)) {
      stack[sp++] = {ia, nb.left};
      stack[sp++] = {ia, nb.right};
    } else {
      stack[sp++] = {na.left, ib};
      stack[sp++] = {na.right, ib};
    }
  }
}

}  // namespace gobble
