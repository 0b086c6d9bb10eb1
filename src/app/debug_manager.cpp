#include "app/debug_manager.h"

#include "platform/engine/world.h"

namespace gobble {

void DebugManager::RemapReferences(const CloneMap& map) { _debugConsole = map.Map(_debugConsole); }

void DebugManager::Update() {
  if (!_tapping) {
    _currentHoldingTime = 0;
    return;
  }
  _currentHoldingTime += world().time().deltaTime;
  if (_currentHoldingTime < _holdDuration || !_debugConsole) return;
  // Out at the top level, the console is its own canvas over everything.
  _debugConsole->SetActive(true);
  _debugConsole->transform().SetParent(nullptr);
}

}  // namespace gobble
