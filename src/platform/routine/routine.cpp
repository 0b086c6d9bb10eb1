#include "platform/routine/routine.h"
namespace gobble {
RoutineHandle Component::StartRoutine(Routine) { return {}; }
void Component::StopRoutine(RoutineHandle) {}
void Component::StopAllRoutines() {}
}  // namespace gobble
