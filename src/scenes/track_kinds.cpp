/*
 * Stores track kinds by name: registering a name again replaces its kind, an unknown name finds
 * null, and names are listed in sorted order.
 */
#include "scenes/track_kinds.h"

namespace gobble {

void TrackKindRegistry::Register(const std::string& kind, TrackKind k) { kinds_[kind] = std::move(k); }

const TrackKind* TrackKindRegistry::Find(const std::string& kind) const {
  auto it = kinds_.find(kind);
  return it == kinds_.end() ? nullptr : &it->second;
}

std::vector<std::string> TrackKindRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : kinds_) out.push_back(k);
  return out;
}

}  // namespace gobble
