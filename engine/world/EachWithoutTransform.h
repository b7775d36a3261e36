#pragma once
// A query the world has no call for: the entities that have a component but
// no Transform (lights placed by their own position), in the world's
// archetype order and then row order.

#include <cstdint>
#include <memory>

#include "world/Transform.h"
#include "world/World.h"

namespace zorv::core {

template <typename C, typename F>
void EachWithoutTransform(World& world, F&& fn) {
    const uint32_t transformId = ComponentTypeId<Transform>();
    const uint32_t componentId = ComponentTypeId<C>();
    for (const std::unique_ptr<Archetype>& archetype : world.GetArchetypes()) {
        Archetype& arch = *archetype;
        const int32_t column = arch.FindColumn(componentId);
        if (column < 0 || arch.FindColumn(transformId) >= 0) continue;
        for (uint32_t row = 0; row < arch.GetEntityCount(); ++row) {
            fn(*static_cast<const C*>(arch.ComponentPtr(static_cast<uint32_t>(column), row)));
        }
    }
}

}  // namespace zorv::core
