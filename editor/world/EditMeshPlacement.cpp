/*
 * Turns an editable mesh into a world entity, using a world pointer and an upload callback kept at
 * file level. The setters must run first: without a world nothing is placed, and without a
 * callback the built-in mesh id is used. The world is borrowed, so it has to outlive its use here
 * or be set to null.
 */
#include "editor/world/EditMeshPlacement.h"

#include "core/Log.h"
#include "editor/world/EditableMesh.h"
#include "rhi/assets/MeshData.h"
#include "rhi/assets/RenderIds.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::geometry {

namespace {
core::World* g_world = nullptr;
EditMeshRendererSource g_renderer;
}  // namespace

void SetEditMeshWorld(core::World* world) { g_world = world; }
void SetEditMeshRenderer(EditMeshRendererSource renderer) { g_renderer = std::move(renderer); }

std::optional<PlacedEditMesh> PlaceEditableMesh(const EditableMesh& mesh) {
    if (!g_world) return std::nullopt;
    uint32_t meshId = kHeadlessEditMeshId;
    if (g_renderer) {
        meshId = g_renderer(EditableMesh::ToMeshData(mesh));
        // Returning before CreateEntity means a failed upload leaves no entity behind.
        if (meshId == rhi::kInvalidId) return std::nullopt;  // the renderer logged why
    }
    const EntityID entity = g_world->CreateEntity();
    Transform transform;
    transform.position = {0.0f, 0.0f, 0.0f};
    // glm takes w first, so this is the identity rotation.
    transform.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    transform.scale = {1.0f, 1.0f, 1.0f};
    g_world->AddComponent(entity, transform);
    MeshComponent component;
    component.meshID = meshId;
    component.materialID = 1;
    component.visible = true;
    component.useLightmap = true;
    g_world->AddComponent(entity, component);
    g_world->AddComponent(entity, MaterialParamsComponent{});
    core::Log<"Editor">(core::LogLevel::Info, "Editable mesh placed: entity {} with mesh {} ({} vertices, {} faces)",
                        entity.index, meshId, mesh.VertexCount(), mesh.FaceCount());
    return PlacedEditMesh{entity.index, meshId};
}

}  // namespace zorv::geometry
