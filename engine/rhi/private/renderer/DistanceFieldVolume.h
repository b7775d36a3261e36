#pragma once
// The Radiant mesh distance fields on the GPU: one 32^3 R16_SFLOAT 3D image
// per analytic built-in mesh, uploaded once at start-up. Every other mesh ID
// has no shape (a field of zeros) and shares one image, so the whole mesh
// table has a view without an upload per runtime mesh. With the renderer's
// mobileRadiantOff only the cube is built and every mesh ID shares it.

#include <array>
#include <cstdint>

#include <vulkan/vulkan.h>

#include "rhi/private/renderer/RendererCore.h"
#include "rhi/assets/RenderIds.h"

namespace zorv::rhi {

inline constexpr uint32_t kRadiantShapeCount = 4;  // cube, plane, sphere, cylinder

class DistanceFieldVolume {
public:
    // Sampler, images and views, one upload waited for; false (logged) when
    // an image or the upload fails, with what was made kept for Destroy.
    bool Create(RendererCore& r);
    void Destroy(RendererCore& r);
    bool IsReady() const { return ready; }
    // The view mesh ID `meshId` samples; null before Create or out of range.
    VkImageView MeshView(uint32_t meshId) const { return meshId < kMeshSlotCount ? views[meshId] : VK_NULL_HANDLE; }
    uint64_t TrackedBytes() const { return trackedBytes; }

    VkSampler sampler = VK_NULL_HANDLE;

private:
    // kRadiantShapeCount shapes, then the shared empty field (only the cube on a mobile tier without Radiant).
    std::array<GpuImage, kRadiantShapeCount + 1> images{};
    std::array<VkImageView, kMeshSlotCount> views{};
    uint64_t trackedBytes = 0;
    bool ready = false;
};

}  // namespace zorv::rhi
