/*
 * Creates an entity with a transform, a mesh component at its defaults but for visibility, a
 * material and a name.
 */
#include "game/pellmoor/NamedCube.h"

#include <cstdio>

#include "world/World.h"

namespace zorv::game {

EntityID MakeNamedCube(core::World& world, const char* name, const Transform& transform, const MaterialParamsComponent& look,
                       bool visible) {
    const EntityID e = world.CreateEntity();
    world.AddComponent(e, transform);
    MeshComponent mesh;
    mesh.visible = visible;
    world.AddComponent(e, mesh);
    world.AddComponent(e, look);
    NameComponent tag;
    // A name too long for the tag is cut and still ends in a zero.
    std::snprintf(tag.name, sizeof(tag.name), "%s", name);
    world.AddComponent(e, tag);
    return e;
}

}  // namespace zorv::game
