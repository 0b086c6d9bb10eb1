#pragma once
// Camera rays are the physics rays (ScreenPointToRay feeds ray casts directly).
#include "platform/physics/ray.h"
