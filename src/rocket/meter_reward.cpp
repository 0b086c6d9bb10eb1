/*
 * A prize is shown at once by TryActivate or popped up later by Activate, and TryClaim shrinks it
 * and then switches it off. The two Try methods compare the meter value with _fill and tell the
 * caller whether they acted.
 */
#include "rocket/meter_reward.h"

#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

namespace {
constexpr float kDepthBehindScreen = 10.0f;
}

Vec3 MeterReward::Position() const {
  auto* rect = GetComponent<RectTransform>();
  if (!rect || !_camera) return transform().position();
  // A screen-space interface is in pixels: the point the camera shows at that pixel.
  Vec3 pixel = rect->worldPosition();
  return _camera->ScreenToWorldPoint({pixel.x, pixel.y, kDepthBehindScreen});
}

float MeterReward::LocalX() const {
  if (auto* rect = GetComponent<RectTransform>()) return rect->anchoredPosition().x;
  return transform().localPosition().x;
}

void MeterReward::Activate() {
  if (_claimed) return;
  gameObject().SetActive(true);
  transform().SetLocalScale(Vec3::Zero());
  world().tweens().Scale(transform(), 1.0f, _popUpDuration).SetEase(Ease::OutBack).SetTarget(this);
}

bool MeterReward::TryActivate(float fill) {
  // A value equal to the mark counts as reached: with _fill at 0.5, 0.5 is refused here and
  // accepted by TryClaim, while 0.49 goes the other way.
  if (fill >= _fill) return false;
  gameObject().SetActive(true);
  return true;
}

bool MeterReward::TryClaim(float fill) {
  if (fill < _fill) return false;
  _claimed = true;
  GameObject* go = &gameObject();
  // The object is held by Ref because it may be destroyed before the shrinking ends.
  world().tweens().Scale(transform(), 0.0f, _popDownDuration).SetTarget(this).OnComplete([ref = Ref<GameObject>(go)] {
    if (GameObject* g = ref.Get()) g->SetActive(false);
  });
  return true;
}

}  // namespace gobble
