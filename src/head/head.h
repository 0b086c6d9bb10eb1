/*
 * Splits the eating head into a sequencer and two helpers. Head decides when a reaction starts and
 * ends, and passes the visible part to an IHeadAnimator and an IHeadTextureChanger, the roles that
 * HeadAnim and HeadTex fill. Head gets both by casting its scene objects in Awake, so Awake has to
 * run before any call that animates. HeadSpawner owns no reaction logic; it makes a head and gives
 * it out through Head() for as long as that head exists.
 */
#pragma once
// The eating head: its reactions (animation, face texture, flames and drool), the animation
// parameters it drives, its face texture and the spawner that makes it for the selected face.
#include <functional>
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "head/head_interfaces.h"
#include "platform/anim/animator.h"
#include "platform/engine/component.h"
#include "platform/render/material.h"
#include "platform/routine/routine.h"

namespace gobble {

class ParticleSystem;
class Material;
class Texture;

class Head : public Component, public IHeadModel {
  GOBBLE_COMPONENT(Head)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _headAnimator = nullptr;  // IHeadAnimator of this head
  Object* _headTexture = nullptr;   // IHeadTextureChanger of this head
  ParticleSystem* _fireFx = nullptr;
  // Entries may be null; each use checks them.
  std::vector<ParticleSystem*> _waterFxs;
  // Seconds, spent twice in a normal feeding: once chewing and once showing the reaction before
  // the head goes back to rest.
  float _chewTime = 0.4f;

  void Awake() override;
  // Passes the parts belonging to this head through the map. The signal bus is left out, so it
  // keeps the value it has.
  void RemapReferences(const CloneMap& map) override;

  GameObject& HeadObject() const override { return gameObject(); }
  void Bite() override { _headAnim->Bite(); }
  // Passes true for levelWin, so the routine ends with the reaction still showing. It leaves any
  // callback from an earlier Feed in place.
  void Eat(Taste taste) override { StartRoutine(Eating(taste, true)); }
  void Smile() override { _headAnim->SmileForced(); }
  void Feed(Taste taste, bool win, std::function<void()> callback) override;
  void Mouth(bool open) override;
  void SetController(AnimatorController* controller) override { _headAnim->SetController(controller); }

  // True from a Feed with a callback until that callback starts. After a winning Feed this lasts
  // until the mouth opens or another Feed replaces the callback.
  bool HasPendingCallback() const { return static_cast<bool>(_eatingCallback); }

 private:
  Routine Eating(Taste taste, bool levelWin);
  void StopDrool();
  void RunEatingCallback();

  ISignalFireable* _signalFireable = nullptr;
  IHeadAnimator* _headAnim = nullptr;
  IHeadTextureChanger* _headTex = nullptr;
  std::function<void()> _eatingCallback;  // invoked at most once
};

// Keeps no reaction state of its own: each call sets a parameter, and the animator's controller
// decides what plays.
class HeadAnim : public Component, public IHeadAnimator, public AnimationEventReceiver {
  GOBBLE_COMPONENT(HeadAnim)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Animator* _anim = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void Bite() override { _anim->SetTrigger(_biteId); }
  void Chew() override { _anim->SetTrigger(_chewId); }
  void SmileNormal() override { _anim->SetTrigger(_smileId); }
  void SmileForced() override { _anim->SetTrigger(_forceSmileId); }
  void Spicy() override { _anim->SetTrigger(_hotId); }
  void Disgust() override { _anim->SetTrigger(_terribleId); }
  // A bool rather than a trigger, so the mouth stays open until a call with false.
  void Mouth(bool open) override { _anim->SetBool(_openId, open); }
  void ResetState() override { _anim->SetTrigger(_resetId); }
  void InstantReset() override;
  void SetController(AnimatorController* controller) override { _anim->SetRuntimeAnimatorController(controller); }

  // Called by an event of the chewing animation.
  void ChewEvent();
  // Ends the reaction that Eating leaves in place after a won level.
  void OnLevelRefresh(LevelRefreshSignal) { ResetState(); }

  // Parameter names the head's controller must offer.
  static constexpr const char* kBite = "Bite";
  static constexpr const char* kChew = "Chew";
  static constexpr const char* kSmile = "Smile";
  static constexpr const char* kHot = "Hot";
  static constexpr const char* kTerrible = "Terrible";
  static constexpr const char* kForceSmile = "ForceSmile";
  static constexpr const char* kOpen = "Open";
  static constexpr const char* kReset = "Reset";
  static constexpr const char* kResetInstant = "ResetInstant";
  // Not a parameter but the name of the animation event that Awake registers for ChewEvent.
  static constexpr const char* kChewEvent = "ChewEvent";

 private:
  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  // The ids are hashed once when the component is constructed, so the setters pass an int and not
  // a name.
  int _biteId = Animator::StringToHash(kBite);
  int _chewId = Animator::StringToHash(kChew);
  int _smileId = Animator::StringToHash(kSmile);
  int _hotId = Animator::StringToHash(kHot);
  int _terribleId = Animator::StringToHash(kTerrible);
  int _forceSmileId = Animator::StringToHash(kForceSmile);
  int _openId = Animator::StringToHash(kOpen);
  int _resetId = Animator::StringToHash(kReset);
  int _instantRresetId = Animator::StringToHash(kResetInstant);
};

class HeadTex : public Component, public IHeadTextureChanger {
  GOBBLE_COMPONENT(HeadTex)
 public:
  // Scene data: the head's shared material and its three faces.
  Material* _mat = nullptr;
  Texture* _normal = nullptr;
  Texture* _spicy = nullptr;
  Texture* _disgust = nullptr;

  void Awake() override { Normal(); }
  // The shared material must never keep a reaction face.
  void OnDestroy() override { Normal(); }

  void Normal() override { Set(_normal); }
  void Spicy() override { Set(_spicy); }
  void Disgust() override { Set(_disgust); }

 private:
  // Does nothing when no material is assigned.
  void Set(Texture* texture);
  int _mainTexId = Material::kMainTex;
};

class HeadSpawner : public Component, public IHeadFactory {
  GOBBLE_COMPONENT(HeadSpawner)
 public:
  // Scene data.
  Object* _headIndex = nullptr;  // the selected face index
  // When false, Head() returns null until someone calls Spawn, so callers have to check its result
  // as FoodAnalyzer does.
  bool _spawnOnAwake = true;

  void Awake() override;

  // Asks the reference first, because _headModel keeps its old address after the head is
  // destroyed.
  IHeadModel* Head() const override { return _head.Get() ? _headModel : nullptr; }
  IHeadModel* Spawn() override;

 private:
  // Set in Awake and read at each Spawn, so a changed selection takes effect with the next head,
  // not the current one.
  IReadable<int>* _getHeadIndex = nullptr;
  Ref<Component> _head;
  // The same head as _head, seen through its interface; Spawn sets the two together and they must
  // stay a pair.
  IHeadModel* _headModel = nullptr;
};

// Markers: no data, no behaviour.
class HeadManager : public Component {
  GOBBLE_COMPONENT(HeadManager)
};
class HeadMukbang : public Component {
  GOBBLE_COMPONENT(HeadMukbang)
};

}  // namespace gobble
