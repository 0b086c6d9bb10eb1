#pragma once
// Canvases (the root of a drawn interface), their ray casters, and opacity groups.
//
// A root screen-space canvas covers the screen: its rectangle is the screen size divided by
// its scale factor, its pivot sits at the screen centre and its Transform is scaled by the
// scale factor, so world positions under it are screen pixels. Keep such canvases at the
// root of the scene (a parent's transform is not undone).
//
// Scale with screen size: scale = 2^lerp(log2(screenW / refW), log2(screenH / refH), match);
// matchWidthOrHeight 0 (the default) keeps the reference width: a 540 wide canvas on any
// screen. Screen-space camera canvases lay out exactly like overlay ones (in pixels); the
// render camera is kept for the front end, which draws the canvas through it. World-space
// canvases keep their own rectangle and Transform; pointers reach them through the render
// camera's rays, and not at all without a render camera.
//
// Draw order: canvases by sorting order (a nested canvas uses its root's unless it overrides
// sorting), equal orders by hierarchy order; inside a canvas, hierarchy order (later siblings
// on top).
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vec.h"
#include "platform/render/camera.h"
#include "platform/ui/pointer_events.h"

namespace gobble {

class RectTransform;
class GameObject;

// A world-space canvas closer than this in front of the camera (a gate's number being run up
// to) is drawn over the scene rather than depth tested, so what stands in front of it (the
// runner's own tall stack) does not hide it.
inline constexpr float kNearWorldCanvasDepth = 22;

class Canvas : public Component {
  GOBBLE_COMPONENT(Canvas)

 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // The render camera for camera and world canvases.
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  int sortingOrder = 0;
  bool overrideSorting = false;  // nested canvases: sort with sortingOrder instead of the root's

  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{540, 960};
  float matchWidthOrHeight = 0;  // 0: width, 1: height, between: a blend
  float constantScaleFactor = 1;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  bool isScreenSpace() const { return rootCanvas()->renderMode != RenderMode::WorldSpace; }
  // Pixels per canvas unit (the root's, for nested canvases).
  float scaleFactor() const;
  int effectiveSortingOrder() const;
  // The canvas whose sorting order this one's elements use (itself when root or overriding).
  const Canvas* sortingCanvas() const;
  RectTransform& rectTransform() const;

  // Fits a root screen-space canvas to the screen (the layout refresh and the rectangle
  // getters call it).
  void DriveRootRect() const;
};

// Lets the event system ray cast the graphics of the canvas on the same object.
class GraphicRaycaster : public Component {
  GOBBLE_COMPONENT(GraphicRaycaster)
 public:
  // The graphics of this raycaster's canvas under the event's position, topmost first.
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
};

// Opacity and interaction for a whole subtree. Alpha multiplies the alpha of everything drawn
// below it; groups combine down the hierarchy until one ignores its parents.
class CanvasGroup : public Component {
  GOBBLE_COMPONENT(CanvasGroup)

 public:
  float alpha() const { return _alpha; }
  void SetAlpha(float a);  // clamped to 0..1
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

 private:
  float _alpha = 1;
};

// Combined effect of the enabled groups on an object and its ancestors.
float GroupAlpha(const GameObject& go);
bool GroupsAllowInteraction(const GameObject& go);
bool GroupsBlockRaycasts(const GameObject& go);

}  // namespace gobble
