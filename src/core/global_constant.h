#pragma once
// Process-wide ad settings. They keep these values until a successful remote fetch overwrites
// them, and every later successful fetch overwrites them again.

namespace gobble {

struct GlobalConstant {
  static inline bool ShowAppOpen = true;
  static inline int BannerStartLevel = 13;
  static inline int InterStartLevel = 5;
  static inline bool IsAdmobBannerPriority = true;

  // The values a run starts with (a second run in one process, tests).
  static void ResetGlobals() {
    ShowAppOpen = true;
    BannerStartLevel = 13;
    InterStartLevel = 5;
    IsAdmobBannerPriority = true;
  }
};

}  // namespace gobble
