#pragma once
// The world: every scene object, the shared assets, the clocks, the random source and the
// engine facilities, stepped one frame at a time.
//
// Frame order (World::Step), the one place it is written down:
//   1. clocks advance (scaled step = real step x time scale)
//   2. work posted to the main thread runs
//   3. input: queued pointer events become input state and UI events (down, up, click)
//   4. fixed physics steps on scaled time: FixedUpdate, then trigger enters
//   5. first-frame hooks (Start) of components enabled since the last frame
//   6. each-frame updates (Update), in creation order
//   7. named delayed calls that are due
//   8. tweens
//   9. timed routines
//  10. after-frame updates (LateUpdate), in creation order
//  11. deferred destruction (disable, then destroy hooks; references read as none after)
//  12. a pending scene change (while a background load waits for its activation: a slice of
//      the heap reserve, else the next build step, else a slice of the program's code read in;
//      see SceneManager::ReserveHeapWhileLoading, RegisterInSteps, WarmCodeWhileLoading)
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/templates.h"
#include "platform/engine/transform.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/time/time.h"
#include "platform/time/timers.h"

namespace gobble {

class TweenManager;
class RoutineScheduler;
class PhysicsWorld;
class Input;
class EventSystem;
class RenderSystem;
class AudioSystem;
class Device;
class PrefsStore;

// What World::Prebuild made, waiting outside the world for World::AdoptPrebuilt. A copy is
// empty: one owner adopts or discards it.
class Prebuilt {
 public:
  Prebuilt() = default;
  Prebuilt(const Prebuilt&) {}
  Prebuilt& operator=(const Prebuilt&) = delete;
  Prebuilt(Prebuilt&& o) noexcept
      : root_(o.root_), components_(std::move(o.components_)), scene_(o.scene_), batchMarks_(std::move(o.batchMarks_)) {
    o.root_ = nullptr;
    o.scene_ = nullptr;
  }
  Prebuilt& operator=(Prebuilt&& o) noexcept {
    std::swap(root_, o.root_);
    components_.swap(o.components_);
    std::swap(scene_, o.scene_);
    batchMarks_.swap(o.batchMarks_);
    return *this;
  }
  explicit operator bool() const { return root_ != nullptr || !components_.empty(); }
  const GameObject* root() const { return root_; }
  const std::vector<Component*>& components() const { return components_; }

 private:
  friend class World;
  GameObject* root_ = nullptr;
  std::vector<Component*> components_;  // in creation order
  // A scene built ahead (World::PrebuildStep): the scene its roots join, and where the steps
  // opened and ended creation batches (before which component, and whether it opened), so
  // the adoption runs their hooks where a build at once would have.
  Scene* scene_ = nullptr;
  std::vector<std::pair<size_t, bool>> batchMarks_;
};

// A component that may instantiate templates of its own when it wakes (one picked at random of
// a few, say): what builds it ahead can have the world stock those too (World::Stock). Such a
// component answers Component::AsInstantiatesOnAwake with itself.
class IInstantiatesOnAwake {
 public:
  virtual ~IInstantiatesOnAwake() = default;
  // Appends the template paths; each must be one World::Prebuild may build.
  virtual void TemplatesItMayInstantiate(std::vector<std::string>& paths) const = 0;
};

class World {
 public:
  explicit World(uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Clocks, randomness, timers.
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  TimerQueue& timers() { return timers_; }

  // Engine facilities.
  TweenManager& tweens() { return *tweens_; }
  RoutineScheduler& routines() { return *routines_; }
  PhysicsWorld& physics() { return *physics_; }
  Input& input() { return *input_; }
  EventSystem& eventSystem() { return *eventSystem_; }
  RenderSystem& render() { return *render_; }
  AudioSystem& audio() { return *audio_; }
  Device& device() { return *device_; }
  SceneManager& scenes() { return scenes_; }
  TemplateRegistry& templates() { return templates_; }

  // The game's preference store; the world does not own it.
  PrefsStore& prefs() const;
  void SetPrefs(PrefsStore* store) { prefs_ = store; }
  bool HasPrefs() const { return prefs_ != nullptr; }

  // Runs one frame (see the order above).
  void Step(float unscaledDeltaTime);
  void Step(float unscaledDeltaTime, int frames) {
    for (int i = 0; i < frames; ++i) Step(unscaledDeltaTime);
  }
  bool InFrame() const { return inFrame_; }

  // Scene objects. Without a parent the object is a root of the scene being built or the
  // active scene.
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // Destruction takes effect at the end of the frame (at once when no frame is running and
  // no batch is open, e.g. between test steps: then call FlushDestroyed()): hooks run and
  // references read as none then. In a frame the memory is freed over the next frames, at
  // kFreedPerFrame objects a frame (more while many wait).
  static constexpr size_t kFreedPerFrame = 48;
  void Destroy(Object* object);
  void FlushDestroyed();
  void DontDestroyOnLoad(GameObject* object);

  // Creation batches: hooks of everything created inside run when the batch ends, creation
  // and enable per component in creation order.
  void BeginBatch();
  void EndBatch();

  // Cloning.
  GameObject* Instantiate(const std::string& templatePath, Transform* parent = nullptr);
  GameObject* Instantiate(const std::string& templatePath, Vec3 position, Quat rotation, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
  GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);

  // Building ahead. Prebuild runs a template's builder now and keeps what it makes out of the
  // world: in no scene, none of its components in the frame's list, no hook run, no creation
  // order taken. AdoptPrebuilt then places it under `parent` and runs its hooks, so that it is
  // what Instantiate(templatePath, parent) at that moment would have made: same creation
  // order, same hooks in the same order. For builders that read nothing that changes between
  // the two and draw no random numbers (the level templates). Discard frees one never adopted.
  Prebuilt Prebuild(const std::string& templatePath);
  GameObject* AdoptPrebuilt(Prebuilt& built, Transform* parent = nullptr);
  void DiscardPrebuilt(Prebuilt& built);
  // A stock of such builds: Stock builds one more of `templatePath` ahead unless `copies` are in
  // stock (true when it built); InstantiateFromStock adopts a stocked one under `parent`, so it
  // is what Instantiate(templatePath, parent) would make then, or instantiates without one.
  bool Stock(const std::string& templatePath, size_t copies = 1);
  size_t InStock(const std::string& templatePath) const;  // copies waiting
  GameObject* InstantiateFromStock(const std::string& templatePath, Transform* parent = nullptr);
  // Building a scene ahead, a step at a time (SceneManager::RegisterInSteps): runs `step` as
  // Prebuild runs a builder, into `built`, its roots joining `scene` (not yet active); while it
  // runs, Find and Roots look in `scene` in place of the active scene, as a build at once
  // would. AdoptPrebuiltScene registers everything the steps made in creation order, opening
  // and ending the creation batches they opened where they did, in the caller's open batch.
  void PrebuildStep(Prebuilt& built, Scene& scene, const std::function<void(World&)>& step);
  void AdoptPrebuiltScene(Prebuilt& built);

  // Shared assets live for the whole run and have no lifecycle hooks.
  template <class T, class... A>
  T* CreateAsset(std::string assetName, A&&... args) {
    auto a = std::make_unique<T>(std::forward<A>(args)...);
    a->name = std::move(assetName);
    T* raw = a.get();
    assets_.push_back(std::move(a));
    return raw;
  }
  Object* FindAsset(const std::string& assetName) const;
  const std::vector<std::unique_ptr<Object>>& assets() const { return assets_; }

  // Runs `work` at the start of the next frame. Safe to call from any thread.
  void Post(std::function<void()> work);

  // Application notifications to every active component.
  void NotifyApplicationPause(bool paused);
  void NotifyApplicationFocus(bool focused);
  void NotifyApplicationQuit();

  // Lookup helpers.
  GameObject* Find(const std::string& objectName) const;  // active objects, depth first over scenes
  template <class T>
  T* FindObjectOfType() const {
    for (Component* c : components_)
      if (c && c->isActiveAndEnabled())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  // Every root in order: persistent objects first, then the active scene.
  std::vector<GameObject*> Roots() const;
  size_t ObjectCount() const { return objects_.size(); }
  // Destroyed objects not freed yet.
  size_t ObjectsAwaitingFree() const { return graveyard_.size() - graveyardFreed_; }
  size_t ComponentCount() const;

  // Internal hooks used by GameObject and Component.
  void RegisterComponent(Component* c);
  void RunEnable(Component* c);
  void RunDisable(Component* c);
  void RunAwake(Component* c);
  void AddRoot(GameObject* go);
  void RemoveRoot(GameObject* go);
  bool InBatch() const { return batchDepth_ > 0; }
  // A copy of t's children to walk while hooks may re-parent them, from lists kept for their
  // room (one per nesting: an enable hook may activate other objects). Return it when done.
  std::vector<Transform*>& BorrowChildList(const Transform& t);
  void ReturnChildList() { --childListDepth_; }
  Scene* SceneForNewRoots() const;
  void SetSceneForNewRoots(Scene* s) { buildingScene_ = s; }
  void DestroyAllInScene(Scene* scene);

 private:
  friend class SceneManager;
  Scene* VisibleScene() const;
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunFixedSteps();
  void ProcessDestroyed();
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void CompactComponents();
  // Unlinks the subtree's objects from the world's list; frees them now, or (`later`) makes
  // their references read as none now and leaves the freeing to FreeDestroyed.
  void FreeSubtree(std::vector<GameObject*>& subtree, bool later = false);
  void FreeDestroyed(size_t budget);
  void ForgetComponent(Component* c);
  using ClonedComponents = std::vector<std::pair<const Component*, Component*>>;
  GameObject* CloneRecursive(const GameObject& src, Transform* parent, CloneMap& map, ClonedComponents& comps);
  template <class Place>
  GameObject* Clone(const GameObject& original, Place&& place);

  Time time_;
  Random random_;
  TimerQueue timers_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<EventSystem> eventSystem_;
  std::unique_ptr<RenderSystem> render_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<Device> device_;
  SceneManager scenes_;
  mutable std::vector<const Transform*> findStack_;  // Find's scratch, kept between calls
  TemplateRegistry templates_;
  PrefsStore* prefs_ = nullptr;

  std::vector<std::unique_ptr<GameObject>> objects_;
  // Objects destroyed in a frame, their hooks run and their references dead, waiting to be
  // freed a share at the start of each later frame (a level's worth of destructors and frees was a
  // sixth of the refresh frame); freed at once outside a frame and with the world.
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  size_t graveyardFreed_ = 0;
  std::vector<Component*> components_;  // creation order; null where destroyed until compacted
  bool componentsDirty_ = false;
  uint64_t nextCreationOrder_ = 1;
  // Open creation batches, innermost last; the lists past batchDepth_ keep their room for the
  // next batch (a gate that copies 200 items opens 200 batches in one frame).
  std::vector<std::vector<Component*>> batches_;
  size_t batchDepth_ = 0;
  // EndBatch's lists of the components whose hooks it runs, one per nesting of EndBatch (a hook
  // may open and end a batch of its own), kept for their room.
  std::vector<std::unique_ptr<std::vector<Ref<Component>>>> batchHookLists_;
  size_t batchHookDepth_ = 0;
  // Instantiate's maps and lists, one per nesting (a clone's remap may clone), kept for their room.
  struct CloneScratch {
    CloneMap map;
    ClonedComponents comps;
  };
  std::vector<std::unique_ptr<CloneScratch>> cloneScratch_;
  size_t cloneDepth_ = 0;
  // DestroyNow's lists of the objects it tears down, one per nesting (a destroy hook may
  // destroy at once outside a frame), kept for their room.
  std::vector<std::unique_ptr<std::vector<GameObject*>>> destroyScratch_;
  size_t destroyDepth_ = 0;
  std::vector<std::unique_ptr<std::vector<Transform*>>> childLists_;
  size_t childListDepth_ = 0;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Object>> pendingDestroy_;
  std::vector<Ref<Object>> destroying_;
  std::vector<std::unique_ptr<Object>> assets_;
  Scene* buildingScene_ = nullptr;
  Prebuilt* prebuilding_ = nullptr;  // where the components of a Prebuild under way go
  std::vector<std::pair<std::string, Prebuilt>> stock_;
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  int runningBatchHooks_ = 0;
  bool processingDestroyed_ = false;

  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> running_;
};

// Runs a hook, logging an escaping error with the component and the hook's name; the frame
// goes on with the next component.
template <class F>
bool GuardedCall(const Object* context, const char* hook, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in ") + (context ? context->TypeName() : "?") + "." + hook + ": " + e.what(), context);
  } catch (...) {
    Log::Error(std::string("Unknown exception in ") + (context ? context->TypeName() : "?") + "." + hook, context);
  }
  return false;
}

}  // namespace gobble
