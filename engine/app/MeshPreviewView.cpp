#include "app/MeshPreviewView.h"

namespace zorv::app {

rhi::FrameView MakeMeshPreviewFrameView(const MeshPreviewView& preview, float width, float height) {
    rhi::FrameView view;
    // Clip space of the rectangle into clip space of the window: x' = sx x + tx w, likewise y.
    glm::mat4 squeeze(1.0f);
    if (width > 0.0f && height > 0.0f && preview.rect.width > 0.0f && preview.rect.height > 0.0f) {
        squeeze[0][0] = preview.rect.width / width;
        squeeze[1][1] = preview.rect.height / height;
        squeeze[3][0] = (2.0f * preview.rect.x + preview.rect.width) / width - 1.0f;
        squeeze[3][1] = (2.0f * preview.rect.y + preview.rect.height) / height - 1.0f;
    }
    view.camera.view = preview.view;
    view.camera.projection = squeeze * preview.projection;
    view.camera.viewProjection = view.camera.projection * preview.view;
    view.camera.position = preview.eye;
    view.camera.fovDegrees = 45.0f;
    rhi::FrameInstance instance;
    instance.meshID = preview.meshId;
    instance.useLightmap = false;
    MaterialParamsComponent material;
    material.baseColor = preview.tint;
    material.baseColorTexture = preview.textureId;
    instance.materialIndex = 0;
    view.materials.push_back(material);
    view.instances.push_back(instance);
    return view;
}

}  // namespace zorv::app
