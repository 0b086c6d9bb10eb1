#include "platform/engine/templates.h"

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

}  // namespace gobble
