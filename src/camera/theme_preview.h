#pragma once
// The theme card's picture: a short stretch of road dressed in a theme's own road, side and
// finish textures and colours, with the theme's ground and scenery and sky, seen by a camera of
// its own that draws into the card's frame while the card is shown. It presents the theme the
// level `Theme` dresses the next level in.
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "platform/engine/component.h"
#include "platform/math/vec.h"

namespace gobble {

class Camera;
class Material;
class RectTransform;
class Texture;

class ThemePreview : public Component {
  GOBBLE_COMPONENT(ThemePreview)
 public:
  struct Data {
    Texture* RampTexture = nullptr;
    Texture* FinishTexture = nullptr;
    Color SideColor = Color::White();
    Color Sky = Color::White();
    GameObject* Background = nullptr;  // the theme's ground and scenery, built under the stage
    bool Props = true;
  };
  // Scene data.
  Object* _levelNumber = nullptr;
  int _changeAfterLevels = 5;
  std::vector<Data> _data;
  Camera* _camera = nullptr;         // drawn over the frame; off while the card is hidden
  RectTransform* _frame = nullptr;  // where on the screen it draws
  Material* _rampMat = nullptr;     // the stage's own materials
  Material* _sideMat = nullptr;
  Material* _finishMat = nullptr;
  std::vector<GameObject*> _props;  // the stage's decoration, shown when the theme has props

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

  // The theme shown, -1 before the card was first shown.
  int Shown() const { return _shown; }

 private:
  void FitToFrame();

  IReadable<int>* _getLevelNumber = nullptr;
  int _shown = -1;
};

}  // namespace gobble
