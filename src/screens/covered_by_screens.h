#pragma once
// Keeps a screen's own pieces off the screens that open over it: while any of the watched
// screens shows, the listed objects are hidden; when none shows any more, those it hid come
// back. The screens are found by name the first time (shown or not), so a piece built in a
// template before its screens can still name them.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace gobble {

class CoveredByScreens : public Component {
  GOBBLE_COMPONENT(CoveredByScreens)
 public:
  // Scene data.
  std::vector<std::string> _screenNames;
  std::vector<GameObject*> _hidden;

  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  bool Covered();
  bool _resolved = false;
  std::vector<Ref<GameObject>> _screens;
  std::vector<Ref<GameObject>> _hiddenByUs;
};

}  // namespace gobble
