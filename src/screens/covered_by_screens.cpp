/*
 * Checks the watched screens once a frame, after the updates, and switches the listed objects to
 * match. The name lookup runs once and its results are kept as Refs, which are tested for null
 * before use. The list of objects hidden here carries over from the frame that hides them to the
 * frame that restores them.
 */
#include "screens/covered_by_screens.h"

#include <algorithm>

#include "platform/engine/world.h"

namespace gobble {
namespace {

// Searches depth first, the object itself before its children, and the first match wins.
GameObject* FindByName(const Transform& t, const std::string& name) {
  if (t.gameObject().name == name) return &t.gameObject();
  for (const Transform* c : t.children())
    if (GameObject* g = FindByName(*c, name)) return g;
  return nullptr;
}

}  // namespace

void CoveredByScreens::RemapReferences(const CloneMap& map) {
  for (auto& h : _hidden) h = map.Map(h);
}

bool CoveredByScreens::Covered() {
  if (!_resolved) {
    // Set before the search, so a name that is not found now is not looked for again.
    _resolved = true;
    for (const std::string& name : _screenNames)
      for (GameObject* root : world().Roots())
        if (GameObject* g = FindByName(root->transform(), name)) {
          _screens.emplace_back(g);
          // One object per name is enough; later roots are not searched for it.
          break;
        }
  }
  return std::any_of(_screens.begin(), _screens.end(), [](const Ref<GameObject>& s) {
    GameObject* g = s.Get();
    return g && g->activeInHierarchy();
  });
}

void CoveredByScreens::LateUpdate() {
  if (Covered()) {
    for (GameObject* h : _hidden)
      if (h && h->activeSelf()) {
        h->SetActive(false);
        _hiddenByUs.emplace_back(h);
      }
  } else if (!_hiddenByUs.empty()) {
    for (const Ref<GameObject>& h : _hiddenByUs)
      if (GameObject* g = h.Get()) g->SetActive(true);
    _hiddenByUs.clear();
  }
}

}  // namespace gobble
