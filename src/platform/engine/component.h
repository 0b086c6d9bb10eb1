#pragma once
// Behaviour attached to a scene object. The world calls the hooks at fixed points:
//   Awake (creation) -> OnEnable -> Start (first frame) -> FixedUpdate / OnTriggerEnter ->
//   Update -> LateUpdate ... -> OnDisable -> OnDestroy.
// The frame's phase order is written down once, in World::Step.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/object.h"

namespace gobble {

class GameObject;
class Transform;
class World;
class Collider;
class Routine;
class CloneMap;
class IInstantiatesOnAwake;

// Handle of a running timed routine; stale handles are harmless.
struct RoutineHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabledSelf_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enableHookDone_; }
  bool destroyRequested() const { return destroyRequested_; }
  bool started() const { return started_; }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Application notifications, sent to every active and enabled component.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Cloning: a copy of this component for a cloned object, and a chance to point references
  // that lead inside the original hierarchy at their counterparts in the clone.
  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual void RemapReferences(const CloneMap& /*map*/) {}
  // The component as one that instantiates templates when it wakes (see World::Stock), or
  // none: asked of every component of a level built ahead, where cross casts cost ~50 us.
  virtual const IInstantiatesOnAwake* AsInstantiatesOnAwake() const { return nullptr; }

  // Timed routines owned by this component: they stop when it is disabled or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Named delayed calls on scaled time. Scheduling the same name again adds another pending
  // call; cancelling by name removes all of them. Dropped when the component is destroyed.
  void Invoke(const std::string& callName, float delaySeconds, std::function<void()> call);
  void CancelInvoke(const std::string& callName);
  void CancelInvoke();
  bool IsInvoking(const std::string& callName) const;

  template <class T>
  T* GetComponent() const;

  uint64_t CreationOrder() const { return creationOrder_; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  uint64_t creationOrder_ = 0;
  size_t worldSlot_ = 0;  // where the world's frame list holds it
  bool enabledSelf_ = true;
  bool awoken_ = false;
  bool enableHookDone_ = false;
  bool started_ = false;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
};

// Gives a component its type name and its clone operation (copy construction).
#define GOBBLE_COMPONENT(Type)                                                         \
 public:                                                                               \
  const char* TypeName() const override { return #Type; }                             \
  std::unique_ptr<::gobble::Component> Clone() const override {                        \
    return std::make_unique<Type>(*this);                                              \
  }                                                                                    \
                                                                                       \
 private:

}  // namespace gobble

#include "platform/engine/game_object.h"
