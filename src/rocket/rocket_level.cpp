/*
 * Moves itself each frame once RocketManager::Ready has set Move, and passes Finish on to the
 * manager given to Init, if that still exists.
 */
#include "rocket/rocket_level.h"

#include "core/interfaces.h"
#include "platform/engine/world.h"
#include "rocket/rocket_manager.h"

namespace gobble {

void RocketLevel::Awake() {
  auto* speed = Cast<IReadable<float>>(_levelSpeed);
  _speed = (speed ? speed->Value() : 0.0f) * _speedMultiplier;
}

void RocketLevel::Update() {
  if (!Move) return;
  // A shared speed of 10 with a multiplier of 1.5 moves it 0.3 units in a 0.02-second frame.
  transform().Translate(Vec3::Back() * (_speed * world().time().deltaTime), Transform::Space::World);
}

void RocketLevel::Init(RocketManager* manager) {
  _manager.Reset(manager);
  Vec3 p = transform().position();
  transform().SetPosition({0, p.y, p.z});
}

void RocketLevel::Finish() {
  if (RocketManager* m = _manager.Get()) m->Finish();
}

}  // namespace gobble
