#pragma once
// Doors swing towards their open or closed angle about their hinge axis each
// fixed step. Opening, closing and locks are the games' business.

#include "world/SystemDescriptor.h"

namespace zorv::gameplay {

// "DoorSystem", phase 1, priority 66.
core::SystemDescriptor MakeDoorSystem();

}  // namespace zorv::gameplay
