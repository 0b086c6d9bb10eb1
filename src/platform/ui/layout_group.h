#pragma once
// Lays out the active child rectangles in a row, left to right, inside the padding.
//
// Children keep their own widths and heights unless the group controls them: with
// childControlWidth and childForceExpandWidth the row's width is shared out equally; with
// childForceExpandWidth alone each child gets an equal share as its slot and sits in it by
// the alignment. Heights likewise. The row is placed by childAlignment when it is narrower
// than the space inside the padding. Children get top-left anchors.
//
// Layout runs with the interface refresh at the start of each frame and on LayoutNow().
#include "platform/engine/component.h"
#include "platform/ui/text.h"

namespace gobble {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

class HorizontalLayoutGroup : public Component {
  GOBBLE_COMPONENT(HorizontalLayoutGroup)

 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool reverseArrangement = false;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  void LayoutNow();
  void OnEnable() override;
  void OnDisable() override;
  // Width the children need: padding, their widths and the spacing between them.
  float preferredWidth() const;
};

}  // namespace gobble
