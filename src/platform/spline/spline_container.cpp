#include "platform/spline/spline_container.h"

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace gobble {

Linear3 SplineContainer::LocalToWorldLinear() const {
  // Composed from the root down: each level maps its child's frame by rotation * scale.
  // A follower asks every frame: the chain sits on the stack unless the hierarchy is deep.
  constexpr size_t kInline = 32;
  const Transform* inlineChain[kInline];
  std::vector<const Transform*> deepChain;
  size_t depth = 0;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (depth < kInline) {
      inlineChain[depth] = t;
    } else {
      if (deepChain.empty()) deepChain.assign(inlineChain, inlineChain + kInline);
      deepChain.push_back(t);
    }
    ++depth;
  }
  const Transform* const* chain = deepChain.empty() ? inlineChain : deepChain.data();
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (size_t i = depth; i-- > 0;) {
    Quat q = chain[i]->localRotation();
    Vec3 s = chain[i]->localScale();
    Vec3 cols[3] = {q * Vec3{s.x, 0, 0}, q * Vec3{0, s.y, 0}, q * Vec3{0, 0, s.z}};
    double out[9];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        double v = 0;
        for (int k = 0; k < 3; ++k) {
          const Vec3& col = cols[c];
          double ck = k == 0 ? col.x : (k == 1 ? col.y : col.z);
          v += m[r * 3 + k] * ck;
        }
        out[r * 3 + c] = v;
      }
    std::copy(out, out + 9, m);
  }
  Linear3 l;
  for (int i = 0; i < 9; ++i) l.m[i] = static_cast<float>(m[i]);
  return l;
}

Vec3 SplineContainer::EvaluateWorldPosition(float t) const { return transform().TransformPoint(EvaluatePosition(t)); }

}  // namespace gobble
