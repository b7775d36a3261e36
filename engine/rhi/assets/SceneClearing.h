#pragma once
// Brings a world back to an empty scene with default world settings, before the
// editor opens or creates a scene.

#include <functional>

namespace zorv::core {
class World;
}

namespace zorv::app {

// The editor fills this at start-up with its selection clear (which logs
// "Selection cleared"); empty, ClearScene clears no selection.
void SetClearSceneSelectionHook(std::function<void()> clearSelection);

// Destroys every entity that has a Transform, clears the selection, and stores
// default WorldSettings. Entities without a Transform, other resources and the
// registered systems stay as they were.
void ClearScene(core::World& world);

}  // namespace zorv::app
