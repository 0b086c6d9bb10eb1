#include "screens/stack_pop_ups.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "stack/inventory.h"
#include "stack/pickup.h"

namespace gobble {

namespace {
constexpr size_t kMaxNearLabels = 32;

// A pop-up's text sits on its shadow, which is what moves and shows.
GameObject& Holder(const Text& text) {
  Transform* parent = text.transform().parent();
  return parent && parent->gameObject().GetComponent<Text>() ? parent->gameObject() : text.gameObject();
}
// The world corners of where a centred text's characters are, not its whole rectangle (a
// gate's "x2" is narrow on a panel as wide as the gate), in the text model's metrics.
void InkCorners(const Text& text, Vec3 out[4]) {
  const RectTransform& rect = text.rectTransform();
  rect.GetWorldCorners(out);
  const Rect local = rect.rect();
  const float fx = std::min(1.0f, static_cast<float>(text.shownCharacterCount()) * text.fontSize * Text::kAdvancePerEm / std::max(1e-4f, local.width));
  const float fy = std::min(1.0f, text.fontSize * Text::kLineHeightPerEm / std::max(1e-4f, local.height));
  const Vec3 centre = (out[0] + out[2]) * 0.5f;
  const Vec3 u = (out[3] - out[0]) * (0.5f * fx);
  const Vec3 v = (out[1] - out[0]) * (0.5f * fy);
  out[0] = centre - u - v;
  out[1] = centre - u + v;
  out[2] = centre + u + v;
  out[3] = centre + u - v;
}
}  // namespace

void StackPopUps::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _live.resize(_texts.size());
  for (size_t i = 0; i < _texts.size(); ++i) {
    _live[i].text = _texts[i];
    // "+N" and "-N" change on running frames, which allocate nothing.
    if (!_texts[i]) continue;
    _texts[i]->Reserve(8);
    if (auto* shadow = Holder(*_texts[i]).GetComponent<Text>()) shadow->Reserve(8);
  }
  if (_squashed) _restScale = _squashed->localScale();
  _nearLabels.reserve(kMaxNearLabels);
  HideAll();
}

void StackPopUps::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&StackPopUps::OnLevelStart>(this));
  _signalObservable->Subscribe(BindSignal<&StackPopUps::OnPlayerRevive>(this));
  _signalObservable->Subscribe(BindSignal<&StackPopUps::OnFinishLine>(this));
  _signalObservable->Subscribe(BindSignal<&StackPopUps::OnLevelLose>(this));
  _signalObservable->Subscribe(BindSignal<&StackPopUps::OnLevelRefresh>(this));
}

void StackPopUps::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&StackPopUps::OnLevelStart>(this));
  _signalObservable->Unsubscribe(BindSignal<&StackPopUps::OnPlayerRevive>(this));
  _signalObservable->Unsubscribe(BindSignal<&StackPopUps::OnFinishLine>(this));
  _signalObservable->Unsubscribe(BindSignal<&StackPopUps::OnLevelLose>(this));
  _signalObservable->Unsubscribe(BindSignal<&StackPopUps::OnLevelRefresh>(this));
}

void StackPopUps::RemapReferences(const CloneMap& map) {
  _camera = map.Map(_camera);
  _canvas = map.Map(_canvas);
  _squashed = map.Map(_squashed);
  for (Text*& t : _texts) t = map.Map(t);
}

// A revive rewinds the stack as well: counting starts again from what it holds then.
void StackPopUps::OnLevelStart(LevelStartSignal) { _running = true, _last = -1; }
void StackPopUps::OnPlayerRevive(PlayerReviveSignal) { _running = true, _last = -1; }
void StackPopUps::OnFinishLine(FinishLineSignal) { _running = false; }
void StackPopUps::OnLevelLose(LevelLoseSignal) { _running = false; }
void StackPopUps::OnLevelRefresh(LevelRefreshSignal) {
  _running = false;
  _last = -1;
  HideAll();
}

int StackPopUps::Showing() const {
  return static_cast<int>(std::count_if(_live.begin(), _live.end(), [](const Live& l) { return l.age >= 0; }));
}

void StackPopUps::HideAll() {
  for (Live& l : _live) {
    l.age = -1;
    if (l.text) Holder(*l.text).SetActive(false);
  }
  _squashAge = -1;
  if (_squashed) _squashed->SetLocalScale(_restScale);
}

Vec3 StackPopUps::StackTop() const {
  PickupListView items = _inventory ? _inventory->Value() : PickupListView();
  for (int i = items.Count() - 1; i >= 0; --i)
    if (Pickup* p = items[i]) return p->transform().position() + Vec3{0, 0.4f, 0};
  return transform().position() + Vec3{0, 2, 0};
}

void StackPopUps::Show(int change) {
  if (_live.empty() || !_camera) return;
  Live& l = _live[_next];
  _next = (_next + 1) % _live.size();
  Vec3 at = _camera->WorldToScreenPoint(StackTop());
  if (at.z <= 0) return;
  // Side by side with the burger's top rather than on it, alternating, so a quick series stays
  // readable.
  const float side = (_next % 2 == 0 ? 1.0f : -1.0f) * 55;
  l.from = {at.x + side, at.y};
  l.age = 0;
  l.shown = -1;
  _newest = (change > 0 ? "+" : "-") + std::to_string(std::abs(change));
  l.text->SetText(_newest);
  l.text->color = change > 0 ? _gain : _loss;
  if (auto* shadow = Holder(*l.text).GetComponent<Text>(); shadow && shadow != l.text) shadow->SetText(_newest);
  Holder(*l.text).SetActive(true);
  if (change > 0) _squashAge = 0;
}

// The number of a gate being run up to is drawn over the scene (the choice the runner is
// about to make), right where the pop-ups rise: they make way for it.
void StackPopUps::FindNearLabels() {
  _nearLabels.clear();
  if (!_camera) return;
  for (const Canvas* canvas : world().eventSystem().canvases()) {
    if (_nearLabels.size() == kMaxNearLabels) break;
    if (canvas->renderMode != Canvas::RenderMode::WorldSpace || !canvas->isRootCanvas() ||
        !_camera->DrawsLayer(canvas->gameObject().layer))
      continue;
    const float depth = _camera->WorldToScreenPoint(canvas->transform().position()).z;
    if (depth <= 0 || depth >= kNearWorldCanvasDepth) continue;
    const Text* label = canvas->gameObject().GetComponentInChildren<Text>();
    if (!label) continue;
    Vec3 corners[4];
    InkCorners(*label, corners);
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    bool inFront = true;
    for (Vec3 c : corners) {
      Vec3 p = _camera->WorldToScreenPoint(c);
      inFront = inFront && p.z > 0;
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // With a margin, so a pop-up rising (or a label growing) towards the other has faded out
    // before they touch.
    constexpr float kMargin = 24;
    if (inFront) _nearLabels.push_back(Rect(lo.x - kMargin, lo.y - kMargin, hi.x - lo.x + 2 * kMargin, hi.y - lo.y + 2 * kMargin));
  }
}

bool StackPopUps::OverNearLabel(const Text& text) const {
  if (_nearLabels.empty()) return false;
  Vec3 c[4];  // screen pixels: the pop-ups' canvas is a screen one
  InkCorners(text, c);
  const Rect ink(std::min(c[0].x, c[1].x), std::min(c[0].y, c[3].y), std::fabs(c[3].x - c[0].x), std::fabs(c[1].y - c[0].y));
  return std::any_of(_nearLabels.begin(), _nearLabels.end(), [&](const Rect& r) { return r.Overlaps(ink); });
}

void StackPopUps::LateUpdate() {
  const float dt = world().time().deltaTime;
  if (_running) {
    const int count = _inventory ? _inventory->Value().Count() : 0;
    if (_last >= 0 && count != _last) Show(count - _last);
    _last = count;
  }
  const float scale = _canvas ? std::max(1e-4f, _canvas->scaleFactor()) : 1.0f;
  if (Showing() > 0) FindNearLabels();
  for (Live& l : _live) {
    if (l.age < 0 || !l.text) continue;
    l.age += dt;
    const float t = l.age / std::max(1e-4f, _duration);
    GameObject& holder = Holder(*l.text);
    if (t >= 1) {
      l.age = -1;
      holder.SetActive(false);
      continue;
    }
    // Up fast, then slowing; fading over the second half; a little pop at the start.
    const float eased = 1 - (1 - t) * (1 - t);
    if (auto* rect = holder.GetComponent<RectTransform>())
      rect->SetAnchoredPosition(Vec2{l.from.x, l.from.y + _rise * eased} * (1 / scale));
    const float step = dt / std::max(1e-4f, _makeWayDuration);
    const bool over = OverNearLabel(*l.text);
    if (l.shown < 0) l.shown = over ? 0 : 1;  // born over a number: never flashes on it
    l.shown = over ? std::max(0.0f, l.shown - step) : std::min(1.0f, l.shown + step);
    const float alpha = (t < 0.5f ? 1 : 1 - (t - 0.5f) * 2) * l.shown;
    l.text->color.a = alpha;
    if (auto* shadow = holder.GetComponent<Text>(); shadow && shadow != l.text) shadow->color.a = alpha * 0.55f;
    const float pop = 1 + 0.3f * std::max(0.0f, 1 - t * 6);
    holder.transform().SetLocalScale({pop, pop, 1});
  }
  if (_squashed && _squashAge >= 0) {
    _squashAge += dt;
    const float t = _squashAge / std::max(1e-4f, _squashDuration);
    if (t >= 1) {
      _squashAge = -1;
      _squashed->SetLocalScale(_restScale);
    } else {
      const float s = std::sin(t * kPi) * _squashAmount;
      _squashed->SetLocalScale({_restScale.x * (1 + s), _restScale.y * (1 - s), _restScale.z * (1 + s)});
    }
  }
}

}  // namespace gobble
