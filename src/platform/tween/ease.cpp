/*
 * Turns an Ease into its text name through a table indexed by the enum's numeric value, so the
 * strings must keep the enum's order.
 */
#include "platform/tween/ease.h"

namespace gobble {

const char* EaseName(Ease ease) {
  static constexpr const char* kNames[kEaseCount] = {
      "Linear",
      "InSine", "OutSine", "InOutSine",
      "InQuad", "OutQuad", "InOutQuad",
      "InCubic", "OutCubic", "InOutCubic",
      "InQuart", "OutQuart", "InOutQuart",
      "InQuint", "OutQuint", "InOutQuint",
      "InExpo", "OutExpo", "InOutExpo",
      "InCirc", "OutCirc", "InOutCirc",
      "InBack", "OutBack", "InOutBack",
      "InElastic", "OutElastic", "InOutElastic",
      "InBounce", "OutBounce", "InOutBounce",
  };
  int i = static_cast<int>(ease);
  // A number outside the enum gives "?" instead of reading past the table.
  return i >= 0 && i < kEaseCount ? kNames[i] : "?";
}

}  // namespace gobble
