#pragma once
// What the stack just gained or lost, read at a glance: a "+N" or "-N" rises from the top of
// the burger and fades, and the runner squashes for a moment on each gain. Only while a run is
// on (the minigames feed the stack away without it).
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/math/vec.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

class Camera;
class Canvas;
class Inventory;
class Text;

class StackPopUps : public Component {
  GOBBLE_COMPONENT(StackPopUps)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Inventory* _inventory = nullptr;
  Camera* _camera = nullptr;
  Canvas* _canvas = nullptr;        // the texts' canvas (screen space)
  std::vector<Text*> _texts;        // the pool, hidden until used; each moves with its parent
  Transform* _squashed = nullptr;   // the runner's model
  float _duration = 0.7f;           // seconds a pop-up shows
  float _rise = 90;                 // screen pixels it rises meanwhile
  float _squashDuration = 0.16f;
  float _squashAmount = 0.16f;
  Color _gain{0.45f, 1.0f, 0.35f, 1};
  Color _loss{1.0f, 0.35f, 0.30f, 1};
  float _makeWayDuration = 0.08f;  // seconds to fade out of (or back from) a near gate's number

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

  void OnLevelStart(LevelStartSignal);
  void OnPlayerRevive(PlayerReviveSignal);
  void OnFinishLine(FinishLineSignal);
  void OnLevelLose(LevelLoseSignal);
  void OnLevelRefresh(LevelRefreshSignal);

  // Pop-ups showing now, and the text of the newest (empty when none has shown).
  int Showing() const;
  const std::string& Newest() const { return _newest; }

 private:
  struct Live {
    Text* text = nullptr;
    float age = 0;
    Vec2 from;
    float shown = 1;  // 0 while making way for a near gate's number; -1: not yet decided
  };
  void Show(int change);
  void HideAll();
  Vec3 StackTop() const;
  void FindNearLabels();
  bool OverNearLabel(const Text& text) const;

  std::vector<Rect> _nearLabels;  // this frame's, on screen; room kept from Awake

  ISignalObservable* _signalObservable = nullptr;
  std::vector<Live> _live;
  size_t _next = 0;
  bool _running = false;
  int _last = -1;
  float _squashAge = -1;
  Vec3 _restScale{1, 1, 1};
  std::string _newest;
};

}  // namespace gobble
