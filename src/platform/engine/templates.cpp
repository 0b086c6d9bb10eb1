/*
 * Keeps hierarchy builders by resource path and finds the clone that belongs to an original.
 * Registering a path again replaces its builder.
 */
#include "platform/engine/templates.h"

#include <algorithm>
#include <functional>

namespace gobble {

void TemplateRegistry::Register(const std::string& path, Builder build) { builders_[path] = std::move(build); }

bool TemplateRegistry::Has(const std::string& path) const { return builders_.count(path) != 0; }

const TemplateRegistry::Builder& TemplateRegistry::Get(const std::string& path) const {
  auto it = builders_.find(path);
  if (it == builders_.end()) throw TemplateNotFound("no template at resource path \"" + path + "\"");
  return it->second;
}

std::vector<std::string> TemplateRegistry::Paths() const {
  std::vector<std::string> out;
  for (auto& [k, v] : builders_) out.push_back(k);
  return out;
}

Object* CloneMap::Find(const Object* original) const {
  auto before = [](const std::pair<const Object*, Object*>& a, const std::pair<const Object*, Object*>& b) {
    // Plain < on pointers into unrelated objects has no guaranteed order; std::less does.
    return std::less<const Object*>()(a.first, b.first);
  };
  if (!sorted_) {
    std::sort(pairs_.begin(), pairs_.end(), before);
    sorted_ = true;
  }
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::pair<const Object*, Object*>(original, nullptr), before);
  // lower_bound stops at the first entry not below the key, which may belong to another object, so
  // the key is compared again.
  return it != pairs_.end() && it->first == original ? it->second : nullptr;
}

}  // namespace gobble
