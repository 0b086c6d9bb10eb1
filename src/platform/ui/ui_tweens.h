#pragma once
// Tweens on interface elements, built on the world's tween manager. Each tween's target is
// the component it animates, so it stops silently when that component (or its object) is
// destroyed, and KillAll(object) finds it. Options (ease, loops, callbacks...) go on the
// returned handle as for any tween.
#include <functional>
#include <string>

#include "platform/math/vec.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class RectTransform;
class CanvasGroup;
class Graphic;
class Slider;
class Text;

// Screen rectangles.
TweenHandle TweenAnchoredPosition(RectTransform& rect, Vec2 to, float duration);
TweenHandle TweenAnchoredPositionX(RectTransform& rect, float to, float duration);
TweenHandle TweenAnchoredPositionY(RectTransform& rect, float to, float duration);
// One hop to `to`, `height` above the straight path (negative: below).
TweenHandle TweenJumpAnchoredPosition(RectTransform& rect, Vec2 to, float height, float duration);
TweenHandle TweenAnchorMin(RectTransform& rect, Vec2 to, float duration);
TweenHandle TweenAnchorMax(RectTransform& rect, Vec2 to, float duration);
TweenHandle TweenPivot(RectTransform& rect, Vec2 to, float duration);
TweenHandle TweenSizeDelta(RectTransform& rect, Vec2 to, float duration);
// Local position x (the Transform's, which the rectangle adopts).
TweenHandle TweenLocalPositionX(RectTransform& rect, float to, float duration);
TweenHandle TweenScale(RectTransform& rect, Vec3 to, float duration);
TweenHandle TweenScale(RectTransform& rect, float to, float duration);
// Local rotation to Euler degrees: the shortest way, or every angle from its current value
// to its end value, whole turns included (beyond360).
TweenHandle TweenLocalRotation(RectTransform& rect, Vec3 eulerTo, float duration, bool beyond360 = false);

// Opacity and colour.
TweenHandle TweenAlpha(CanvasGroup& group, float to, float duration);
TweenHandle TweenColor(Graphic& graphic, Color to, float duration);
TweenHandle TweenAlpha(Graphic& graphic, float to, float duration);

// Sliders: the value goes through SetValue, so value-changed listeners hear every step.
TweenHandle TweenValue(Slider& slider, float to, float duration, bool snapping = false);

// Texts.
TweenHandle TweenScale(Text& text, float to, float duration);
// Counts from `from` to `to`, writing each whole number (rounded half to even) through
// `format`, or as plain digits without one.
TweenHandle TweenCounter(Text& text, int from, int to, float duration, std::function<std::string(int)> format = {});

}  // namespace gobble
