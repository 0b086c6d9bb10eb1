/*
 * Dresses a small stage in the current level's theme each time the component is enabled. Awake
 * hides all the backgrounds and switches the camera off; OnEnable then applies the chosen entry
 * and switches the camera on. LateUpdate keeps the view fitted to the frame.
 */
#include "camera/theme_preview.h"

#include <algorithm>

#include "camera/frame_view.h"
#include "camera/theme.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

void ThemePreview::Awake() {
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
  for (Data& d : _data)
    if (d.Background) d.Background->SetActive(false);
  if (_camera) _camera->SetEnabled(false);
}

void ThemePreview::OnEnable() {
  // Shares the rule of Theme, so the two agree only while their span, theme count and theme order
  // match.
  int index = Theme::IndexFor(_getLevelNumber ? _getLevelNumber->Value() : 0, _changeAfterLevels, static_cast<int>(_data.size()));
  if (index < 0) return;
  _shown = index;
  const Data& d = _data[static_cast<size_t>(index)];
  if (_rampMat) _rampMat->SetMainTexture(d.RampTexture);
  if (_finishMat) _finishMat->SetMainTexture(d.FinishTexture);
  if (_sideMat) _sideMat->SetColor(d.SideColor);
  for (size_t i = 0; i < _data.size(); ++i)
    if (GameObject* bg = _data[i].Background) bg->SetActive(i == static_cast<size_t>(index));
  for (GameObject* p : _props)
    if (p) p->SetActive(d.Props);
  if (_camera) {
    _camera->backgroundColor = d.Sky;
    // Fitted before the camera is enabled, so it does not start with an outdated view.
    FitToFrame();
    _camera->SetEnabled(true);
  }
}

void ThemePreview::OnDisable() {
  if (_camera) _camera->SetEnabled(false);
}

// The card pops in with a scale tween: the picture follows its frame every frame.
void ThemePreview::LateUpdate() { FitToFrame(); }

void ThemePreview::FitToFrame() {
  if (_camera && _frame) FitCameraToFrame(*_camera, *_frame, world().render());
}

// Only scene objects are remapped. Material and texture pointers stay as they are, so clones dress
// the same materials.
void ThemePreview::RemapReferences(const CloneMap& map) {
  _camera = map.Map(_camera);
  _frame = map.Map(_frame);
  for (Data& d : _data) d.Background = map.Map(d.Background);
  for (GameObject*& p : _props) p = map.Map(p);
}

}  // namespace gobble
