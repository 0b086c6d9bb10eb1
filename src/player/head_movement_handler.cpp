/*
 * Resolves the bus and the movement controller on waking, listens for the win while enabled, and
 * then switches the controller's movement off.
 */
#include "player/head_movement_handler.h"

#include "core/signal_binding.h"
#include "platform/engine/templates.h"

namespace gobble {

void HeadMovementHandler::Awake() {
  // Has to happen before OnEnable, which subscribes through this pointer.
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _moveable = Cast<IMoveable>(_movementController);
}

void HeadMovementHandler::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&HeadMovementHandler::OnLevelWin>(this));
}

void HeadMovementHandler::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&HeadMovementHandler::OnLevelWin>(this));
}

void HeadMovementHandler::OnLevelWin(LevelWinSignal) {
  if (_moveable) _moveable->SetMove(false);
}

}  // namespace gobble
