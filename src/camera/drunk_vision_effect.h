/*
 * Separates what the scene sets from what a running effect changes: the settings are the fade
 * targets and fixed shader inputs, while the private values are the current state that the tweens
 * write and the render step reads. The material and the sequence handles belong to one instance
 * and are not shared with clones.
 */
#pragma once
// The picture after a poison vial: the camera's image is drawn through the
// "Hidden/DrunkDoubleVision" pass while the effect fades in, holds and fades out.
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/object.h"
#include "platform/render/drunk_double_vision.h"
#include "platform/render/post_process.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class Shader;
class Material;

class DrunkVisionEffect : public PostProcessEffect {
  GOBBLE_COMPONENT(DrunkVisionEffect)
 public:
  DrunkVisionEffect();
  // Written by hand because the unique_ptr member rules out a default copy. A new setting must be
  // added to its list too, or clones silently get the default.
  DrunkVisionEffect(const DrunkVisionEffect& other);

  // Scene data.
  Object* _signalBus = nullptr;
  Shader* _drunkShader = nullptr;  // found by name when missing
  float _ghostOffsetPixels = 3;
  float _ghostOpacity = 0.45f;
  float _chromaticPixels = 1.2f;
  float _distortAmp = 0.006f;
  float _distortFreq = 9;
  float _distortSpeed = 1.2f;
  float _blur = 0.15f;
  float _vignette = 0.35f;
  float _grain = 0.2f;
  // The hold between the two fades: with these defaults one effect lasts 0.6 + 2.5 + 0.6 = 3.7
  // seconds.
  float _effectDuration = 2.5f;
  float _fadeDuration = 0.6f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRenderImage(const RenderTexture& source, RenderTexture& destination) override;

  void OnDrunk(PoisonVialSignal);
  void OnLevelRefresh(LevelRefreshSignal);

  bool IsDrunk() const { return _isDrunk; }
  float DistortAmp() const { return _disAmpVal; }
  float Blur() const { return _blurVal; }
  float Vignette() const { return _vigVal; }
  const Material* material() const { return _mat.get(); }

 private:
  int _mainTexId, _ghOffId, _ghOpId, _chPixId, _disAmpId, _disFreqId, _disSpdId, _blurId, _vigId, _grainId;
  float _disAmpVal = 0;
  float _blurVal = 0;
  // Vignette rests at 1.5, not 0, and fades down to _vignette.
  float _vigVal = 1.5f;
  bool _isDrunk = false;
  std::unique_ptr<Material> _mat;
  std::vector<SequenceHandle> _sequence;
  ISignalObservable* _signalObservable = nullptr;
};

}  // namespace gobble
