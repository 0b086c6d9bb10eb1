/*
 * Swaps and animates the head's faces in answer to bus signals. The components cast their scene
 * references to interfaces in Awake and subscribe in OnEnable, so Awake has to come first;
 * OnDisable takes the same subscriptions back. EndFace reads a head index and FaceUnlocker
 * advances one: where the scene gives both the same object, an unlock reaches the end face at the
 * next level refresh. Tweens go on after the call that starts them, so their callbacks reach the
 * component through a Ref and check it before use.
 */
#include "head/faces.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

namespace {
// OnMinigame is overloaded, so each cast picks one overload and gives BindSignal a single,
// unambiguous method.
constexpr auto kOnCannon = static_cast<void (EndFace::*)(MinigameCannonSignal)>(&EndFace::OnMinigame);
constexpr auto kOnCatch = static_cast<void (EndFace::*)(MinigameCatchSignal)>(&EndFace::OnMinigame);
constexpr auto kOnMukbang = static_cast<void (EndFace::*)(MinigameMukbangSignal)>(&EndFace::OnMinigame);
constexpr auto kOnStack = static_cast<void (EndFace::*)(MinigameStackSignal)>(&EndFace::OnMinigame);

// An object whose destruction was requested counts as gone, even while its pointer is still valid.
bool Alive(GameObject* go) { return go && !go->destroyRequested(); }
}  // namespace

// ---- EndFace ----

void EndFace::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _getHeadIndex = Cast<IReadable<int>>(_headIndex);
  // Spawn reads _getHeadIndex without a null test, so the cast above must come first and
  // _headIndex must be set.
  Spawn();
}

void EndFace::OnEnable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Subscribe(BindSignal<&EndFace::OnLevelRefresh>(this));
  b->Subscribe(BindSignal<kOnCannon>(this));
  b->Subscribe(BindSignal<kOnCatch>(this));
  b->Subscribe(BindSignal<kOnMukbang>(this));
  b->Subscribe(BindSignal<kOnStack>(this));
}

// Must mirror OnEnable: a signal added there but not here would still reach a disabled component.
void EndFace::OnDisable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Unsubscribe(BindSignal<&EndFace::OnLevelRefresh>(this));
  b->Unsubscribe(BindSignal<kOnCannon>(this));
  b->Unsubscribe(BindSignal<kOnCatch>(this));
  b->Unsubscribe(BindSignal<kOnMukbang>(this));
  b->Unsubscribe(BindSignal<kOnStack>(this));
}

GameObject* EndFace::FaceObject() const {
  GameObject* face = _face.Get();
  return Alive(face) ? face : nullptr;
}

// Casts _headIndex itself because it may run before Awake has filled _getHeadIndex. The path has
// to be the same as in Spawn, or the stocked face would not be the one asked for.
void EndFace::StockFaceAhead() {
  if (auto* head = Cast<IReadable<int>>(_headIndex)) world().Stock(FaceTemplatePath("Heads/Clean/", head->Value()));
}

void EndFace::Spawn() {
  // Remembered so that OnLevelRefresh can tell whether the standing face is still the selected
  // one.
  _index = _getHeadIndex->Value();
  _face = world().InstantiateFromStock(FaceTemplatePath("Heads/Clean/", _index), &transform());
}

void EndFace::RemoveFace() {
  if (GameObject* face = FaceObject()) world().Destroy(face);
}

void EndFace::OnLevelRefresh(LevelRefreshSignal) {
  // The same face still standing is kept as it is.
  if (FaceObject() && _index == _getHeadIndex->Value()) return;
  // Reached when the face was taken away, where this does nothing, or when the index has changed,
  // where it clears the old face.
  RemoveFace();
  Spawn();
}

// ---- FaceUnlocker ----

void FaceUnlocker::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _getHeadIndex = Cast<IReadable<int>>(_headIndex);
  _setHeadIndex = Cast<IWriteable<int>>(_headIndex);
  _factory = Cast<IHeadFactory>(_headFactory);
  if (_splashes) _splashVanisher = Cast<ISplashVanisher>(_splashes);
  _meter = Cast<IMeterTransformProvider>(_meterView);
}

void FaceUnlocker::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&FaceUnlocker::OnMeterFilled>(this));
}

void FaceUnlocker::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&FaceUnlocker::OnMeterFilled>(this));
}

// The bus and the head index are not remapped, so a clone keeps using the same ones. Awake caches
// interfaces from these fields, and a remap after it would not reach them.
void FaceUnlocker::RemapReferences(const CloneMap& map) {
  _headFactory = map.Map(_headFactory);
  _splashes = map.Map(_splashes);
  _meterView = map.Map(_meterView);
}

// An interface pointer can't tell when its head is destroyed, so a Ref to the head's object is
// kept beside it; CurrentHead returns the pointer only while that Ref is live.
void FaceUnlocker::Start() {
  _currentHead = _factory->Head();
  _currentHeadObject.Reset(_currentHead ? &_currentHead->HeadObject() : nullptr);
}

IHeadModel* FaceUnlocker::CurrentHead() const { return _currentHeadObject.Get() ? _currentHead : nullptr; }

void FaceUnlocker::OnMeterFilled(MeterFilledSignal) {
  // With 6 heads, index 4 gives 5, and index 5 gives 6, which wraps to 0.
  int i = HeadIndex() + 1;
  // After the last face the unlocks start again from the first.
  if (i >= _totalHeads) i = 0;
  _setHeadIndex->SetValue(i);

  IHeadModel* next = _factory->Spawn();
  Transform& nextTransform = next->HeadObject().transform();
  IHeadModel* current = CurrentHead();
  // Read before the scale is set to zero, as the target for growing the new head. With no current
  // head it grows to 1.
  Vec3 size = current ? nextTransform.localScale() : Vec3{1, 1, 1};
  nextTransform.SetLocalScale(Vec3::Zero());

  TweenManager& tweens = world().tweens();
  RectTransform* meter = _meter ? _meter->Meter() : nullptr;
  RectTransform* text = _meter ? _meter->Text() : nullptr;
  float d = _headPopDuration;
  // With d = 0.35 the old head and the meter shrink from 0 to 0.35, the callback makes the swap at
  // 0.35, and the new head and the text grow from 0.35 to 0.70.
  SequenceHandle s = tweens.Sequence().SetTarget(this);
  if (current) s.Insert(0, tweens.Scale(current->HeadObject().transform(), 0.0f, d));
  if (meter) s.Insert(0, tweens.Scale(meter->transform(), 0.0f, d));
  Ref<FaceUnlocker> self(this);
  Ref<GameObject> nextObject(&next->HeadObject());
  // A copy, so the callback destroys the head that was current when the meter filled, even if the
  // member changes meanwhile.
  Ref<Object> currentObject = _currentHeadObject;
  s.InsertCallback(d, [self, next, nextObject, currentObject, meter, text] {
    FaceUnlocker* u = self.Get();
    if (!u) return;
    if (Object* old = currentObject.Get()) u->world().Destroy(old);
    if (meter) meter->gameObject().SetActive(false);
    if (u->_splashVanisher) u->_splashVanisher->Clear();
    if (nextObject) next->Smile();
    if (text) text->gameObject().SetActive(true);
    // The current head is updated only after this, so a listener called from inside Fire does not
    // get the new head from CurrentHead yet.
    u->_signalFireable->Fire(FaceUnlockedSignal());
    // If the new head was destroyed during the shrink, there is no current head rather than a
    // dangling pointer.
    u->_currentHead = nextObject ? next : nullptr;
    u->_currentHeadObject.Reset(nextObject.Get());
  });
  s.Insert(d, tweens.Scale(nextTransform, size, d));
  if (text) s.Insert(d, tweens.Scale(text->transform(), 1.0f, d).From(0.0f));
}

// ---- FaceDisabler ----

void FaceDisabler::Awake() { _signalObservable = Cast<ISignalObservable>(_signalBus); }

// Hiding goes one way: nothing in this component activates the object again.
void FaceDisabler::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&FaceDisabler::OnFaceDisable>(this));
}

void FaceDisabler::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&FaceDisabler::OnFaceDisable>(this));
}

// ---- Face ----

void Face::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _factory = Cast<IHeadFactory>(_headFactory);
}

void Face::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&Face::OnLevelRefresh>(this));
}

void Face::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&Face::OnLevelRefresh>(this));
}

void Face::RemapReferences(const CloneMap& map) {
  _headFactory = map.Map(_headFactory);
  _camPos = map.Map(_camPos);
  _mouth = map.Map(_mouth);
}

// Takes the rest pose that Eat returns the head to. Without a head at this point the defaults
// stay: no rotation and a size of 1.
void Face::Start() {
  if (IHeadModel* head = _factory->Head()) {
    _headRot = head->HeadObject().transform().localRotation();
    _headSize = head->HeadObject().transform().localScale();
  }
}

void Face::Bite() {
  if (IHeadModel* head = _factory->Head()) head->Bite();
}

void Face::Eat(Taste taste) {
  IHeadModel* head = _factory->Head();
  if (!head) return;
  StopAllRoutines();
  world().tweens().KillAll(&gameObject());
  Transform& headTransform = head->HeadObject().transform();
  // The tilt back to rest is part of this block, so without a mouth the head keeps its pose.
  if (_mouth) {
    // Saved before the change of parent, which can alter the local scale, and put back once the
    // mouth is home.
    Vec3 mouthScale = _mouth->transform().localScale();
    _mouth->transform().SetParent(&headTransform, true);
    Ref<Face> self(this);
    Ref<GameObject> mouth(_mouth);
    // The mouth rides with the head while it tilts back to rest, then comes home.
    world()
        .tweens()
        .Sequence()
        .SetTarget(this)
        .Append(world().tweens().Rotate(headTransform, _headRot, _headTiltDuration, TweenSpace::Local))
        .Join(world().tweens().Scale(headTransform, _headSize, _headTiltDuration))
        .OnComplete([self, mouth, mouthScale] {
          Face* f = self.Get();
          GameObject* m = mouth.Get();
          // Either may have been destroyed during the tilt; then there is nothing to bring home.
          if (!f || !m) return;
          m->transform().SetParent(&f->transform(), true);
          m->transform().SetLocalScale(mouthScale);
        });
  }
  // Without a _camPos the camera signal is still fired, with a zero position and no rotation.
  Vec3 position = _camPos ? _camPos->transform().position() : Vec3{};
  Quat rotation = _camPos ? _camPos->transform().rotation() : Quat::Identity();
  _signalFireable->Fire(CamAdjustmentSignal(position, rotation, 0));
  // Called right after the tilt is set up, without waiting for it to end.
  head->Eat(taste);
}

void Face::OnLevelRefresh(LevelRefreshSignal) {
  // Only the sideways offset is cleared: (2, 1, 30) becomes (0, 1, 30).
  Vec3 p = transform().localPosition();
  transform().SetLocalPosition({0, p.y, p.z});
}

}  // namespace gobble
