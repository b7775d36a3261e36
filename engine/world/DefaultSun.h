#pragma once
// The sun a scene starts with when nothing was authored: a warm, shadow-casting
// directional light, the same in a rendered run's default scene and the editor's new scene.

#include "world/EntityID.h"

namespace zorv::core {

class World;

// Adds the sun's entity (a transform and its light) and returns it.
EntityID AddDefaultSun(core::World& world);

}  // namespace zorv::core
