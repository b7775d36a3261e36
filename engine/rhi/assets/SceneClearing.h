#pragma once
// Brings a world back to an empty scene with default world settings, before the
// editor opens or creates a scene.

namespace zorv::core {
class World;
}

namespace zorv::app {

// Destroys every entity that has a Transform and stores default WorldSettings
// (the editor clears its own selection first). Entities without a Transform,
// other resources and the registered systems stay as they were.
void ClearScene(core::World& world);

}  // namespace zorv::app
