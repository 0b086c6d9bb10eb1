#pragma once
// Names the interface elements under the pointer in the log at every press and release, for
// finding what takes a touch.
#include <string>

#include "platform/engine/component.h"

namespace gobble {

class GraphicRaycaster;

class SpecificUIElementDetector : public Component {
  GOBBLE_COMPONENT(SpecificUIElementDetector)
 public:
  // Scene data.
  GraphicRaycaster* graphicRaycaster = nullptr;

  void Update() override;
  void RemapReferences(const CloneMap& map) override;
  void Check(const std::string& debugPrefix);
};

}  // namespace gobble
