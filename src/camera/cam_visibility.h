#pragma once
// Moves layers between the world camera and the interface camera, which draws them over the
// world (the end-of-level scenes). It also keeps the end set's layers off the world camera from
// a level's build until its finish line, so the head, the table and the cannon do not stand in
// the run, and leaves out what only belongs to the run (the finish arch) from the finish on.
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/physics/layer_mask.h"

namespace gobble {

class Camera;

class CamVisibility : public Component {
  GOBBLE_COMPONENT(CamVisibility)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Camera* _mainCam = nullptr;
  Camera* _uiCam = nullptr;
  LayerMask _hiddenWhileRunning;  // the end set's layers
  LayerMask _hiddenAtEnd;         // the finish arch's layer

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void ChangeCullingMask(CamVisibilitySignal signal);
  void OnFinishLine(FinishLineSignal);
  void OnLevelRefresh(LevelRefreshSignal);

  // What the world camera draws once the end set is out.
  LayerMask WorldLayers() const { return _worldLayers; }
  bool IsWithholding() const { return _withholding; }

 private:
  void Apply();

  LayerMask _worldLayers;
  bool _withholding = true;
  ISignalObservable* _signalObservable = nullptr;
};

}  // namespace gobble
