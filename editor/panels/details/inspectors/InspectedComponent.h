#pragma once
// The component an inspector edits, or null when the entity is gone or lacks
// it: the Details panel only calls with one present, but a stale call draws nothing.

#include "world/EntityID.h"
#include "world/World.h"

namespace zorv::editor {

template <class T>
T* InspectedComponent(core::World& world, EntityID entity) {
    return world.IsAlive(entity) && world.HasComponent<T>(entity) ? &world.GetComponent<T>(entity) : nullptr;
}

}  // namespace zorv::editor
