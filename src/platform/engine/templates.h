#pragma once
// Object templates ("prefabs") looked up by resource path, e.g. "Levels/Meadow".
// A template is a builder that makes a fresh hierarchy; cloning runs the creation and enable
// hooks of the clone inside the clone call.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gobble {

class World;
class GameObject;
class Object;

class TemplateNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TemplateRegistry {
 public:
  // The builder creates the root (and its children) and returns the root.
  using Builder = std::function<GameObject*(World&)>;
  void Register(const std::string& path, Builder build);
  bool Has(const std::string& path) const;
  const Builder& Get(const std::string& path) const;  // throws TemplateNotFound
  std::vector<std::string> Paths() const;

 private:
  std::map<std::string, Builder> builders_;
};

// Maps objects of an original hierarchy to their clones, for references inside the hierarchy.
// A flat list, sorted on the first lookup: a clone adds a handful of entries and then only
// reads, and the world reuses one map's room from clone to clone.
class CloneMap {
 public:
  void Add(const Object* original, Object* clone) {
    pairs_.emplace_back(original, clone);
    sorted_ = false;
  }
  // The clone of `original` when it lies inside the cloned hierarchy, else `original` itself.
  template <class T>
  T* Map(T* original) const {
    if (!original) return nullptr;
    Object* clone = Find(static_cast<const Object*>(original));
    if (!clone) return original;
    return dynamic_cast<T*>(clone);
  }
  void Clear() {
    pairs_.clear();
    sorted_ = true;
  }

 private:
  Object* Find(const Object* original) const;
  mutable std::vector<std::pair<const Object*, Object*>> pairs_;
  mutable bool sorted_ = true;
};

}  // namespace gobble
