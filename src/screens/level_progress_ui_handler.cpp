/*
 * Writes the progress bar and the two level numbers beside it. Awake finds the level source and
 * fills the labels; later calls push progress, while Refresh rereads the level and empties the
 * bar.
 */
#include "screens/level_progress_ui_handler.h"

#include "core/stored_limits.h"

#include <string>

#include "platform/engine/world.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace gobble {

void LevelProgressUiHandler::Awake() {
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
  UpdateLabels();
}

void LevelProgressUiHandler::RemapReferences(const CloneMap& map) {
  _progressBar = map.Map(_progressBar);
  _leftText = map.Map(_leftText);
  _rightText = map.Map(_rightText);
}

void LevelProgressUiHandler::SetProgress(float progress) {
  if (_progressBar) _progressBar->SetValue(progress);
}

void LevelProgressUiHandler::Refresh() {
  UpdateLabels();
  if (_progressBar) _progressBar->SetValue(0);
}

// Without a level source the labels keep their text. The stored level counts from 0, so 4 shows as
// 5 and 6.
void LevelProgressUiHandler::UpdateLabels() {
  if (!_getLevelNumber) return;
  int level = _getLevelNumber->Value();
  if (_leftText) _leftText->SetText(std::to_string(SaturatingAdd(level, 1)));
  if (_rightText) _rightText->SetText(std::to_string(SaturatingAdd(level, 2)));
}

}  // namespace gobble
