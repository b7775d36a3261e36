// Model props from the game's asset folder, registered as one static mesh each.

#include <string>

#include "core/Log.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "game/pellmoor/PropImport.h"
#include "game/pellmoor/PropTextures.h"
#include "game/pellmoor/RuntimeMeshSlots.h"
#include "rhi/Renderer.h"
#include "rhi/assets/ModelLoader.h"

namespace zorv::game {

// Finds a prop's model by trying extensions in order, merges its meshes into one, orients it and
// places it in a runtime mesh slot keyed by the prop name. Failure is reported as id 0, so callers
// can test the result and carry on without the model. The texture is optional and is returned
// separately.
uint32_t PellmoorSlice::ImportProp(const std::string& name, const PropFrame& frame, uint32_t& texture,
                                   rhi::MeshData* copy) {
    // Cleared first so that every early return leaves no stale texture id with the caller.
    texture = 0;
    rhi::Renderer* renderer = m_context.renderer;
    if (!renderer) return 0;
    std::string path;
    for (const char* extension : {".glb", ".gltf", ".obj", ".fbx"}) {
        const std::string candidate = PellmoorAssetPath(m_context.projectFolder, name + extension);
        if (!candidate.empty() && rhi::ModelFileExists(candidate)) {
            path = candidate;
            break;
        }
    }
    if (path.empty()) return 0;
    const rhi::ModelData model = rhi::LoadModel(path);
    if (!model.loaded || model.meshes.empty()) {
        core::Log<"App">(core::LogLevel::Warning, "Prop model '{}' found but failed to load", path);
        return 0;
    }
    // Resolved before merging, because the merge is told whether there is a texture.
    const std::string resolved = FindModelTexture(model, m_context.projectFolder);
    rhi::MeshData mesh = MergeModelMeshes(model, !resolved.empty());
    OrientProp(mesh, frame);
    // Taken after orienting but before the mesh is made double-sided, so the caller gets the
    // single-sided geometry.
    if (copy) *copy = mesh;
    mesh.MakeDoubleSided();
    const uint32_t id = RuntimeMeshSlots::Instance().Acquire(
        renderer, "PellmoorProp:" + name, [&] { return renderer->AllocateRuntimeMesh(mesh, false); },
        [&](uint32_t slot) { return renderer->UpdateRuntimeMesh(slot, mesh); });
    if (id == RuntimeMeshSlots::kNone) return 0;
    // Loaded only once the mesh has a slot, so a failed prop does not load a texture.
    if (!resolved.empty()) texture = renderer->LoadTexture(resolved, true);
    core::Log<"App">(core::LogLevel::Info, "Imported prop '{}' -> runtime id {} ({} verts, {} meshes{})", path, id,
                     mesh.vertices.size(), model.meshes.size(), resolved.empty() ? "" : ", textured");
    return id;
}

}  // namespace zorv::game
