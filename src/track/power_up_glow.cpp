/*
 * Fades a sprite to zero opacity when the power-up announces its use, then hides its own object
 * and reports back through the callback it was handed. Awake finds the bus and the power-up, and
 * OnEnable and OnDisable pair the subscriptions to both. A level refresh kills the running fade.
 */
#include "track/power_up_glow.h"

#include "core/signal_binding.h"
#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "platform/render/renderers.h"

namespace gobble {

void PowerUpGlow::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _powerUp = Cast<IPowerUp>(_powerUpManager);
}

void PowerUpGlow::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&PowerUpGlow::OnLevelRefresh>(this));
  if (_powerUp) _powerUp->OnPowerUp().Subscribe(Delegate<void(PowerUpCallback)>::Bind<&PowerUpGlow::Fade>(this));
}

void PowerUpGlow::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&PowerUpGlow::OnLevelRefresh>(this));
  if (_powerUp) _powerUp->OnPowerUp().Unsubscribe(Delegate<void(PowerUpCallback)>::Bind<&PowerUpGlow::Fade>(this));
}

void PowerUpGlow::Fade(PowerUpCallback callback) {
  // Without a sprite the callback is dropped uncalled, so a caller cannot count on hearing back.
  if (!_glow) return;
  SpriteRenderer* glow = _glow;
  Ref<GameObject> self(&gameObject());
  _tween = world()
               .tweens()
               .To([glow] { return glow->opacity(); }, [glow](float a) { glow->SetOpacity(a); }, 0.0f, _duration)
               .SetTarget(glow)
               .OnComplete([self, callback = std::move(callback)] {
                 // Hidden before the callback runs, because the callback may destroy objects, as
                 // PoisonVial's does. If this object is already gone, the callback still runs.
                 if (GameObject* go = self.Get()) go->SetActive(false);
                 if (callback) callback();
               });
}

void PowerUpGlow::OnLevelRefresh(LevelRefreshSignal) { _tween.Kill(); }

void PowerUpGlow::RemapReferences(const CloneMap& map) {
  _powerUpManager = map.Map(_powerUpManager);
  _glow = map.Map(_glow);
}

}  // namespace gobble
