/*
 * Carries activation changes down the transform tree and keeps the world's roots and components
 * registered. SetActive and OnParentChanged decide whether the effective state changed.
 * ApplyActivation then runs the hooks of this object's components before PropagateActivation
 * passes the change to each child.
 */
#include "platform/engine/game_object.h"

#include "platform/engine/world.h"

namespace gobble {

GameObject::GameObject(World& world, std::string objectName)
    : Object(objectName), world_(&world), transform_(this) {
  transform_.name = name;
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  // Under an inactive parent only the flag changes: the effective state was off and stays off, so
  // no hooks run.
  bool parentActive = !transform_.parent() || transform_.parent()->gameObject().activeInHierarchy();
  activeSelf_ = active;
  if (parentActive) ApplyActivation(active);
}

void GameObject::PropagateActivation(bool nowActive) {
  // Only descendants whose own flag is on change state with their ancestors.
  if (!activeSelf_) return;
  ApplyActivation(nowActive);
}

void GameObject::ApplyActivation(bool nowActive) {
  // Indexed, with the size read again each pass, because a hook that adds a component may
  // reallocate the vector.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c || !c->awoken_ || c->destroyed_) continue;
    if (nowActive)
      world_->RunEnable(c);
    else
      world_->RunDisable(c);
  }
  if (transform_.children().empty()) return;
  // A copy: a hook may re-parent children.
  struct Returned {
    World* world;
    ~Returned() { world->ReturnChildList(); }
  } returned{world_};
  for (Transform* t : world_->BorrowChildList(transform_)) t->gameObject().PropagateActivation(nowActive);
}

void GameObject::OnParentChanged(bool wasActiveInHierarchy) {
  if (transform_.parent())
    world_->RemoveRoot(this);
  else
    world_->AddRoot(this);
  // Moving between two active parents leaves the state equal, so no hooks run.
  bool now = activeInHierarchy();
  if (now != wasActiveInHierarchy) ApplyActivation(now);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  if (raw->name.empty()) raw->name = name;
  components_.push_back(std::move(c));
  // A remembered nullptr would otherwise hide the new component from GetComponent.
  lookupCache_.clear();
  world_->RegisterComponent(raw);
}

Scene* GameObject::scene() const {
  const Transform* t = &transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject().scene_;
}

}  // namespace gobble
