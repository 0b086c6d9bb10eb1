/*
 * Computes a row from the children's current sizes, then writes it back through their
 * RectTransform setters. LayoutNow works in two passes: the first fixes the widths and the row's
 * total, the second places the children from left to right. It does nothing when the group has no
 * RectTransform of its own. Between OnEnable and OnDisable the group is registered with the event
 * system.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

namespace {
// Tests activeSelf, so an inactive parent does not empty the row; children awaiting destruction
// are left out and leave no gap.
std::vector<RectTransform*> LaidOutChildren(const GameObject& go, bool reverse) {
  std::vector<RectTransform*> out;
  for (Transform* t : go.transform().children()) {
    GameObject& child = t->gameObject();
    if (!child.activeSelf() || child.destroyRequested()) continue;
    if (RectTransform* rt = child.GetComponent<RectTransform>()) out.push_back(rt);
  }
  if (reverse) std::reverse(out.begin(), out.end());
  return out;
}
}  // namespace

float HorizontalLayoutGroup::preferredWidth() const {
  auto children = LaidOutChildren(gameObject(), false);
  float w = static_cast<float>(padding.horizontal());
  for (RectTransform* c : children) w += c->size().x;
  if (children.size() > 1) w += spacing * static_cast<float>(children.size() - 1);
  return w;
}

void HorizontalLayoutGroup::OnEnable() { world().eventSystem().RegisterLayoutGroup(this); }
void HorizontalLayoutGroup::OnDisable() { world().eventSystem().UnregisterLayoutGroup(this); }

void HorizontalLayoutGroup::LayoutNow() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  auto children = LaidOutChildren(gameObject(), reverseArrangement);
  if (children.empty()) return;
  const Vec2 size = self->size();
  const float innerW = size.x - static_cast<float>(padding.horizontal());
  const float innerH = size.y - static_cast<float>(padding.vertical());
  const int a = static_cast<int>(childAlignment);
  // An alignment value of 5 gives alignX 1 and alignY 0.5: right, middle.
  const float alignX = (a % 3) * 0.5f;
  const float alignY = (a / 3) * 0.5f;  // 0 top, 0.5 middle, 1 bottom
  const float n = static_cast<float>(children.size());
  const float gaps = spacing * (n - 1);

  std::vector<float> widths;
  float total = 0;
  for (RectTransform* c : children) {
    float w = c->size().x;
    if (childControlWidth && childForceExpandWidth) w = (innerW - gaps) / n;
    widths.push_back(w);
    total += w;
  }
  // Slots: each child's own width, or an equal share of the row when forced to expand.
  bool slotsExpand = childForceExpandWidth && !childControlWidth && total + gaps < innerW;
  // Two 50-wide children in an inner width of 300 without spacing get 100 extra each, so the row
  // fills the space.
  float slotExtra = slotsExpand ? (innerW - gaps - total) / n : 0;
  float rowWidth = total + gaps + slotExtra * n;
  float x = static_cast<float>(padding.left) + (innerW - rowWidth) * alignX;

  for (size_t i = 0; i < children.size(); ++i) {
    RectTransform* c = children[i];
    float w = widths[i];
    // Read before SetAnchors, which changes the size of a child stretched to the group.
    float h = c->size().y;
    if (childControlHeight && childForceExpandHeight) h = innerH;
    float left = x + slotExtra * alignX;
    float top = static_cast<float>(padding.top) + (innerH - h) * alignY;
    Vec2 pivot = c->pivot();
    c->SetAnchors({0, 1}, {0, 1});
    c->SetSizeDelta({w, h});
    // The anchor is the top-left corner with y up, so a 40-high child at top 10 with a centred
    // pivot gets y -30.
    c->SetAnchoredPosition({left + w * pivot.x, -(top + h * (1 - pivot.y))});
    x += w + slotExtra + spacing;
  }
}

}  // namespace gobble
