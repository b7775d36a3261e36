#pragma once
// The scene a rendered run shows when nothing else was loaded: a sun and the
// renderer's nine built-in shapes in front of the default camera, on the
// renderer's ground plane.

namespace zorv::core {
class World;
}

namespace zorv::app {

// Adds the entities to the world (meant for an empty one); returns how many.
int FillDefaultScene(core::World& world);

}  // namespace zorv::app
