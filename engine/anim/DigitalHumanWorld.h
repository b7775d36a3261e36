#pragma once
// Placing registered DigitalHumans in a World: an entity naming the instance
// by key, and the renderer mesh its face points go to.

#include <cstdint>
#include <string>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::anim {

// Loads and registers the DigitalHuman, then creates its entity at the origin.
// With a root, both files are read from disk and the face rig under root;
// without one, the path is the open project's (LoadProjectDigitalHumanInstance).
// A key longer than the component holds is refused (the instance is dropped
// again), since the entity could never find it.
bool SpawnDigitalHumanEntity(core::World& world, const std::string& descriptorPath, EntityID& entity, std::string& key,
                             std::string& error, const std::string& root = {});
// Gives the entity its face mesh; a second call replaces the first mesh.
bool AttachDigitalHumanMesh(core::World& world, EntityID entity, uint32_t meshSlot);

}  // namespace zorv::anim
