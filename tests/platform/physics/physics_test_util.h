#pragma once
// A small world of box volumes whose objects write down every trigger enter they hear.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace gobble::testing {

// Writes "<own object> < <other collider's object>" for every enter it hears.
class EnterSpy : public Component {
  GOBBLE_COMPONENT(EnterSpy)
 public:
  explicit EnterSpy(std::vector<std::string>* lines) : lines_(lines) {}
  std::function<void(Collider&)> onEnter;
  void OnTriggerEnter(Collider& other) override {
    lines_->push_back(gameObject().name + "<" + other.gameObject().name);
    if (onEnter) onEnter(other);
  }

 private:
  std::vector<std::string>* lines_;
};

struct TriggerWorld {
  World world;
  std::vector<std::string> lines;
  std::map<std::string, GameObject*> byName;

  GameObject* Object(const std::string& name, Vec3 position, Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform().SetLocalPosition(position);
    byName[name] = go;
    return go;
  }
  // An object with a box volume and a spy.
  GameObject* Box(const std::string& name, Vec3 position, Vec3 size, bool trigger, Transform* parent = nullptr) {
    GameObject* go = Object(name, position, parent);
    go->AddComponent<BoxCollider>(size, trigger);
    go->AddComponent<EnterSpy>(&lines);
    return go;
  }
  GameObject* Ball(const std::string& name, Vec3 position, float radius, bool trigger, Transform* parent = nullptr) {
    GameObject* go = Object(name, position, parent);
    go->AddComponent<SphereCollider>(radius, trigger);
    go->AddComponent<EnterSpy>(&lines);
    return go;
  }
  GameObject* Named(const std::string& name) const {
    auto it = byName.find(name);
    if (it == byName.end()) throw std::runtime_error("no object " + name);
    return it->second;
  }
  Collider* ColliderOf(const std::string& name) const { return Named(name)->GetComponent<Collider>(); }
  EnterSpy* SpyOf(const std::string& name) const { return Named(name)->GetComponent<EnterSpy>(); }

  // One frame (one fixed step); returns what was heard in it.
  std::vector<std::string> Step() {
    lines.clear();
    world.Step(1.0f / 60);
    return lines;
  }
};

}  // namespace gobble::testing
