/*
 * Stages the reveal on enable and clears it on disable. OnEnable creates the face, starts the pop
 * tweens and confetti, and turns the camera on last. From then on Update turns the rays and sways
 * the face from one clock, restarted at each showing, while LateUpdate keeps the camera fitted to
 * the frame. The pieces are optional: a null reference skips its part of the show.
 */
#include "screens/face_reveal.h"

#include <algorithm>
#include <cmath>

#include "camera/frame_view.h"
#include "head/head_interfaces.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace gobble {
namespace {

// A layer belongs to a single object, so the whole tree is walked; a child left on another layer
// would be missed by the stage's camera.
void SetLayer(GameObject& go, int layer) {
  go.layer = layer;
  for (Transform* c : go.transform().children()) SetLayer(c->gameObject(), layer);
}

}  // namespace

void FaceReveal::Awake() {
  _getHeadIndex = Cast<IReadable<int>>(_headIndex);
  // Kept off until OnEnable has fitted it to the frame.
  if (_camera) _camera->SetEnabled(false);
}

void FaceReveal::OnEnable() {
  // At most one face stands on the stage, so an earlier one goes before the next is created.
  RemoveFace();
  _time = 0;
  _shown = _getHeadIndex ? _getHeadIndex->Value() : 0;
  TweenManager& tweens = world().tweens();
  if (_stand) {
    if (GameObject* face = world().Instantiate(FaceTemplatePath("Heads/Clean/", _shown), _stand)) {
      SetLayer(*face, _layer);
      _face.Reset(face);
    }
    // Tweens left from an earlier showing would fight the new pop, and the sway leaves a rotation
    // behind, so both are cleared first.
    tweens.KillAll(_stand);
    _stand->SetLocalRotation(Quat::Identity());
    tweens.Scale(*_stand, 1.0f, _popDuration).From(0.0f).SetEase(Ease::OutBack);
  }
  if (_rays) {
    tweens.KillAll(_rays);
    tweens.Scale(*_rays, 1.0f, _popDuration * 0.8f).From(0.0f).SetEase(Ease::OutCubic);
  }
  if (_title) {
    // An index outside the list leaves the title's text as it was.
    if (_shown >= 0 && _shown < static_cast<int>(_names.size())) _title->SetText(_names[static_cast<size_t>(_shown)]);
    Transform& t = _title->transform();
    tweens.KillAll(&t);
    // The pop starts only after the delay, so the scale is zeroed now; otherwise the name would
    // stand at full size while it waits. With the defaults it is fully in after 0.3 + 0.5 = 0.8 s.
    t.SetLocalScale(Vec3::Zero());
    tweens.Sequence().SetTarget(&t).AppendInterval(_titleDelay).Append(tweens.Scale(t, 1.0f, _popDuration).SetEase(Ease::OutBack));
  }
  for (ParticleSystem* p : _confetti)
    if (p) p->Play();
  if (_camera) {
    // Fitted before it is enabled, so the first picture already lands in the frame.
    FitToFrame();
    _camera->SetEnabled(true);
  }
}

void FaceReveal::OnDisable() {
  if (_camera) _camera->SetEnabled(false);
  // Clearing as well as stopping keeps old confetti from hanging over into the next showing.
  for (ParticleSystem* p : _confetti)
    if (p) p->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  RemoveFace();
}

// The rays turn for as long as the reveal is up; once it has popped in, the face turns a little
// from side to side so it reads as the head it is.
void FaceReveal::Update() {
  const float dt = world().time().deltaTime;
  _time += dt;
  if (_rays) _rays->SetLocalRotation(Quat::Euler(0, 0, -_raySpeed * _time));
  if (_stand && _time > _popDuration) {
    // Counting from the end of the pop makes both sines start at zero, so the sway begins without
    // a jump. It reaches 4 degrees about x and 14 about y.
    const float t = _time - _popDuration;
    _stand->SetLocalRotation(Quat::Euler(std::sin(t * 1.7f) * 4, std::sin(t * 1.1f) * 14, 0));
  }
}

// The card pops in with a scale tween: the picture follows its frame every frame.
void FaceReveal::LateUpdate() { FitToFrame(); }

void FaceReveal::FitToFrame() {
  if (_camera && _frame) FitCameraToFrame(*_camera, *_frame, world().render());
}

void FaceReveal::RemoveFace() {
  // The Ref may already read null, in which case only the reset remains to be done.
  if (GameObject* face = _face.Get()) world().Destroy(face);
  _face.Reset(nullptr);
}

void FaceReveal::RemapReferences(const CloneMap& map) {
  _camera = map.Map(_camera);
  _frame = map.Map(_frame);
  _stand = map.Map(_stand);
  _rays = map.Map(_rays);
  _title = map.Map(_title);
  for (ParticleSystem*& p : _confetti) p = map.Map(p);
}

}  // namespace gobble
