/*
 * Draws a template name, instantiates it under this object's transform and moves the listed
 * objects along world z by the length the ramp reports. TemplatesItMayInstantiate builds its paths
 * with the same prefix as Spawn, so the paths announced match the one asked for.
 */
#include "track/rewarded_ramp.h"

#include <stdexcept>

#include "core/array_extensions.h"
#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "track/special_ramps.h"

namespace gobble {

void RewardedRamp::Spawn() {
  std::string name = ArrayExtensions::Random(_ramps, world().random());
  if (name.empty()) return;
  GameObject* ramp = world().InstantiateFromStock(kPathPrefix + name, &transform());
  _spawned.Reset(ramp);
  auto* special = ramp->GetComponentInChildren<ISpecialRamp>(true);
  if (!special) throw std::runtime_error("the template at \"" + std::string(kPathPrefix) + name + "\" is not a special ramp");
  // With a length of 12, an object at z 30 ends at z 42. An object listed together with its own
  // parent would be moved twice.
  const float length = special->Length();
  for (GameObject* o : _furtherObjs)
    if (o) o->transform().Translate(Vec3{0, 0, length}, Transform::Space::World);
}

void RewardedRamp::TemplatesItMayInstantiate(std::vector<std::string>& paths) const {
  for (const std::string& name : _ramps)
    if (!name.empty()) paths.push_back(kPathPrefix + name);
}

void RewardedRamp::RemapReferences(const CloneMap& map) {
  for (auto*& o : _furtherObjs) o = map.Map(o);
}

}  // namespace gobble
