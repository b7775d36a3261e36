#pragma once
// The "TransformSystem" (phase 0, priority 0): recomputes the cached world
// matrix of every entity tagged dirty by a hierarchy change.

namespace zorv::core {

class World;

namespace transform_system {

void Register(World& world);
void Update(World& world, double step);

}  // namespace transform_system
}  // namespace zorv::core
