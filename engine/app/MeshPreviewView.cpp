/*
 * Builds the frame view for a mesh preview that fills only a rectangle of the window, by shrinking
 * and moving the projection's clip space.
 */
#include "app/MeshPreviewView.h"

namespace zorv::app {

rhi::FrameView MakeMeshPreviewFrameView(const MeshPreviewView& preview, float width, float height) {
    rhi::FrameView view;
    // Clip space of the rectangle into clip space of the window: x' = sx x + tx w, likewise y.
    glm::mat4 squeeze(1.0f);
    // With an empty window or rectangle the matrix stays the identity, which also avoids a
    // division by zero.
    if (width > 0.0f && height > 0.0f && preview.rect.width > 0.0f && preview.rect.height > 0.0f) {
        squeeze[0][0] = preview.rect.width / width;
        squeeze[1][1] = preview.rect.height / height;
        // In a window 1000 wide, a rectangle at x 600 with width 200 gives scale 0.2 and offset
        // 0.4. Clip -1..1 becomes 0.2..0.6, which is pixels 600 to 800.
        squeeze[3][0] = (2.0f * preview.rect.x + preview.rect.width) / width - 1.0f;
        squeeze[3][1] = (2.0f * preview.rect.y + preview.rect.height) / height - 1.0f;
    }
    view.camera.view = preview.view;
    view.camera.projection = squeeze * preview.projection;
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
        // Read before the push, so the index is that of the material added next.
        instance.materialIndex = static_cast<uint32_t>(view.materials.size());
        view.materials.push_back(material);
        view.instances.push_back(instance);
    };
    // The single mesh is used only when there are no parts.
    if (preview.parts.empty()) add(preview.meshId, preview.textureId);
    for (const MeshPreviewView::Part& part : preview.parts) add(part.meshId, part.textureId);
    return view;
}

}  // namespace zorv::app
