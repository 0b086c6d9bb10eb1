/*
 * Moves its object along its own up axis while the zone flag is set and no jump runs.
 */
#include "player/fall_handler.h"

#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "player/player_manager.h"

namespace gobble {

bool FallHandler::CanFall() {
  if (_playerManager->IsJumping()) return false;
  _inFallZone = true;
  return true;
}

void FallHandler::Update() {
  // A jump only pauses the sinking; the flag stays set until StopFall.
  if (_playerManager->IsJumping() || !_inFallZone) return;
  // At the default speed a 0.02 second frame moves it by -0.08.
  transform().Translate(Vec3::Up() * (_fallSpeed * world().time().deltaTime), Transform::Space::Self);
}

void FallHandler::RemapReferences(const CloneMap& map) { _playerManager = map.Map(_playerManager); }

}  // namespace gobble
