/*
 * Builds interface objects out of engine components, with the richer helpers stacked on simpler
 * ones: buttons and sliders start from an image, and images and texts start from a plain rect
 * object. MakeRect creates the object under its parent, sets the layer and applies the placement,
 * then control returns up the chain as the callers add their own component. MakeCanvas stands
 * apart, as it takes no parent and no placement.
 */
#include "scenes/ui_builder.h"

#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace gobble {

static void Apply(RectTransform& rt, const UiRect& r) {
  rt.SetAnchors(r.anchorMin, r.anchorMax);
  rt.SetPivot(r.pivot);
  rt.SetSizeDelta(r.sizeDelta);
  rt.SetAnchoredPosition(r.anchoredPosition);
}

GameObject* MakeCanvas(World& world, const std::string& name, int sortingOrder) {
  GameObject* go = world.CreateGameObject(name);
  go->layer = 5;  // interface layer
  auto* canvas = go->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  go->AddComponent<GraphicRaycaster>();
  return go;
}

GameObject* MakeRect(World& world, const std::string& name, Transform& parent, const UiRect& rect) {
  GameObject* go = world.CreateGameObject(name, &parent);
  // Set on the new object itself, so the layer does not depend on what the parent carries.
  go->layer = 5;
  auto* rt = go->AddComponent<RectTransform>();
  Apply(*rt, rect);
  return go;
}

Image* MakeImage(World& world, const std::string& name, Transform& parent, const UiRect& rect, Color color, bool raycastTarget) {
  GameObject* go = MakeRect(world, name, parent, rect);
  auto* img = go->AddComponent<Image>();
  img->color = color;
  img->raycastTarget = raycastTarget;
  return img;
}

Text* MakeText(World& world, const std::string& name, Transform& parent, const UiRect& rect, const std::string& text, float fontSize,
               Color color) {
  GameObject* go = MakeRect(world, name, parent, rect);
  auto* t = go->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  // A label stretched over a button must not catch the press, which belongs to the image below it.
  t->raycastTarget = false;
  return t;
}

Button* MakeButton(World& world, const std::string& name, Transform& parent, const UiRect& rect, Color color, const std::string& label,
                   float fontSize) {
  // MakeImage leaves raycasts off by default, so the button asks for them explicitly; its image is
  // both the hit area and the target graphic.
  Image* img = MakeImage(world, name, parent, rect, color, true);
  auto* button = img->gameObject().AddComponent<Button>();
  button->targetGraphic = img;
  // An empty label creates no child at all. Otherwise a button named "Play" gets a child named
  // "Play Label" that fills it.
  if (!label.empty()) MakeText(world, name + " Label", img->transform(), UiRect::Stretch(), label, fontSize, Color::White());
  return button;
}

Slider* MakeSlider(World& world, const std::string& name, Transform& parent, const UiRect& rect, Color back, Color fill) {
  Image* bg = MakeImage(world, name, parent, rect, back);
  // The fill sits in a stretched area of its own, so the nesting is background, fill area, fill.
  GameObject* area = MakeRect(world, name + " Fill Area", bg->transform(), UiRect::Stretch());
  Image* fillImg = MakeImage(world, name + " Fill", area->transform(), UiRect::Stretch(), fill);
  auto* slider = bg->gameObject().AddComponent<Slider>();
  slider->fillRect = &fillImg->rectTransform();
  slider->SetValue(0);
  // Called once the fill rect and the value are both set, so that the picture starts in step with
  // zero.
  slider->UpdateVisuals();
  return slider;
}

}  // namespace gobble
