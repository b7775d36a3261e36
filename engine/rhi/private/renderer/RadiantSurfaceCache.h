#pragma once
// The Radiant surface cache: for each of the nine built-in mesh slots six
// 64 x 64 cards (one per axis direction, in the mesh's local frame) of the
// radiance a white surface receives, baked on the GPU from the mesh distance
// fields under the current sun and sky. The probe gather reads a card where a
// ray hits an entity and multiplies it by that entity's base colour. A bake
// is recorded by the frame whenever one is requested (start-up,
// r.surfacecache.refresh, the render-test history reset).

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

namespace radiant {

inline constexpr uint32_t kCardSize = 64;       // texels per card side
inline constexpr uint32_t kCardMeshes = 9;      // built-in mesh slots 0..8
inline constexpr uint32_t kCardFaces = 6;       // +x, -x, +y, -y, +z, -z
inline constexpr uint32_t kCardLayers = kCardMeshes * kCardFaces;
inline constexpr uint32_t kCardShapes = 4;      // cube, plane, sphere, cylinder: the others bake empty
inline constexpr float kCardExtent = 1.5f;      // a card spans [-1.5, 1.5] on both axes
inline constexpr uint64_t kSurfaceCacheBytes = uint64_t(kCardSize) * kCardSize * 8 * kCardLayers;

}  // namespace radiant

class RadiantSurfaceCache {
public:
    // The atlas, cleared to opaque black, and its sampler; a bake is requested.
    // False (logged) when the image or its clear failed.
    bool Create(RendererCore& r);
    // The bake pipeline over the mesh fields and the sky-view LUT; false (logged) when missing or failed.
    bool CreateBakePipeline(RendererCore& r);
    // Bakes all cards into the frame when a bake is requested and the pipeline exists; false when nothing ran.
    bool Record(RendererCore& r);
    void Destroy(RendererCore& r);

    bool Ready() const { return atlas.view != VK_NULL_HANDLE && sampler != VK_NULL_HANDLE; }

    GpuImage atlas{};
    VkSampler sampler = VK_NULL_HANDLE;
    uint32_t bakes = 0;  // bakes recorded since creation

private:
    std::unique_ptr<IRHIShaderModule> shader;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    std::unique_ptr<IRHIPipeline> pipeline;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
};

}  // namespace zorv::rhi
