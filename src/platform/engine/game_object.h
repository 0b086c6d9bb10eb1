#pragma once
// A scene object: name, tag, layer, active flag, a transform and an ordered list of components.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace gobble {

class World;
class Scene;

namespace detail {
// The component types that do not convert to T, as far as this thread has asked. A cast that
// fails walks the whole class tree of the component's type, and most of the components a
// lookup passes are not what it looks for; whether one converts depends on its type alone.
struct FailedCasts {
  static constexpr size_t kSize = 32;
  const std::type_info* types[kSize] = {};
  size_t count = 0;
};
template <class T>
inline thread_local FailedCasts failedCastsTo;

template <class T>
T* ComponentCast(Component* c) {
  FailedCasts& failed = failedCastsTo<T>;
  const std::type_info* type = &typeid(*c);
  for (size_t i = 0; i < failed.count; ++i)
    if (failed.types[i] == type) return nullptr;
  T* t = dynamic_cast<T*>(c);
  if (!t && failed.count < FailedCasts::kSize) failed.types[failed.count++] = type;
  return t;
}
}  // namespace detail

class GameObject : public Object {
 public:
  GameObject(World& world, std::string objectName);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  const char* TypeName() const override { return "GameObject"; }

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  std::string tag = "Untagged";
  int layer = 0;  // 0..31

  bool activeSelf() const { return activeSelf_; }
  // Active only when it and every ancestor are active.
  bool activeInHierarchy() const;
  // Runs enable or disable hooks of every component whose effective state changes.
  void SetActive(bool active);

  // Adds a component. Outside a creation batch its creation hook runs at once, then its enable
  // hook when the object is active; inside a batch both wait for the batch to end.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  void AttachComponent(std::unique_ptr<Component> c);

  // First component of type (or interface) T on this object, or nullptr.
  template <class T>
  T* GetComponent() const {
    // Answers are remembered per type until the component list changes: the casts are most
    // of the cost of a frame's lookups.
    const std::type_info* key = &typeid(T);
    if (void* const* hit = lookupCache_.Find(key)) return static_cast<T*>(*hit);
    T* found = nullptr;
    for (auto& c : components_)
      if (c && !c->destroyRequested_)
        if (auto* t = detail::ComponentCast<T>(c.get())) {
          found = t;
          break;
        }
    lookupCache_.Put(key, found);
    return found;
  }
  // Calls f(T&) for each live component of type T, in order, without building a list. f must
  // not add or remove components of this object (use GetComponents for that).
  template <class T, class F>
  void ForEachComponent(F&& f) const {
    for (auto& c : components_)
      if (c && !c->destroyRequested_)
        if (auto* t = detail::ComponentCast<T>(c.get())) f(*t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (c && !c->destroyRequested_)
        if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first over this object and its descendants (inactive ones too when includeInactive).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool destroyRequested() const { return destroyRequested_; }
  Scene* scene() const;

 private:
  friend class Transform;
  friend class World;
  friend class Component;
  void OnParentChanged(bool wasActiveInHierarchy);
  void PropagateActivation(bool nowActive);
  void ApplyActivation(bool nowActive);

  World* world_;
  Transform transform_;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  Scene* scene_ = nullptr;  // meaningful for roots; children follow their root
  size_t worldIndex_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
  // GetComponent's answers, the last few types asked, in the object itself: the first lookup
  // on a new object (a pickup as it is collected) must not reach the heap.
  struct LookupCache {
    static constexpr size_t kSize = 8;
    std::pair<const std::type_info*, void*> items[kSize] = {};
    uint8_t count = 0, next = 0;
    void* const* Find(const std::type_info* key) const {
      for (size_t i = 0; i < count; ++i)
        if (items[i].first == key) return &items[i].second;
      return nullptr;
    }
    void Put(const std::type_info* key, void* value) {
      items[next] = {key, value};
      next = static_cast<uint8_t>((next + 1) % kSize);
      if (count < kSize) ++count;
    }
    void clear() { count = next = 0; }
  };
  mutable LookupCache lookupCache_;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* c : transform_.children())
    if (auto* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* c : transform_.children()) {
    auto sub = c->gameObject().GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace gobble
