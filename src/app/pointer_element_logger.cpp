/*
 * Turns a press or release into a raycast through one GraphicRaycaster and logs each object hit.
 */
#include "app/pointer_element_logger.h"

#include <vector>

#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ui/canvas.h"

namespace gobble {

void SpecificUIElementDetector::RemapReferences(const CloneMap& map) { graphicRaycaster = map.Map(graphicRaycaster); }

void SpecificUIElementDetector::Update() {
  const Input& in = world().input();
  bool down = in.GetMouseButtonDown(0), up = in.GetMouseButtonUp(0);
  // Touches are consulted only when the mouse button reports no change this frame, and then just
  // the first touch.
  if (!down && !up && in.touchCount() > 0) {
    const Touch& t = in.GetTouch(0);
    down = t.phase == TouchPhase::Began;
    up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  }
  // If press and release fall in the same frame, only the press is logged.
  if (down)
    Check("Mouse Down");
  else if (up)
    Check("Mouse Up");
}

void SpecificUIElementDetector::Check(const std::string& debugPrefix) {
  if (!graphicRaycaster) return;
  PointerEventData data;
  data.position = world().input().mousePosition();
  std::vector<RaycastResult> results;
  graphicRaycaster->Raycast(data, results);
  // A result whose object handle yields null is skipped.
  for (const RaycastResult& r : results)
    if (GameObject* go = r.gameObject.Get()) Log::Info(debugPrefix + " UI Element under pointer: " + go->name, go);
}

}  // namespace gobble
