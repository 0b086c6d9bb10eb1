#pragma once
// The head's faces (skins): the clean face at the end of the track, the unlock of the next face
// when the hunger meter fills, a hider for the face behind pop-ups, and a face that ties the
// mouth to the head.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "head/head_interfaces.h"
#include "platform/engine/component.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "screens/meter_view.h"

namespace gobble {

// Shows the clean face of the selected index; a minigame takes it away, a refresh brings it back.
class EndFace : public Component {
  GOBBLE_COMPONENT(EndFace)
 public:
  Object* _signalBus = nullptr;
  Object* _headIndex = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnMinigame(MinigameCannonSignal) { RemoveFace(); }
  void OnMinigame(MinigameCatchSignal) { RemoveFace(); }
  void OnMinigame(MinigameMukbangSignal) { RemoveFace(); }
  void OnMinigame(MinigameStackSignal) { RemoveFace(); }
  void OnLevelRefresh(LevelRefreshSignal);
  // The face it will show on waking, built ahead while its scene builds in steps.
  void StockFaceAhead();

  GameObject* FaceObject() const;
  int Index() const { return _index; }

 private:
  void Spawn();
  void RemoveFace();

  ISignalObservable* _signalObservable = nullptr;
  IReadable<int>* _getHeadIndex = nullptr;
  int _index = 0;
  Ref<GameObject> _face;
};

// On a full hunger meter: selects the next face and swaps the head for it.
class FaceUnlocker : public Component {
  GOBBLE_COMPONENT(FaceUnlocker)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _headIndex = nullptr;
  Object* _headFactory = nullptr;  // IHeadFactory
  Object* _splashes = nullptr;     // ISplashVanisher, optional
  Object* _meterView = nullptr;    // IMeterTransformProvider
  float _headPopDuration = 0.35f;
  int _totalHeads = 6;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void RemapReferences(const CloneMap& map) override;

  void OnMeterFilled(MeterFilledSignal);

  IHeadModel* CurrentHead() const;

 private:
  int HeadIndex() const { return _getHeadIndex->Value(); }

  ISignalObservable* _signalObservable = nullptr;
  ISignalFireable* _signalFireable = nullptr;
  IReadable<int>* _getHeadIndex = nullptr;
  IWriteable<int>* _setHeadIndex = nullptr;
  IHeadFactory* _factory = nullptr;
  ISplashVanisher* _splashVanisher = nullptr;
  IMeterTransformProvider* _meter = nullptr;
  IHeadModel* _currentHead = nullptr;
  Ref<Object> _currentHeadObject;
};

// Hides its own object when a pop-up is about to cover the hunger screen.
class FaceDisabler : public Component {
  GOBBLE_COMPONENT(FaceDisabler)
 public:
  Object* _signalBus = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnFaceDisable(FaceDisableSignal) { gameObject().SetActive(false); }

 private:
  ISignalObservable* _signalObservable = nullptr;
};

// Ties a mouth object to the head; Bite and Eat are bound to animation events or buttons.
class Face : public Component {
  GOBBLE_COMPONENT(Face)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _headFactory = nullptr;  // IHeadFactory
  GameObject* _camPos = nullptr;
  GameObject* _mouth = nullptr;
  float _headTiltDuration = 0.25f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void RemapReferences(const CloneMap& map) override;

  void Bite();
  void Eat(Taste taste);
  void OnLevelRefresh(LevelRefreshSignal);

 private:
  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  IHeadFactory* _factory = nullptr;
  Quat _headRot = Quat::Identity();
  Vec3 _headSize{1, 1, 1};
};

}  // namespace gobble
