#pragma once
// The world settings' kill plane: free rigid bodies that fell below it are
// removed, once per fixed step. Children follow their parents instead.

#include <cstddef>

namespace zorv::core {
class World;
}

namespace zorv::gameplay {

// The number of entities removed; 0 without world settings or with the plane off.
size_t ApplyKillZ(core::World& world);

}  // namespace zorv::gameplay
