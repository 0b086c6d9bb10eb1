/*
 * Plays the head's response to food and creates the head itself. Feed and Eat both start the
 * Eating routine, which chews, waits, shows the reaction to the taste and, unless the level is
 * won, returns to rest and runs the callback given to Feed. Opening the mouth cuts this short.
 * HeadAnim turns the steps into animator triggers and reports chewing as a signal, while
 * HeadSpawner instantiates the template of the selected face and remembers the result.
 */
#include "head/head.h"

#include <cstdio>

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/render/particle_system.h"

namespace gobble {

std::string FaceTemplatePath(const char* folder, int index) {
  // Sixteen bytes hold any 32-bit int with its sign and terminator, so the number is not cut.
  char number[16];
  std::snprintf(number, sizeof number, "%02d", index);
  return std::string(folder) + number;
}

// ---- Head ----

void Head::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _headAnim = Cast<IHeadAnimator>(_headAnimator);
  _headTex = Cast<IHeadTextureChanger>(_headTexture);
}

void Head::RemapReferences(const CloneMap& map) {
  _headAnimator = map.Map(_headAnimator);
  _headTexture = map.Map(_headTexture);
  _fireFx = map.Map(_fireFx);
  for (auto& fx : _waterFxs) fx = map.Map(fx);
}

void Head::Feed(Taste taste, bool win, std::function<void()> callback) {
  _eatingCallback = std::move(callback);
  StartRoutine(Eating(taste, win));
}

void Head::StopDrool() {
  for (ParticleSystem* fx : _waterFxs)
    if (fx) fx->Stop();
}

void Head::RunEatingCallback() {
  // Moved out and cleared before the call, so that a second run finds nothing and a callback that
  // calls Feed again does not have its new callback wiped afterwards.
  std::function<void()> callback = std::move(_eatingCallback);
  _eatingCallback = nullptr;
  if (callback) GuardedCall(this, "EatingCallback", callback);
}

void Head::Mouth(bool open) {
  if (open) {
    if (_fireFx) _fireFx->Stop();
    StopDrool();
    // The routine that would have run the callback is stopped next, so whoever waits for it is
    // answered here.
    RunEatingCallback();
    StopAllRoutines();
    _headAnim->InstantReset();
  }
  _headAnim->Mouth(open);
}

// With a chew time of 0.4 the reaction shows after 0.4 seconds and the callback runs after 0.8.
// With levelWin set the routine ends at the reaction, and a callback given to Feed stays pending.
Routine Head::Eating(Taste taste, bool levelWin) {
  _headAnim->Chew();
  _signalFireable->Fire(SoundSignal(SFx::FaceChew));
  for (ParticleSystem* fx : _waterFxs)
    if (fx) fx->Play();
  co_await WaitSeconds{_chewTime};

  StopDrool();
  switch (taste) {
    case Taste::Terrible:
      _headAnim->Disgust();
      _headTex->Disgust();
      _signalFireable->Fire(SoundSignal(SFx::FaceGag));
      break;
    case Taste::Hot:
      _headAnim->Spicy();
      if (_fireFx) _fireFx->Play();
      _headTex->Spicy();
      _signalFireable->Fire(SoundSignal(SFx::FaceSpicy));
      break;
    case Taste::Normal:
      _headAnim->SmileNormal();
      _signalFireable->Fire(SoundSignal(SFx::FaceHappy));
      break;
  }
  // The verdict's reaction stays until the level is refreshed.
  if (levelWin) co_return;

  co_await WaitSeconds{_chewTime};
  if (_fireFx) _fireFx->Stop();
  _headTex->Normal();
  _headAnim->ResetState();
  RunEatingCallback();
}

// ---- HeadAnim ----

void HeadAnim::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  RegisterAnimationEvent(kChewEvent, [this] { ChewEvent(); });
}

void HeadAnim::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&HeadAnim::OnLevelRefresh>(this));
}

void HeadAnim::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&HeadAnim::OnLevelRefresh>(this));
}

void HeadAnim::RemapReferences(const CloneMap& map) { _anim = map.Map(_anim); }

void HeadAnim::InstantReset() {
  _anim->SetTrigger(_instantRresetId);
  // A reaction queued before the reset must not play after it.
  _anim->ResetTrigger(_smileId);
  _anim->ResetTrigger(_hotId);
  _anim->ResetTrigger(_terribleId);
  _anim->ResetTrigger(_chewId);
}

// Splashes listens to this signal and adds a further splash for it.
void HeadAnim::ChewEvent() { _signalFireable->Fire(FoodChewingSignal()); }

// ---- HeadTex ----

void HeadTex::Set(Texture* texture) {
  if (_mat) _mat->SetTexture(_mainTexId, texture);
}

// ---- HeadSpawner ----

void HeadSpawner::Awake() {
  _getHeadIndex = Cast<IReadable<int>>(_headIndex);
  if (_spawnOnAwake) Spawn();
}

IHeadModel* HeadSpawner::Spawn() {
  GameObject* clone = world().Instantiate(FaceTemplatePath("Heads/Eat/", _getHeadIndex->Value()), &transform());
  auto* model = clone->GetComponent<IHeadModel>();
  if (!model) throw std::runtime_error("head template \"" + clone->name + "\" has no IHeadModel");
  _headModel = model;
  // The interface pointer cannot tell when its component is destroyed; this reference can, and
  // Head() asks it.
  _head.Reset(dynamic_cast<Component*>(model));
  return model;
}

}  // namespace gobble
