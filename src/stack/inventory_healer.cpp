/*
 * Swaps bad-tasting stack items for good ones once a rewarded signal calls back. Heal lists the
 * trash and builds every replacement, then starts one Exchange routine per item, and these run
 * side by side through timed Phase steps. Objects in flight are tracked in _tempObjs, so that a
 * level refresh can stop the routines and destroy what they spawned; Release takes an object off
 * that list when it is handed over or destroyed. The caller's container hears Start, and Complete
 * when the work ends or is given up.
 */
#include "stack/inventory_healer.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/render/particle_system.h"
#include "stack/pickup.h"

namespace gobble {

void InventoryHealer::Awake() {
  _pickups = Cast<IReadable<PickupListView>>(_inventory)->Value();
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _pickupsInventory = Cast<IListModifiable<Pickup*>>(_inventory);
}

void InventoryHealer::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&InventoryHealer::Purify>(this));
  _signalObservable->Subscribe(BindSignal<&InventoryHealer::OnLevelRefresh>(this));
}

void InventoryHealer::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&InventoryHealer::Purify>(this));
  _signalObservable->Unsubscribe(BindSignal<&InventoryHealer::OnLevelRefresh>(this));
}

void InventoryHealer::RemapReferences(const CloneMap& map) { _burger = map.Map(_burger); }

void InventoryHealer::Purify(PurifierSignal signal) {
  // The callback may run much later: the healer is held weakly, while the shared container is kept
  // alive until then.
  Ref<InventoryHealer> self(this);
  std::shared_ptr<Container> container = signal.EventContainer;
  _signalFireable->Fire(RewardedSignal(kPlacement, [self, container] {
    if (InventoryHealer* healer = self.Get()) healer->Heal(container);
  }));
}

void InventoryHealer::Heal(std::shared_ptr<Container> container) {
  // A caller without a container gets an empty one, so the calls below need no null check.
  if (!container) container = std::make_shared<Container>();
  container->Invoke(PurificationState::Start);

  // Indices are enough because each swap puts its replacement back at the slot it emptied.
  std::vector<int> trash;
  for (int i = 0; i < _pickups.Count(); ++i)
    if (Pickup* p = _pickups[i]; p && p->Taste() == Taste::Terrible) trash.push_back(i);
  _signalFireable->Fire(SoundSignal(SFx::Heal));
  if (trash.empty()) {
    container->Invoke(PurificationState::Complete);
    return;
  }

  // Every replacement is made before any swap starts, so a bad template stops the whole
  // purification instead of leaving the level halted halfway.
  World& w = world();
  std::vector<Pickup*> fresh;
  bool ok = !_goodItems.empty();
  if (!ok) Log::Error("InventoryHealer: no good items to purify with", this);
  for (size_t k = 0; ok && k < trash.size(); ++k) {
    const std::string& path = _goodItems[static_cast<size_t>(w.random().Range(0, static_cast<int>(_goodItems.size())))];
    if (!w.templates().Has(path)) {
      Log::Error("InventoryHealer: no template \"" + path + "\"", this);
      ok = false;
      break;
    }
    GameObject* go = w.Instantiate(path, &transform());
    auto* pickup = go ? go->GetComponent<Pickup>() : nullptr;
    if (!pickup) {
      Log::Error("InventoryHealer: template \"" + path + "\" is not a pickup", this);
      if (go) w.Destroy(go);
      ok = false;
      break;
    }
    // Kept inactive and at zero scale until the pop-up step of its exchange.
    go->transform().SetLocalScale(Vec3::Zero());
    go->SetActive(false);
    pickup->Init();
    fresh.push_back(pickup);
  }
  if (!ok) {
    // Replacements already built are destroyed, and Complete is still announced so that a waiting
    // listener is not left hanging.
    for (Pickup* p : fresh) w.Destroy(&p->gameObject());
    container->Invoke(PurificationState::Complete);
    return;
  }

  // The vortex is only decoration: without its template the swaps go ahead.
  const bool withVortex = w.templates().Has(kVortexPath);
  if (!withVortex) Log::Error(std::string("InventoryHealer: no template \"") + kVortexPath + "\"", this);
  for (size_t k = 0; k < trash.size(); ++k) {
    bool last = k + 1 == trash.size();
    // Only the last routine carries the container, so Complete is announced once and not once per
    // item. All the routines use the same phase durations.
    StartRoutine(Exchange(withVortex, Ref<Pickup>(fresh[k]), trash[k], last ? container : nullptr));
  }
}

// Parameters are taken by value because the routine outlives the call that starts it. Objects are
// held weakly, since any of them may be destroyed between frames, and are checked again after each
// wait.
Routine InventoryHealer::Exchange(bool withVortex, Ref<Pickup> newItem, int index, std::shared_ptr<Container> completion) {
  World& w = world();
  // 1. Set-up.
  Ref<GameObject> effect(withVortex ? w.Instantiate(kVortexPath) : nullptr);
  Ref<Pickup> trash(index < _pickups.Count() ? _pickups[index] : nullptr);
  if (!trash || !newItem) {
    if (GameObject* e = effect.Get()) w.Destroy(e);
    if (Pickup* n = newItem.Get()) {
      // Released before it is destroyed, so the temporary list does not keep an entry for it.
      Release(&n->gameObject());
      w.Destroy(&n->gameObject());
    }
    if (completion) completion->Invoke(PurificationState::Complete);
    co_return;
  }
  Transform& trashTransform = trash->transform();
  // The copy does the visible moving while the original stays listed but hidden, holding its slot
  // and its place in the moving stack.
  Ref<GameObject> copy(w.Instantiate(trash->gameObject(), trashTransform.position(), Quat::Identity()));
  // Moves out towards the opposite side: with the burger at x = 2 and a distance of 1.5, the copy
  // ends near x = 0.5. At x = 0 or below, or without a burger, it moves towards positive x.
  const float direction = _burger && _burger->transform().position().x > 0 ? -_moveDistance : _moveDistance;
  trash->gameObject().SetActive(false);
  // From here until each is released, a level refresh destroys these objects.
  _tempObjs.emplace_back(copy.Get());
  _tempObjs.emplace_back(&newItem->gameObject());
  if (effect) _tempObjs.push_back(effect);
  if (auto* p = copy->GetComponent<Pickup>()) p->Init();
  auto follow = [effect](Vec3 at) {
    if (GameObject* e = effect.Get()) e->transform().SetPosition(at);
  };

  // 2. Move out, beside the (hidden) trash item as it moves with the stack.
  co_await Phase(
      [trash, copy, direction, follow](float t) {
        if (!trash || !copy) return;
        // Read every frame, because the stack may move during the phase.
        Vec3 p = trash->transform().position();
        Vec3 at{p.x + t * direction, p.y, p.z};
        copy->transform().SetPosition(at);
        follow(at);
      },
      _moveOutDuration);

  // 3. Pop down into the vortex.
  if (GameObject* e = effect.Get())
    if (auto* fx = e->GetComponentInChildren<ParticleSystem>(true)) fx->Play();
  // Taken once before shrinking; reading the scale inside the phase would compound the reduction.
  const Vec3 copyScale = copy ? copy->transform().localScale() : Vec3::Zero();
  co_await Phase(
      [copy, copyScale, follow](float t) {
        if (!copy) return;
        copy->transform().SetLocalScale(Lerp(copyScale, Vec3::Zero(), t));
        follow(copy->transform().position());
      },
      _popDownDuration);

  // 4. Pop up: the good food appears where the copy vanished.
  if (!newItem) {
    if (completion) completion->Invoke(PurificationState::Complete);
    co_return;
  }
  if (GameObject* c = copy.Get()) {
    // Placed before activation, so the new item does not appear elsewhere first.
    newItem->transform().SetPosition(c->transform().position());
    Release(c);
    w.Destroy(c);
  }
  newItem->gameObject().SetActive(true);
  co_await Phase(
      [newItem, follow](float t) {
        if (!newItem) return;
        newItem->transform().SetLocalScale(Vec3{t, t, t});
        follow(newItem->transform().position());
      },
      _popUpDuration);

  // 5. Move in to the trash item's place; the vortex is let go and fades by itself.
  if (GameObject* e = effect.Get()) {
    if (auto* fx = e->GetComponentInChildren<ParticleSystem>(true)) fx->Stop(true, ParticleStopBehavior::StopEmitting);
    // Released without being destroyed, so a later level refresh leaves the fading vortex alone.
    Release(e);
  }
  if (!newItem) {
    if (completion) completion->Invoke(PurificationState::Complete);
    co_return;
  }
  // The start point is fixed, but the end point is read each frame so the item lands on the slot
  // even if the stack has moved.
  const Vec3 from = newItem->transform().position();
  co_await Phase(
      [newItem, trash, from, follow](float t) {
        if (!newItem || !trash) return;
        Vec3 at = Lerp(from, trash->transform().position(), t);
        newItem->transform().SetPosition(at);
        follow(at);
      },
      _moveInDuration);

  // 6. Swap, at the trash item's own index (the list keeps its length through every swap).
  if (!newItem) {
    if (completion) completion->Invoke(PurificationState::Complete);
    co_return;
  }
  // Looked up again because the list may have changed during the animation. If the trash is gone,
  // the starting index is used, capped at Count(), the highest index Insert accepts: index 6 in a
  // list of 4 becomes 4.
  int at = trash ? _pickups.IndexOf(trash.Get()) : -1;
  if (at < 0) at = index < _pickups.Count() ? index : _pickups.Count();
  if (Pickup* old = trash.Get()) {
    // Taken off the list before destruction, so removal listeners still receive a live item.
    _pickupsInventory->Remove(old);
    w.Destroy(&old->gameObject());
  }
  _pickupsInventory->Insert(at, newItem.Get());
  // The stack now holds the item, so a level refresh must no longer destroy it as a temporary.
  Release(&newItem->gameObject());
  if (completion) completion->Invoke(PurificationState::Complete);
}

Routine InventoryHealer::Phase(std::function<void(float)> action, float duration) {
  float elapsed = 0;
  // With a duration of 0.2 and frames of 0.08, t runs 0, 0.4, 0.8 and then 1. A duration of zero
  // or less skips the loop and calls the action once with 1.
  while (elapsed < duration) {
    action(elapsed / duration);
    elapsed += world().time().deltaTime;
    co_await NextFrame{};
  }
  action(1.0f);
}

// Erases the first match and returns at once, as the iterator is invalid after the erase. An
// object that is not listed is ignored.
void InventoryHealer::Release(const GameObject* object) {
  for (auto it = _tempObjs.begin(); it != _tempObjs.end(); ++it) {
    if (it->Get() == object) {
      _tempObjs.erase(it);
      return;
    }
  }
}

void InventoryHealer::OnLevelRefresh(LevelRefreshSignal) {
  // Routines stop first, so none resumes to work on the objects destroyed below. A swap stopped
  // here does not announce Complete.
  StopAllRoutines();
  for (const Ref<GameObject>& o : _tempObjs)
    if (GameObject* g = o.Get()) world().Destroy(g);
  _tempObjs.clear();
}

}  // namespace gobble
