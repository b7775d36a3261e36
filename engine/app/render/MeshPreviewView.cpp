/*
 * Converts a preview request into a frame view holding just the request's camera and meshes, with
 * one material for each instance.
 */
#include "app/render/MeshPreviewView.h"

namespace zorv::app {

rhi::FrameView MakeMeshPreviewFrameView(const rhi::MeshPreviewRequest& preview) {
    rhi::FrameView view;
    view.camera.view = preview.view;
    view.camera.projection = preview.projection;
    view.camera.viewProjection = view.camera.projection * preview.view;
    view.camera.position = preview.eye;
    view.camera.fovDegrees = 45.0f;
    auto add = [&](uint32_t meshId, uint32_t textureId) {
        rhi::FrameInstance instance;
        instance.meshID = meshId;
        instance.useLightmap = false;
        MaterialParamsComponent material;
        material.baseColor = preview.tint;
        material.baseColorTexture = textureId;
        // The index is taken before the push, so it names the material about to be appended: 0 for
        // the first part, 1 for the second.
        instance.materialIndex = static_cast<uint32_t>(view.materials.size());
        view.materials.push_back(material);
        view.instances.push_back(instance);
    };
    // The request's single mesh is used only when it lists no parts.
    if (preview.parts.empty()) add(preview.meshId, preview.TextureId());
    for (const rhi::MeshPreviewPart& part : preview.parts) add(part.meshId, part.textureId);
    return view;
}

}  // namespace zorv::app
