/*
 * Moves the marker along x only, through two helpers that pick the anchored or the local position
 * and leave the other axes as they were. JumpTo sets x at once, while SlideTo tweens it and then
 * runs the callback, if there is one.
 */
#include "rocket/meter_line.h"

#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

namespace {
// On the interface the rectangle owns the placement: its x is the anchored x.
float LocalXOf(const Component& c) {
  if (auto* rect = c.GetComponent<RectTransform>()) return rect->anchoredPosition().x;
  return c.transform().localPosition().x;
}
void SetLocalXOf(const Component& c, float x) {
  if (auto* rect = c.GetComponent<RectTransform>()) {
    rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
    return;
  }
  Vec3 p = c.transform().localPosition();
  c.transform().SetLocalPosition({x, p.y, p.z});
}
}  // namespace

float MeterLine::LocalX() const { return LocalXOf(*this); }

void MeterLine::JumpTo(float point) { SetLocalXOf(*this, point); }

void MeterLine::SlideTo(float point, std::function<void()> callback) {
  // The old slide is killed first, so that two tweens don't pull at the same x. The new one starts
  // from wherever the marker has got to.
  _slide.Kill();
  MeterLine* self = this;
  _slide = world()
               .tweens()
               .To([self] { return LocalXOf(*self); }, [self](float x) { SetLocalXOf(*self, x); }, point, _duration)
               .SetEase(Ease::InOutQuad)
               .SetTarget(this)
               .OnComplete([callback = std::move(callback)] {
                 if (callback) callback();
               });
}

}  // namespace gobble
