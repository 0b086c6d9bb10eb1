/*
 * A poison vial builds the material if needed and starts a tween sequence that drives three
 * values: distortion, blur and vignette. OnRenderImage copies those values and the fixed settings
 * into the material each frame while _isDrunk is set, and otherwise passes the picture through. A
 * level refresh ends the running sequences and puts the values back to rest.
 */
#include "camera/drunk_vision_effect.h"

#include <algorithm>
#include <string>

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"

namespace gobble {

// Names are resolved to ids once here, so the per-frame setters need no string lookup.
DrunkVisionEffect::DrunkVisionEffect()
    : _mainTexId(Material::PropertyToId("_MainTex")),
      _ghOffId(Material::PropertyToId("_GhostOffsetPixels")),
      _ghOpId(Material::PropertyToId("_GhostOpacity")),
      _chPixId(Material::PropertyToId("_ChromaticPixels")),
      _disAmpId(Material::PropertyToId("_DistortAmp")),
      _disFreqId(Material::PropertyToId("_DistortFreq")),
      _disSpdId(Material::PropertyToId("_DistortSpeed")),
      _blurId(Material::PropertyToId("_Blur")),
      _vigId(Material::PropertyToId("_Vignette")),
      _grainId(Material::PropertyToId("_Grain")) {}

// A clone keeps the settings; the material and the running effect are its own.
DrunkVisionEffect::DrunkVisionEffect(const DrunkVisionEffect& o)
    : PostProcessEffect(o),
      _signalBus(o._signalBus),
      _drunkShader(o._drunkShader),
      _ghostOffsetPixels(o._ghostOffsetPixels),
      _ghostOpacity(o._ghostOpacity),
      _chromaticPixels(o._chromaticPixels),
      _distortAmp(o._distortAmp),
      _distortFreq(o._distortFreq),
      _distortSpeed(o._distortSpeed),
      _blur(o._blur),
      _vignette(o._vignette),
      _grain(o._grain),
      _effectDuration(o._effectDuration),
      _fadeDuration(o._fadeDuration),
      _mainTexId(o._mainTexId),
      _ghOffId(o._ghOffId),
      _ghOpId(o._ghOpId),
      _chPixId(o._chPixId),
      _disAmpId(o._disAmpId),
      _disFreqId(o._disFreqId),
      _disSpdId(o._disSpdId),
      _blurId(o._blurId),
      _vigId(o._vigId),
      _grainId(o._grainId) {}

void DrunkVisionEffect::Awake() { _signalObservable = Cast<ISignalObservable>(_signalBus); }

void DrunkVisionEffect::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&DrunkVisionEffect::OnDrunk>(this));
  _signalObservable->Subscribe(BindSignal<&DrunkVisionEffect::OnLevelRefresh>(this));
}

void DrunkVisionEffect::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&DrunkVisionEffect::OnDrunk>(this));
  _signalObservable->Unsubscribe(BindSignal<&DrunkVisionEffect::OnLevelRefresh>(this));
}

void DrunkVisionEffect::OnDrunk(PoisonVialSignal) {
  if (!_drunkShader) _drunkShader = world().render().FindShader(drunk_vision::kShaderName);
  // Built on the first vial and kept for later ones. If no shader is found the material stays
  // empty, the sequence still runs, and the picture is drawn unchanged.
  if (!_mat && _drunkShader) {
    _mat = std::make_unique<Material>(_drunkShader);
    _mat->name = "Drunk Double Vision";
  }
  _isDrunk = true;
  DrunkVisionEffect* self = this;
  TweenManager& tweens = world().tweens();
  // The member pointer selects which value a tween reads and writes, so one helper serves all
  // three, fading in and out over the same time.
  auto tween = [&](float DrunkVisionEffect::*value, float to) {
    return tweens.To([self, value] { return self->*value; }, [self, value](float v) { self->*value = v; }, to, _fadeDuration)
        .SetTarget(this);
  };
  // A second vial runs a second effect beside the first; both write the same values.
  std::erase_if(_sequence, [](const SequenceHandle& s) { return !s.IsActive(); });
  SequenceHandle s = tweens.Sequence().SetTarget(this);
  // Join runs a tween alongside the one just appended, so each fade moves the three values
  // together, with the hold between them. From fixes the start: vignette goes from 1.5 to
  // _vignette and back to 1.5, the other two from 0 and back.
  s.Append(tween(&DrunkVisionEffect::_disAmpVal, _distortAmp).From(0.0f))
      .Join(tween(&DrunkVisionEffect::_blurVal, _blur).From(0.0f))
      .Join(tween(&DrunkVisionEffect::_vigVal, _vignette).From(1.5f))
      .AppendInterval(_effectDuration)
      .Append(tween(&DrunkVisionEffect::_disAmpVal, 0))
      .Join(tween(&DrunkVisionEffect::_blurVal, 0))
      .Join(tween(&DrunkVisionEffect::_vigVal, 1.5f))
      .AppendCallback([self] { self->_isDrunk = false; });
  _sequence.push_back(s);
}

void DrunkVisionEffect::OnLevelRefresh(LevelRefreshSignal) {
  // The list is moved out first, so a callback fired by Complete cannot change the vector being
  // walked.
  std::vector<SequenceHandle> running = std::move(_sequence);
  _sequence.clear();
  for (const SequenceHandle& s : running) s.Complete(true);
  _isDrunk = false;
  // Written outright, so the rest state does not depend on a sequence having been running.
  _disAmpVal = 0;
  _blurVal = 0;
  _vigVal = 1.5f;
}

void DrunkVisionEffect::OnRenderImage(const RenderTexture& source, RenderTexture& destination) {
  // The destination has to be filled even when the effect is off, hence the plain copy.
  if (!_mat || !_isDrunk) {
    Blit(source, destination);
    return;
  }
  _mat->SetTexture(_mainTexId, const_cast<RenderTexture*>(&source));
  _mat->SetFloat(_ghOffId, _ghostOffsetPixels);
  _mat->SetFloat(_ghOpId, _ghostOpacity);
  _mat->SetFloat(_chPixId, _chromaticPixels);
  // Distortion amplitude, blur and vignette come from the animated values, not from the settings,
  // which are only the levels they fade to.
  _mat->SetFloat(_disAmpId, _disAmpVal);
  _mat->SetFloat(_disFreqId, _distortFreq);
  _mat->SetFloat(_disSpdId, _distortSpeed);
  _mat->SetFloat(_blurId, _blurVal);
  _mat->SetFloat(_vigId, _vigVal);
  _mat->SetFloat(_grainId, _grain);
  Blit(source, destination, _mat.get());
}

}  // namespace gobble
