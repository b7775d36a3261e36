#pragma once
// The pieces of the city that are the built-in cube with a plain material and
// a name: blocks, effects, pools and beacons. Main thread only.

#include "world/Components.h"
#include "world/EntityID.h"
#include "world/Transform.h"

namespace zorv::core {
class World;
}

namespace zorv::game {

// A new entity drawing the built-in cube at `transform` with `look`; a hidden
// one (`visible` false) waits for its system to show it.
EntityID MakeNamedCube(core::World& world, const char* name, const Transform& transform, const MaterialParamsComponent& look,
                       bool visible = true);

}  // namespace zorv::game
