/*
 * Runs the frame in a fixed order and carries scene objects from creation through their hooks to
 * their freeing. A new component wakes and is enabled at once, or when the batch that holds it
 * closes. Destroy queues its target; ProcessDestroyed then runs the hooks and unlinks it, and
 * during a frame the memory moves to a graveyard that later steps empty in shares. Hierarchies
 * built ahead only record their components, which register on adoption. Hooks may add components
 * or leave null holes in the list while it is being walked, so it is compacted once, at the end of
 * a step.
 */
#include "platform/engine/world.h"

#include <algorithm>
#include <stdexcept>

#include "platform/audio/audio_system.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/event_system.h"

namespace gobble {

World::World(uint64_t seed)
    : random_(seed),
      tweens_(std::make_unique<TweenManager>(*this)),
      routines_(std::make_unique<RoutineScheduler>(*this)),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      input_(std::make_unique<Input>(*this)),
      eventSystem_(std::make_unique<EventSystem>(*this)),
      render_(std::make_unique<RenderSystem>(*this)),
      audio_(std::make_unique<AudioSystem>(*this)),
      device_(std::make_unique<Device>(*this)),
      scenes_(*this) {
  graveyard_.reserve(256);  // a pickup destroyed on a running frame doesn't grow it
}

World::~World() {
  // Tear down scene objects with their hooks, so components can release what they hold.
  batches_.clear();
  // With a batch open Destroy would only queue, so the depth is forced to zero first.
  batchDepth_ = 0;
  // Roots() returns a copy, so roots can leave their scene's list during this loop.
  for (GameObject* r : Roots()) Destroy(r);
  ProcessDestroyed();
  // Stocked hierarchies belong to no scene, so the roots above don't include them.
  for (auto& [path, built] : stock_) DiscardPrebuilt(built);
  FreeDestroyed(graveyard_.size());
  objects_.clear();
  assets_.clear();
}

PrefsStore& World::prefs() const {
  if (!prefs_) throw std::logic_error("the world has no preference store");
  return *prefs_;
}

// ---------------------------------------------------------------------------------------
// Frame

void World::Step(float unscaledDeltaTime) {
  // What earlier frames destroyed: a share of it, before this frame destroys more.
  FreeDestroyed(std::max(kFreedPerFrame, ObjectsAwaitingFree() / 4));
  // While this is set, Destroy leaves its target queued and removed subtrees go to the graveyard
  // instead of being freed on the spot.
  inFrame_ = true;
  // A long stall counts as at most maximumDeltaTime and a negative delta as 0, so unscaledTime can
  // fall behind the real clock.
  float real = std::clamp(unscaledDeltaTime, 0.0f, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = real;
  time_.deltaTime = real * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += real;
  ++time_.frameCount;

  {
    // The lock covers just the swap. The work runs after it is released, so a task may call Post
    // without deadlocking; what it posts runs in the next step.
    std::lock_guard<std::mutex> lock(postMutex_);
    running_.swap(posted_);
  }
  for (auto& work : running_) GuardedCall(nullptr, "posted work", work);
  running_.clear();  // keeps its buffer: no allocation per frame

  input_->BeginFrame();
  eventSystem_->Process();
  RunFixedSteps();
  RunStarts();
  RunUpdates();
  timers_.Run(time_.time);
  tweens_->Step(time_.deltaTime, time_.unscaledDeltaTime);
  routines_->Step();
  RunLateUpdates();
  ProcessDestroyed();
  scenes_.EndOfFrame();
  // A second pass, because anything EndOfFrame destroyed was only queued: inFrame_ is still set.
  ProcessDestroyed();
  // Comes after both passes so that the holes they leave are closed together.
  CompactComponents();
  inFrame_ = false;
}

void World::RunFixedSteps() {
  if (time_.fixedDeltaTime <= 0) return;
  // The remainder carries over: with a fixed step of 0.02, a frame of 0.05 runs two steps and
  // leaves about 0.01 for the next frame.
  fixedAccumulator_ += time_.deltaTime;
  // A little slack so that a frame of exactly one fixed step always runs it.
  const double eps = 1e-6;
  int guard = 0;
  // At most eight steps run per frame, so slow steps can't feed on themselves without end. Time
  // not yet consumed stays in the accumulator for later frames.
  while (fixedAccumulator_ + eps >= time_.fixedDeltaTime && guard++ < 8) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    // The count is taken once per step: a component added by a FixedUpdate hook waits for the next
    // step, and indexing stays valid if the vector reallocates.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (c && c->enableHookDone_ && !c->destroyed_) GuardedCall(c, "FixedUpdate", [c] { c->FixedUpdate(); });
    }
    physics_->Step(time_.fixedDeltaTime);
  }
  // The slack can let a step run slightly early and push the accumulator below zero; that tiny
  // debt is dropped.
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

void World::RunStarts() {
  // Starting may enable more components; they start in this pass too.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].Get();
    // A component that was disabled and enabled again before its first frame is queued twice; the
    // started_ test skips the second entry.
    if (!c || c->started_ || !c->enableHookDone_ || c->destroyed_) continue;
    // Set before the hook, so a component that disables and re-enables itself inside Start isn't
    // queued again by RunEnable.
    c->started_ = true;
    GuardedCall(c, "Start", [c] { c->Start(); });
  }
  // Keep the ones that were disabled before their first frame.
  std::erase_if(pendingStart_, [](const Ref<Component>& r) {
    Component* c = r.Get();
    return !c || c->started_ || c->destroyed_;
  });
}

void World::RunUpdates() {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    // Needs started_ as well, so a component enabled after RunStarts gets its first Update in the
    // next frame at the earliest, after its Start.
    if (c && c->enableHookDone_ && c->started_ && !c->destroyed_) GuardedCall(c, "Update", [c] { c->Update(); });
  }
}

void World::RunLateUpdates() {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->enableHookDone_ && c->started_ && !c->destroyed_) GuardedCall(c, "LateUpdate", [c] { c->LateUpdate(); });
  }
}

void World::CompactComponents() {
  if (!componentsDirty_) return;
  // Erasing keeps the remaining order, and with it the order of updates. The slots must then be
  // renumbered, since ForgetComponent finds a component by worldSlot_.
  std::erase(components_, nullptr);
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->worldSlot_ = i;
  componentsDirty_ = false;
}

// A component knows its place in the frame's list: a destroyed level's thousand components
// leave it without a search each through the whole list.
void World::ForgetComponent(Component* c) {
  const size_t slot = c->worldSlot_;
  // Leaves a hole rather than erasing, because a frame loop may be partway through the list and an
  // erase would make it skip a component. The comparison protects another component's entry if
  // this slot number is no longer valid.
  if (slot < components_.size() && components_[slot] == c) components_[slot] = nullptr;
}

size_t World::ComponentCount() const {
  return static_cast<size_t>(std::count_if(components_.begin(), components_.end(), [](Component* c) { return c != nullptr; }));
}

void World::Post(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(postMutex_);
  posted_.push_back(std::move(work));
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void World::RegisterComponent(Component* c) {
  // While building ahead the component is only recorded: no creation number, no slot and no hooks.
  // Adoption calls this method again with prebuilding_ cleared, or with the enclosing scene's
  // record in its place.
  if (prebuilding_) {
    prebuilding_->components_.push_back(c);
    return;
  }
  c->creationOrder_ = nextCreationOrder_++;
  c->worldSlot_ = components_.size();
  components_.push_back(c);
  if (batchDepth_ > 0) {
    // The innermost open batch takes the component, and its hooks wait for the matching EndBatch.
    batches_[batchDepth_ - 1].push_back(c);
    return;
  }
  // While this counter is above zero, a Destroy called from a hook only queues, so it can't free c
  // between Awake and the checks for OnEnable.
  ++runningBatchHooks_;
  RunAwake(c);
  if (!c->destroyed_ && c->enabledSelf_ && c->gameObject().activeInHierarchy()) RunEnable(c);
  --runningBatchHooks_;
  if (!inFrame_ && batchDepth_ == 0 && runningBatchHooks_ == 0) ProcessDestroyed();
}

void World::RunAwake(Component* c) {
  if (c->awoken_) return;
  // Set before the hook, so Awake can't be entered twice and a RunEnable reached from inside Awake
  // passes its awoken_ test.
  c->awoken_ = true;
  GuardedCall(c, "Awake", [c] { c->Awake(); });
}

void World::RunEnable(Component* c) {
  // Doesn't test whether the game object is active in the hierarchy; RegisterComponent and
  // EndBatch do that before they call.
  if (c->enableHookDone_ || !c->awoken_ || c->destroyed_ || !c->enabledSelf_) return;
  c->enableHookDone_ = true;
  if (!c->started_) pendingStart_.emplace_back(c);
  GuardedCall(c, "OnEnable", [c] { c->OnEnable(); });
}

void World::RunDisable(Component* c) {
  if (!c->enableHookDone_) return;
  // Cleared before the hook: a nested RunDisable returns at once, and the frame loops stop calling
  // this component.
  c->enableHookDone_ = false;
  routines_->StopAllOwnedBy(c);
  GuardedCall(c, "OnDisable", [c] { c->OnDisable(); });
}

void World::BeginBatch() {
  // A scene built ahead records where each batch opens, as the number of components so far, so
  // that AdoptPrebuiltScene can replay the same grouping.
  if (prebuilding_ && prebuilding_->scene_) prebuilding_->batchMarks_.emplace_back(prebuilding_->components_.size(), true);
  // Lists are kept per depth and reused, so a batch allocates only when nesting goes deeper than
  // before or a list outgrows its room.
  if (batchDepth_ == batches_.size()) batches_.emplace_back();
  batches_[batchDepth_++].clear();
}

void World::EndBatch() {
  if (batchDepth_ == 0) return;
  if (prebuilding_ && prebuilding_->scene_) prebuilding_->batchMarks_.emplace_back(prebuilding_->components_.size(), false);
  // The depth drops before any hook runs. A component made by a hook of the outermost batch
  // therefore gets its own hooks at once, and a batch opened by a hook may reuse this very list,
  // which is why its content is copied out first.
  std::vector<Component*>& batch = batches_[--batchDepth_];
  // Held through unique_ptr, so that refs stays valid when a hook closes a nested batch and this
  // vector grows.
  if (batchHookDepth_ == batchHookLists_.size()) batchHookLists_.push_back(std::make_unique<std::vector<Ref<Component>>>());
  std::vector<Ref<Component>>& refs = *batchHookLists_[batchHookDepth_++];
  // Ref entries rather than raw pointers, since a hook may cause a later component in the list to
  // disappear before its turn.
  refs.assign(batch.begin(), batch.end());
  batch.clear();
  ++runningBatchHooks_;
  for (auto& r : refs) {
    Component* c = r.Get();
    if (!c || c->destroyed_) continue;
    RunAwake(c);
    if (!c->destroyed_ && c->enabledSelf_ && c->gameObject().activeInHierarchy()) RunEnable(c);
  }
  --runningBatchHooks_;
  refs.clear();
  --batchHookDepth_;
  // Outside a frame, destruction requested by these hooks takes effect now that they are done.
  if (!inFrame_ && batchDepth_ == 0 && runningBatchHooks_ == 0) ProcessDestroyed();
}

// ---------------------------------------------------------------------------------------
// Objects

Scene* World::SceneForNewRoots() const { return buildingScene_ ? buildingScene_ : scenes_.activeScene(); }

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  auto go = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = go.get();
  // The object's place in objects_, kept current so that FreeSubtree can remove it without a
  // search.
  raw->worldIndex_ = objects_.size();
  objects_.push_back(std::move(go));
  if (parent) {
    // Linked directly instead of through SetParent: a new object has no old parent to leave and no
    // world pose to keep.
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
  } else {
    AddRoot(raw);
  }
  return raw;
}

void World::AddRoot(GameObject* go) {
  // Does nothing for an object that already has a scene. A template built ahead also stays out of
  // the scenes until AdoptPrebuilt places it.
  if (go->scene_ || (prebuilding_ && !prebuilding_->scene_)) return;
  Scene* s = SceneForNewRoots();
  if (!s) s = &scenes_.persistentScene();  // no scene yet: nothing would ever tear it down but the world
  go->scene_ = s;
  s->roots_.push_back(go);
}

void World::RemoveRoot(GameObject* go) {
  if (!go->scene_) return;
  auto& v = go->scene_->roots_;
  v.erase(std::remove(v.begin(), v.end(), go), v.end());
  go->scene_ = nullptr;
}

void World::DontDestroyOnLoad(GameObject* go) {
  // Scenes list roots only, so the whole tree that holds go moves to the persistent scene.
  Transform* root = go->transform().root();
  GameObject* r = &root->gameObject();
  if (r->scene_ == &scenes_.persistentScene()) return;
  RemoveRoot(r);
  r->scene_ = &scenes_.persistentScene();
  scenes_.persistentScene().roots_.push_back(r);
}

// A scene's step built ahead sees its own scene where a build at once sees the new active one.
Scene* World::VisibleScene() const {
  return prebuilding_ && prebuilding_->scene_ ? prebuilding_->scene_ : scenes_.activeScene();
}

std::vector<GameObject*> World::Roots() const {
  std::vector<GameObject*> out = const_cast<SceneManager&>(scenes_).persistentScene().roots();
  if (Scene* s = VisibleScene()) out.insert(out.end(), s->roots().begin(), s->roots().end());
  return out;
}

std::vector<Transform*>& World::BorrowChildList(const Transform& t) {
  // The lists are held by pointer, so one already lent out stays put when childLists_ grows. The
  // copy lets the borrower change the children of t during its loop.
  if (childListDepth_ == childLists_.size()) childLists_.push_back(std::make_unique<std::vector<Transform*>>());
  std::vector<Transform*>& list = *childLists_[childListDepth_++];
  list.assign(t.children().begin(), t.children().end());
  return list;
}

GameObject* World::Find(const std::string& objectName) const {
  // Depth first in hierarchy order; only active objects are entered, so activeSelf is enough.
  std::vector<const Transform*>& stack = findStack_;
  stack.clear();
  auto pushRoots = [&](const std::vector<GameObject*>& roots) {
    // Pushed in reverse because the stack pops from the back: roots A, B go on as B, A, and A is
    // searched first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(&(*it)->transform());
  };
  // The active scene's roots go on first so the persistent scene's are searched first.
  if (Scene* s = VisibleScene()) pushRoots(s->roots());
  pushRoots(const_cast<SceneManager&>(scenes_).persistentScene().roots());
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    const GameObject& g = t->gameObject();
    // Skipping an inactive object also skips its whole subtree, as its children are never pushed.
    if (!g.activeSelf()) continue;
    if (g.name == objectName) return const_cast<GameObject*>(&g);
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

Object* World::FindAsset(const std::string& assetName) const {
  for (auto& a : assets_)
    if (a->name == assetName) return a.get();
  return nullptr;
}

void World::Destroy(Object* object) {
  if (!object) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    // A repeated request is dropped here, so one object isn't queued twice.
    if (go->destroyRequested_) return;
    go->destroyRequested_ = true;
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (c->destroyRequested_) return;
    c->destroyRequested_ = true;
    // Cleared now, not just at removal, because the component may stay queued until late in the
    // frame.
    c->gameObject_->lookupCache_.clear();
  } else if (auto* t = dynamic_cast<Transform*>(object)) {
    // A transform can't go without its owner, so the request passes to the game object.
    Destroy(&t->gameObject());
    return;
  } else {
    return;  // shared assets live for the run
  }
  pendingDestroy_.emplace_back(object);
  // Outside a frame, with no batch open and no batch hooks running, the object is gone before
  // Destroy returns.
  if (!inFrame_ && batchDepth_ == 0 && runningBatchHooks_ == 0) ProcessDestroyed();
}

void World::FlushDestroyed() { ProcessDestroyed(); }

void World::ProcessDestroyed() {
  // Destroy hooks may destroy more; keep going until nothing is pending.
  if (processingDestroyed_) return;  // the running pass picks up what hooks add
  processingDestroyed_ = true;
  while (!pendingDestroy_.empty()) {
    // Swapping gives hooks an empty queue to add to, so the list being walked doesn't change; the
    // outer loop then takes what they added.
    destroying_.swap(pendingDestroy_);
    for (auto& r : destroying_) {
      Object* o = r.Get();
      // Nothing is left to do when the object has already gone, such as a child queued after its
      // parent.
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
    }
    destroying_.clear();
  }
  processingDestroyed_ = false;
}

namespace {
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* t : go->transform().children()) CollectSubtree(&t->gameObject(), out);
}
}  // namespace

void World::DestroyNow(GameObject* go) {
  // One scratch list per nesting depth, shared with DiscardPrebuilt. Release hands it back on an
  // exception too.
  if (destroyDepth_ == destroyScratch_.size()) destroyScratch_.push_back(std::make_unique<std::vector<GameObject*>>());
  std::vector<GameObject*>& subtree = *destroyScratch_[destroyDepth_++];
  struct Release {
    World& w;
    std::vector<GameObject*>& list;
    ~Release() {
      list.clear();
      --w.destroyDepth_;
    }
  } release{*this, subtree};
  CollectSubtree(go, subtree);
  // Marks the whole subtree, so a hook that calls Destroy on one of its game objects returns early
  // instead of queuing it again.
  for (GameObject* g : subtree) g->destroyRequested_ = true;
  // Disable hooks first, then destroy hooks, each in hierarchy order.
  for (GameObject* g : subtree)
    for (auto& c : g->components_)
      if (c && !c->destroyed_) RunDisable(c.get());
  for (GameObject* g : subtree)
    for (auto& c : g->components_)
      if (c && !c->destroyed_) {
        // Set before OnDestroy, so other passes skip the component while its hook runs.
        c->destroyed_ = true;
        // RunDisable stopped the routines before calling OnDisable, which may have started new
        // ones; those end here.
        routines_->StopAllOwnedBy(c.get());
        timers_.CancelAll(c.get());
        // OnDestroy pairs with Awake: a component that never woke, for example one whose batch
        // hasn't closed, gets neither.
        if (c->awoken_) GuardedCall(c.get(), "OnDestroy", [p = c.get()] { p->OnDestroy(); });
      }
  // Unlink and free.
  if (go->transform_.parent_)
    go->transform_.DetachFromParentList();
  else
    RemoveRoot(go);
  for (GameObject* g : subtree) {
    for (auto& c : g->components_) ForgetComponent(c.get());
    componentsDirty_ = true;
  }
  FreeSubtree(subtree, inFrame_);
}

void World::FreeSubtree(std::vector<GameObject*>& subtree, bool later) {
  // Free children before parents; swap-remove keeps the object list dense.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    g->transform_.children_.clear();
    g->transform_.parent_ = nullptr;
    size_t idx = g->worldIndex_;
    std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
    // Removing index 1 of four moves the object at 3 into place 1 and updates its worldIndex_.
    // Without that update, a later removal of the moved object would take out the wrong entry. The
    // last element needs no move.
    if (idx + 1 != objects_.size()) {
      objects_[idx] = std::move(objects_.back());
      objects_[idx]->worldIndex_ = idx;
    }
    objects_.pop_back();
    if (!later) {
      owned.reset();
      continue;
    }
    // The slots are given up now although the memory stays until FreeDestroyed, so the two don't
    // have to happen together.
    owned->ReleaseSlot();
    owned->transform_.ReleaseSlot();
    for (auto& c : owned->components_)
      if (c) c->ReleaseSlot();
    graveyard_.push_back(std::move(owned));
  }
}

void World::FreeDestroyed(size_t budget) {
  if (graveyardFreed_ == graveyard_.size()) return;
  // Frees from a cursor instead of erasing at the front: with 10 entries, 4 already freed and a
  // budget of 3, entries 4 to 6 go and the cursor stands at 7. The vector is cleared once the
  // cursor reaches its end.
  const size_t end = std::min(graveyard_.size(), graveyardFreed_ + budget);
  for (; graveyardFreed_ < end; ++graveyardFreed_) graveyard_[graveyardFreed_].reset();
  if (graveyardFreed_ == graveyard_.size()) {
    graveyard_.clear();  // keeps its room
    graveyardFreed_ = 0;
  }
}

void World::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  RunDisable(c);
  c->destroyed_ = true;
  routines_->StopAllOwnedBy(c);
  timers_.CancelAll(c);
  if (c->awoken_) GuardedCall(c, "OnDestroy", [c] { c->OnDestroy(); });
  ForgetComponent(c);
  componentsDirty_ = true;
  GameObject* owner = c->gameObject_;
  owner->lookupCache_.clear();
  auto& list = owner->components_;
  for (auto& p : list)
    if (p.get() == c) {
      // Frees the component at once, even during a frame; the graveyard takes whole game objects
      // only.
      p.reset();
      break;
    }
  std::erase(list, nullptr);
}

void World::DestroyAllInScene(Scene* scene) {
  // A copy, since destroying a root removes it from the scene's own list.
  auto roots = scene->roots_;
  for (GameObject* r : roots) {
    r->destroyRequested_ = false;  // so Destroy queues it even if already requested
    Destroy(r);
  }
  bool wasInFrame = inFrame_;
  // Turned off for this pass so that the subtrees are freed immediately instead of going to the
  // graveyard. If a destroy pass is already running, the call below returns at once and that pass
  // takes the queued roots.
  inFrame_ = false;
  ProcessDestroyed();
  inFrame_ = wasInFrame;
}

// ---------------------------------------------------------------------------------------
// Cloning

GameObject* World::Instantiate(const std::string& templatePath, Transform* parent) {
  const auto& build = templates_.Get(templatePath);
  // Opened before the builder runs, so Awake and OnEnable see the complete hierarchy under its
  // final parent.
  BeginBatch();
  GameObject* root = nullptr;
  try {
    root = build(*this);
  } catch (...) {
    // The batch must be closed on failure too, or later components would wait in it. Components
    // made before the exception still get their hooks here.
    EndBatch();
    throw;
  }
  if (root && parent) root->transform().SetParent(parent, false);
  EndBatch();
  return root;
}

GameObject* World::Instantiate(const std::string& templatePath, Vec3 position, Quat rotation, Transform* parent) {
  const auto& build = templates_.Get(templatePath);
  BeginBatch();
  GameObject* root = nullptr;
  try {
    root = build(*this);
  } catch (...) {
    EndBatch();
    throw;
  }
  if (root) {
    if (parent) root->transform().SetParent(parent, false);
    // After SetParent, because the world pose is converted to a local one against the parent of
    // that moment.
    root->transform().SetPositionAndRotation(position, rotation);
  }
  EndBatch();
  return root;
}

GameObject* World::CloneRecursive(const GameObject& src, Transform* parent, CloneMap& map, ClonedComponents& comps) {
  GameObject* dst = CreateGameObject(src.name, parent);
  dst->tag = src.tag;
  dst->layer = src.layer;
  // Written to the field directly; the state takes effect when the batch closes and checks for
  // activity.
  dst->activeSelf_ = src.activeSelf_;
  const Transform& st = src.transform();
  dst->transform_.localPosition_ = st.localPosition_;
  dst->transform_.localRotation_ = st.localRotation_;
  dst->transform_.localScale_ = st.localScale_;
  map.Add(&src, dst);
  map.Add(&st, &dst->transform_);
  dst->components_.reserve(src.components_.size());
  for (auto& c : src.components_) {
    // A component already due for destruction is left out of the clone.
    if (!c || c->destroyRequested_) continue;
    auto copy = c->Clone();
    // Taken before the move below gives ownership to dst; the map and the component list need the
    // raw pointer.
    Component* raw = copy.get();
    map.Add(c.get(), raw);
    comps.emplace_back(c.get(), raw);
    dst->AttachComponent(std::move(copy));
  }
  dst->transform_.ReserveChildren(st.children().size());
  for (Transform* child : st.children()) CloneRecursive(child->gameObject(), &dst->transform_, map, comps);
  return dst;
}

// Clones `original` in one batch and lets `place` put the clone's root where it goes before
// the batch's hooks run.
template <class Place>
GameObject* World::Clone(const GameObject& original, Place&& place) {
  // Nested clones are possible, as the hooks run by EndBatch may instantiate again while this
  // scratch is still held. Each depth has its own map and list.
  if (cloneDepth_ == cloneScratch_.size()) cloneScratch_.push_back(std::make_unique<CloneScratch>());
  CloneScratch& scratch = *cloneScratch_[cloneDepth_++];
  struct Release {
    World& w;
    CloneScratch& s;
    ~Release() {
      s.map.Clear();
      s.comps.clear();
      --w.cloneDepth_;
    }
  } release{*this, scratch};
  BeginBatch();
  GameObject* root = nullptr;
  try {
    // The clone starts without a parent, so cloning an object under itself doesn't lengthen the
    // child lists being walked.
    root = CloneRecursive(original, nullptr, scratch.map, scratch.comps);
    for (auto& pair : scratch.comps) {
      Component* to = pair.second;  // a named copy: clang 14 can't capture a structured binding
      // A second pass over the finished copy: a reference may point to an object later in the
      // hierarchy, which has no map entry until the cloning is complete.
      GuardedCall(to, "RemapReferences", [&] { to->RemapReferences(scratch.map); });
    }
    place(*root);
  } catch (...) {
    EndBatch();
    throw;
  }
  EndBatch();
  return root;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  return Clone(original, [&](GameObject& root) {
    // The clone has no parent yet, so its local pose and scale are set to the original's world
    // values, and SetParent then converts them. When false, the copied local pose is kept and
    // applies relative to the new parent.
    if (worldPositionStays) {
      root.transform().SetPositionAndRotation(original.transform().position(), original.transform().rotation());
      root.transform().SetLocalScale(original.transform().lossyScale());
    }
    if (parent) root.transform().SetParent(parent, worldPositionStays);
  });
}

GameObject* World::Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  return Clone(original, [&](GameObject& root) {
    if (parent) root.transform().SetParent(parent, false);
    root.transform().SetPositionAndRotation(position, rotation);
  });
}

// ---------------------------------------------------------------------------------------
// Building ahead

Prebuilt World::Prebuild(const std::string& templatePath) {
  const auto& build = templates_.Get(templatePath);
  // A scene's step may build a template ahead for one of its components; nothing else nests.
  if (prebuilding_ && !prebuilding_->scene_) throw std::logic_error("a prebuild inside a prebuild");
  Prebuilt built;
  // Saved so that a template built inside a scene's step gives control back to that scene's record
  // afterwards, on an exception too.
  Prebuilt* const outer = prebuilding_;
  prebuilding_ = &built;
  struct Release {
    World& w;
    Prebuilt* outer;
    ~Release() { w.prebuilding_ = outer; }
  } release{*this, outer};
  GameObject* root = nullptr;
  try {
    root = build(*this);
  } catch (...) {
    // What the builder made so far is freed with the world; none of it is in a scene.
    built.components_.clear();
    throw;
  }
  built.root_ = root;
  return built;
}

GameObject* World::AdoptPrebuilt(Prebuilt& built, Transform* parent) {
  GameObject* root = built.root_;
  if (!root) return nullptr;
  BeginBatch();
  // Registering inside the batch delays the hooks until the root is placed. Adopted during a
  // scene's step, the components are recorded with that scene and wake when it is adopted.
  for (Component* c : built.components_) RegisterComponent(c);
  // Made at once, the root would have joined the scene's roots and left them again here.
  if (parent) root->transform().SetParent(parent, false);
  else AddRoot(root);
  // Emptied before EndBatch, because a hook may call InstantiateFromStock and must not find this
  // same copy still in stock.
  built.root_ = nullptr;
  built.components_.clear();
  EndBatch();
  return root;
}

void World::DiscardPrebuilt(Prebuilt& built) {
  // No hooks run here: the components were recorded but never registered, so none has woken.
  if (!built.root_) return;
  if (destroyDepth_ == destroyScratch_.size()) destroyScratch_.push_back(std::make_unique<std::vector<GameObject*>>());
  std::vector<GameObject*>& subtree = *destroyScratch_[destroyDepth_++];
  CollectSubtree(built.root_, subtree);
  FreeSubtree(subtree);
  subtree.clear();
  --destroyDepth_;
  built.root_ = nullptr;
  built.components_.clear();
}

bool World::Stock(const std::string& templatePath, size_t copies) {
  // Builds at most one copy per call and returns whether it did: with one in stock and copies at
  // 3, two calls return true and the third returns false.
  if (InStock(templatePath) >= copies) return false;
  Prebuilt built = Prebuild(templatePath);
  // Reuses a slot emptied by an earlier adoption, so stock_ grows only when all its slots are
  // full.
  for (auto& [path, slot] : stock_)
    if (!slot) {
      path = templatePath;
      slot = std::move(built);
      return true;
    }
  stock_.emplace_back(templatePath, std::move(built));
  return true;
}

size_t World::InStock(const std::string& templatePath) const {
  size_t n = 0;
  for (const auto& [path, built] : stock_)
    if (built && path == templatePath) ++n;
  return n;
}

GameObject* World::InstantiateFromStock(const std::string& templatePath, Transform* parent) {
  // Takes the first matching copy; with none left, the template is built on the spot.
  for (auto& [path, built] : stock_)
    if (built && path == templatePath) return AdoptPrebuilt(built, parent);
  return Instantiate(templatePath, parent);
}

void World::PrebuildStep(Prebuilt& built, Scene& scene, const std::function<void(World&)>& step) {
  if (prebuilding_) throw std::logic_error("a prebuild inside a prebuild");
  // One record holds either a template's root or a scene's steps, and all steps added to it must
  // name the same scene.
  if (built.root_ || (built.scene_ && built.scene_ != &scene)) throw std::logic_error("a scene's steps build into one scene");
  built.scene_ = &scene;
  prebuilding_ = &built;
  Scene* const wasBuilding = buildingScene_;
  // Steers roots made by the step into this scene instead of the active one.
  buildingScene_ = &scene;
  struct Release {
    World& w;
    Scene* building;
    ~Release() {
      w.prebuilding_ = nullptr;
      w.buildingScene_ = building;
    }
  } release{*this, wasBuilding};
  step(*this);
}

void World::AdoptPrebuiltScene(Prebuilt& built) {
  // The lists are moved out first and the record is reset, so hooks run during the replay see it
  // empty.
  std::vector<Component*> components = std::move(built.components_);
  std::vector<std::pair<size_t, bool>> marks = std::move(built.batchMarks_);
  built.components_.clear();
  built.batchMarks_.clear();
  built.scene_ = nullptr;
  // Room for the whole scene at once, not grown a doubling at a time on this frame.
  components_.reserve(components_.size() + components.size());
  pendingStart_.reserve(pendingStart_.size() + components.size());
  size_t m = 0;
  // Runs one past the last component because a batch may close after it. With components A B C and
  // marks open at 1 and close at 3, A gets its hooks alone, then B and C get theirs together when
  // i is 3.
  for (size_t i = 0; i <= components.size(); ++i) {
    // Several marks can share one count, such as a close followed by an open; they replay in
    // recorded order.
    for (; m < marks.size() && marks[m].first == i; ++m) {
      if (marks[m].second)
        BeginBatch();
      else
        EndBatch();
    }
    if (i < components.size()) RegisterComponent(components[i]);
  }
}

// ---------------------------------------------------------------------------------------
// Application notifications

void World::NotifyApplicationPause(bool paused) {
  // Hooks here may destroy objects at once when no frame is running, which leaves null entries.
  // The list is compacted only in Step, so the indexes stay valid, and each entry is read again
  // just before its call.
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = components_[i]; c && c->enableHookDone_)
      GuardedCall(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void World::NotifyApplicationFocus(bool focused) {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = components_[i]; c && c->enableHookDone_)
      GuardedCall(c, "OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); });
}

void World::NotifyApplicationQuit() {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = components_[i]; c && c->enableHookDone_)
      GuardedCall(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
}

}  // namespace gobble
