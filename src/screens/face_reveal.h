#pragma once
// The hunger screen's new-face reveal: the face just unlocked, large, on a stage of its own that
// only the reveal's camera draws, into the reveal card's frame. The face pops in over a turning
// burst of rays with a shower of confetti, and its name pops in under it. It shows the face the
// face index holds when the reveal opens (the unlocker writes the index before it announces it).
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class Camera;
class ParticleSystem;
class RectTransform;
class Text;

class FaceReveal : public Component {
  GOBBLE_COMPONENT(FaceReveal)
 public:
  // Scene data.
  Object* _headIndex = nullptr;     // the face index, read
  std::vector<std::string> _names;  // what each face is called, by index
  Camera* _camera = nullptr;        // draws the stage over the frame; off while the reveal is hidden
  RectTransform* _frame = nullptr;  // where on the screen the face is drawn
  Transform* _stand = nullptr;      // where the face stands on the stage
  Transform* _rays = nullptr;       // the burst behind the face, turned about the camera's view
  std::vector<ParticleSystem*> _confetti;
  Text* _title = nullptr;  // the face's name
  int _layer = 0;          // the stage's layer, which only `_camera` draws
  float _popDuration = 0.5f;
  float _titleDelay = 0.3f;
  float _raySpeed = 24;  // degrees per second

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

  // The face on the stage (null while hidden) and its index (-1 before the first reveal).
  GameObject* Face() const { return _face.Get(); }
  int Shown() const { return _shown; }

 private:
  void FitToFrame();
  void RemoveFace();

  IReadable<int>* _getHeadIndex = nullptr;
  Ref<GameObject> _face;
  int _shown = -1;
  float _time = 0;
};

}  // namespace gobble
