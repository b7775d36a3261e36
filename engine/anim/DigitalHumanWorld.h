#pragma once
// Placing registered DigitalHumans in a World: an entity naming the instance
// by key, the renderer mesh its face points go to, and the synthetic demo face.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "world/DigitalHumanComponents.h"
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

inline constexpr uint32_t kDigitalHumanDemoPoints = 2000;

// The demo face: a golden-angle spiral over an ellipsoid 0.24 m wide and 0.30 m tall.
std::vector<glm::vec3> BuildDigitalHumanDemoFace();
// Writes the demo face into the mesh and creates its entity at (0, 1, 0); its
// empty key names no registered rig, so its points stay as written.
EntityID SpawnDigitalHumanDemoFace(core::World& world, uint32_t meshSlot, const DigitalHumanMeshUploader& upload);

}  // namespace zorv::anim
