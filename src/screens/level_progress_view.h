#pragma once
// The level progress bar as the distance tracking sees it: it only pushes the progress and asks
// for a reset at each level refresh.

namespace gobble {

class ILevelProgressView {
 public:
  virtual ~ILevelProgressView() = default;
  // The slider value, 0 at the start of the level and 1 at the finish.
  virtual void SetProgress(float progress) = 0;
  // Rewrites the level labels and puts the slider back to 0.
  virtual void Refresh() = 0;
};

}  // namespace gobble
