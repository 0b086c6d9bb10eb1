#include "minigames/minigame_actions.h"

#include "ads/ad_placements.h"
#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "screens/remote_settings_access.h"

namespace gobble {

void MinigameActions::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
  _panelReset = Cast<IReadable<MinigameAction>>(_uiHandler);
  _cannon = Cast<IMinigameActionInjectable>(_minigameCannon);
  _catch = Cast<IMinigameActionInjectable>(_minigameCatch);
  _mukbang = Cast<IMinigameActionInjectable>(_minigameMukbang);
  _stack = Cast<IMinigameActionInjectable>(_minigameStack);
  _availability = Cast<IMinigameAvailability>(_minigameHandler);
}

void MinigameActions::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&MinigameActions::OnFinishLine>(this));
  _signalObservable->Subscribe(BindSignal<&MinigameActions::OnLevelRefresh>(this));
}

void MinigameActions::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&MinigameActions::OnFinishLine>(this));
  _signalObservable->Unsubscribe(BindSignal<&MinigameActions::OnLevelRefresh>(this));
}

namespace {
// The card data outlives the scene: its calls must not reach a destroyed selection.
template <void (MinigameActions::*Method)()>
MinigameAction Call(MinigameActions* self) {
  Ref<MinigameActions> ref(self);
  return [ref] {
    if (MinigameActions* s = ref.Get()) (s->*Method)();
  };
}
void Inject(IMinigameActionInjectable* data, MinigameAction internal, MinigameAction external) {
  if (!data) return;
  data->SetInternalCall(std::move(internal));
  data->SetExternalCall(std::move(external));
}
}  // namespace

void MinigameActions::Start() {
  Inject(_cannon, Call<&MinigameActions::Cannon>(this), Call<&MinigameActions::Cannon>(this));
  Inject(_catch, Call<&MinigameActions::CatchTheFood_Internal>(this), Call<&MinigameActions::CatchTheFood_External>(this));
  Inject(_mukbang, Call<&MinigameActions::Mukbang_Internal>(this), Call<&MinigameActions::Mukbang_External>(this));
  Inject(_stack, Call<&MinigameActions::BurgerStack_Internal>(this), Call<&MinigameActions::BurgerStack_External>(this));
}

void MinigameActions::OnFinishLine(FinishLineSignal) {
  _signalFireable->Fire(LevelMilestoneSignal(1, nullptr));
  IRemoteSettings* settings = RemoteSettingsInstance::Instance;
  float level = static_cast<float>(_getLevelNumber->Value());
  if (settings && settings->EndingMinigames() && _firstShowOnLevel <= level) {
    _signalFireable->Fire(MinigameSignal());
    return;
  }
  // No choice to offer: the cannon is the level's end.
  MinigameActions* self = this;
  Invoke("Cannon", kCannonDelay, [self] { self->Cannon(); });
}

void MinigameActions::OnLevelRefresh(LevelRefreshSignal) {
  _signalFireable->Fire(CamVisibilitySignal(_endingLayer, false));
}

void MinigameActions::MiniGameBG() {
  if (_panelReset) {
    MinigameAction reset = _panelReset->Value();
    if (reset) reset();
  }
  _signalFireable->Fire(CamVisibilitySignal(_endingLayer, true));
}

void MinigameActions::Cannon() { _signalFireable->Fire(MinigameCannonSignal()); }

// A minigame this build can't put up yet is played as the cannon, with no ad to pay for it.

void MinigameActions::CatchTheFood_Internal() {
  if (!IsAvailable(MinigameKind::CatchTheFood)) return Cannon();
  MiniGameBG();
  _signalFireable->Fire(MinigameCatchSignal());
}

void MinigameActions::Mukbang_Internal() {
  if (!IsAvailable(MinigameKind::Mukbang)) return Cannon();
  MiniGameBG();
  _signalFireable->Fire(MinigameMukbangSignal());
}

void MinigameActions::BurgerStack_Internal() {
  if (!IsAvailable(MinigameKind::BurgerStack)) return Cannon();
  _signalFireable->Fire(MinigameStackSignal());
}

void MinigameActions::CatchTheFood_External() {
  if (!IsAvailable(MinigameKind::CatchTheFood)) return Cannon();
  _signalFireable->Fire(RewardedSignal(placements::kMiniGameCatchFood, Call<&MinigameActions::CatchTheFood_Internal>(this)));
}

void MinigameActions::Mukbang_External() {
  if (!IsAvailable(MinigameKind::Mukbang)) return Cannon();
  _signalFireable->Fire(RewardedSignal(placements::kMiniGameMukbang, Call<&MinigameActions::Mukbang_Internal>(this)));
}

void MinigameActions::BurgerStack_External() {
  if (!IsAvailable(MinigameKind::BurgerStack)) return Cannon();
  _signalFireable->Fire(RewardedSignal(placements::kMiniGameMukbang, Call<&MinigameActions::BurgerStack_Internal>(this)));
}

// ---- MinigameHandler ----

void MinigameHandler::Awake() { _signalObservable = Cast<ISignalObservable>(_signalBus); }

void MinigameHandler::OnEnable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Subscribe(BindSignal<&MinigameHandler::OnLevelRefresh>(this));
  b->Subscribe(BindSignal<&MinigameHandler::OnCannon>(this));
  b->Subscribe(BindSignal<&MinigameHandler::OnCatch>(this));
  b->Subscribe(BindSignal<&MinigameHandler::OnMukbang>(this));
  b->Subscribe(BindSignal<&MinigameHandler::OnStack>(this));
}

void MinigameHandler::OnDisable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Unsubscribe(BindSignal<&MinigameHandler::OnLevelRefresh>(this));
  b->Unsubscribe(BindSignal<&MinigameHandler::OnCannon>(this));
  b->Unsubscribe(BindSignal<&MinigameHandler::OnCatch>(this));
  b->Unsubscribe(BindSignal<&MinigameHandler::OnMukbang>(this));
  b->Unsubscribe(BindSignal<&MinigameHandler::OnStack>(this));
}

void MinigameHandler::Update() {
  if (_cannonAheadWait < 0 || --_cannonAheadWait > 0) return;
  _cannonAheadWait = -1;
  BuildCannonAhead();
}

void MinigameHandler::BuildCannonAhead() {
  const std::string path = "Minigames/" + _cannonShootName;
  if (_cannonAhead || _cannonShootName.empty() || !world().templates().Has(path)) return;
  _cannonAhead = world().Prebuild(path);
}

void MinigameHandler::OnDestroy() { world().DiscardPrebuilt(_cannonAhead); }

void MinigameHandler::RemapReferences(const CloneMap& map) {
  _dummyCannon = map.Map(_dummyCannon);
  _diningTable = map.Map(_diningTable);
}

void MinigameHandler::OnCannon(MinigameCannonSignal) {
  if (_dummyCannon) _dummyCannon->SetActive(false);
  Create(_cannonShootName);
}

void MinigameHandler::OnStack(MinigameStackSignal) {
  if (_dummyCannon) _dummyCannon->SetActive(false);
  if (_diningTable) _diningTable->SetActive(false);
  Create(_burgerStackName);
}

bool MinigameHandler::IsAvailable(MinigameKind kind) const {
  const std::string* name = nullptr;
  switch (kind) {
    case MinigameKind::Cannon: name = &_cannonShootName; break;
    case MinigameKind::CatchTheFood: name = &_catchFoodName; break;
    case MinigameKind::Mukbang: name = &_mukbangName; break;
    case MinigameKind::BurgerStack: name = &_burgerStackName; break;
  }
  return name && !name->empty() && world().templates().Has("Minigames/" + *name);
}

void MinigameHandler::Create(const std::string& name) {
  if (_cannonAhead && name == _cannonShootName)
    _spawnedObject = world().AdoptPrebuilt(_cannonAhead, &transform());
  else
    _spawnedObject = world().Instantiate("Minigames/" + name, &transform());
  _cannonAheadWait = kCannonAheadDelay;
}

void MinigameHandler::OnLevelRefresh(LevelRefreshSignal) {
  if (_dummyCannon) _dummyCannon->SetActive(true);
  if (_diningTable) _diningTable->SetActive(true);
  if (GameObject* spawned = _spawnedObject.Get()) world().Destroy(spawned);
  _spawnedObject.Reset();
}

}  // namespace gobble
