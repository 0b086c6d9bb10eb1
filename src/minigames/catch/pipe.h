#pragma once
// The catch-the-food minigame: the stack is sucked into a pipe above the eating head; after the
// first tap the pipe drops the food one item at a time while it wanders sideways, and the player
// steers the head (mouth up) under the falling food.
#include <string>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/engine/templates.h"
#include "platform/math/vec.h"
#include "platform/physics/layer_mask.h"
#include "platform/routine/routine.h"
#include "stack/inventory.h"

namespace gobble {

class Pickup;
class SkinnedMeshRenderer;
class PipeAnim;

// Camera and layers, the list of food, the drop counter, the signals.
class PipeManager : public Component {
  GOBBLE_COMPONENT(PipeManager)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _inventory = nullptr;    // the stack, read once on creation
  Object* _stackHeight = nullptr;  // read and written
  Object* _swerve = nullptr;       // IMoveable: the head's steering
  PipeAnim* _pipeAnim = nullptr;
  LayerMask _endingLayer;
  GameObject* _camPos = nullptr;
  GameObject* _vfxPos = nullptr;

  // Index of the next item to drop; -1 once every drop has left.
  int Ammo = 0;
  // From the finish line on: the burger base at index 0, the burger top last.
  PickupListView Pickups;

  void Awake() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

  bool CanLaunch() const { return _moveable && _moveable->Move(); }
  float StackHeight() const { return _getStackHeight ? _getStackHeight->Value() : 0.0f; }
  void SetStackHeight(float value) {
    if (_setStackHeight) _setStackHeight->SetValue(value);
  }
  void SetLoadAnim(float value);

  void OnPipeLoaded(int ammoCount);
  void OnPickupDelivered(Pickup* pickup);
  void OnLaunched();

 private:
  ISignalFireable* _signalFireable = nullptr;
  IMoveable* _moveable = nullptr;
  IReadable<float>* _getStackHeight = nullptr;
  IWriteable<float>* _setStackHeight = nullptr;
};

// On first frame puts the whole stack into the pipe, hidden.
class PipeLoader : public Component {
  GOBBLE_COMPONENT(PipeLoader)
 public:
  PipeManager* _pipeManager = nullptr;
  float _suckScale = 0.6f;
  int _maxDrops = 12;

  void Start() override;
  void RemapReferences(const CloneMap& map) override { _pipeManager = map.Map(_pipeManager); }
};

// After the first tap, drops the food with a squeeze of the pipe.
class PipeLauncher : public Component {
  GOBBLE_COMPONENT(PipeLauncher)
 public:
  PipeManager* _pipeManager = nullptr;
  GameObject* _releasePos = nullptr;
  float _recoilDuration = 0.12f;
  float _minDropDelay = 0.5f;
  float _maxDropDelay = 1.1f;
  float _dropDuration = 1.4f;
  float _dropY = -2.0f;
  float _dropSpin = 180;

  void Awake() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

  void OnTapDown();
  bool Dropping() const { return _started; }

 private:
  Routine Drop();
  bool _started = false;
  bool _listening = false;
};

// Moves the pipe to random x positions with pauses, until the last drop.
class PipeMover : public Component {
  GOBBLE_COMPONENT(PipeMover)
 public:
  PipeManager* _pipeManager = nullptr;
  float _moveSpeed = 2.5f;
  float _moveDirectionThreshold = 0.05f;
  float _movePauseMin = 0.2f;
  float _movePauseMax = 0.8f;
  float _minDropX = -2.0f;
  float _maxDropX = 2.0f;

  void Start() override;
  void RemapReferences(const CloneMap& map) override { _pipeManager = map.Map(_pipeManager); }

 private:
  Routine Wander();
};

// The pipe's squeeze: the weight (0 to 100) of the mesh's first shape. The primitives the
// window draws have no shapes, so a bulge object, when set, swells with the weight too.
class PipeAnim : public Component {
  GOBBLE_COMPONENT(PipeAnim)
 public:
  SkinnedMeshRenderer* _rend = nullptr;
  Transform* _bulge = nullptr;
  Vec3 _bulgeRest{1, 1, 1};
  float _bulgeGrowth = 0.5f;  // extra size at full squeeze, as a share of the rest size

  void RemapReferences(const CloneMap& map) override;

  float Value() const;
  void SetValue(float weight);
};

}  // namespace gobble
