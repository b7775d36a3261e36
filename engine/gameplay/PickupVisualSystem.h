#pragma once
// Collectable items bob and spin each fixed step until they are collected.
// The bob clock is shared by the whole process and never reset.

#include "world/SystemDescriptor.h"

namespace zorv::gameplay {

// "PickupVisualSystem", phase 1, priority 67.
core::SystemDescriptor MakePickupVisualSystem();

}  // namespace zorv::gameplay
