#pragma once
// Places an editable mesh in the engine's world as a new entity with a runtime
// mesh. The world and the renderer are stored once at start-up; main thread only.

#include <cstdint>
#include <functional>
#include <optional>

namespace zorv::core {
class World;
}
namespace zorv::rhi {
struct MeshData;
}

namespace zorv::geometry {

class EditableMesh;

// The renderer's runtime-mesh upload: a new mesh id, or 0xFFFFFFFF when the
// range is spent or the upload fails (the renderer logs why).
using EditMeshRendererSource = std::function<uint32_t(const rhi::MeshData&)>;

void SetEditMeshWorld(core::World* world);
// Empty (headless): placed meshes show the built-in sphere.
void SetEditMeshRenderer(EditMeshRendererSource renderer);

// Built-in mesh id the headless engine shows in place of a runtime mesh (the sphere).
inline constexpr uint32_t kHeadlessEditMeshId = 2;

struct PlacedEditMesh {
    uint32_t entityIndex = 0;  // the low half of the EntityID
    uint32_t meshId = 0;
};

// Uploads the mesh (or, headless, takes the built-in sphere) and adds an entity
// at the origin with it. Empty without a world or when the upload fails.
std::optional<PlacedEditMesh> PlaceEditableMesh(const EditableMesh& mesh);

}  // namespace zorv::geometry
