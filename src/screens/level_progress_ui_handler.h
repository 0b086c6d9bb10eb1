#pragma once
// The level progress bar with this level's number on the left and the next one's on the right.
#include "core/interfaces.h"
#include "platform/engine/component.h"
#include "screens/level_progress_view.h"

namespace gobble {

class Slider;
class Text;

class LevelProgressUiHandler : public Component, public ILevelProgressView {
  GOBBLE_COMPONENT(LevelProgressUiHandler)
 public:
  // Scene data.
  Object* _levelNumber = nullptr;  // 0-based
  Slider* _progressBar = nullptr;  // 0 to 1
  Text* _leftText = nullptr;
  Text* _rightText = nullptr;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

  // ILevelProgressView.
  void SetProgress(float progress) override;
  void Refresh() override;

 private:
  void UpdateLabels();

  IReadable<int>* _getLevelNumber = nullptr;
};

}  // namespace gobble
