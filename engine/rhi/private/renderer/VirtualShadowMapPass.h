#pragma once
// Virtual shadow maps for the sun: four camera-centred clipmap levels drawn
// each frame into the four 2048 x 2048 tiles of one 4096 x 4096 depth atlas,
// casters culled per level. Where the device offers sparse residency the
// atlas memory is bound page by page from a pool the page table hands out,
// and the residency limits of the console decide which pages keep memory;
// elsewhere the atlas is bound whole. The lit scene shaders read it through
// binding 4 of the shadow set while r.vsm is on (off by default). The atlas
// does not depend on the window, so a resize keeps it.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/VirtualShadowPageRequests.h"
#include "rhi/private/renderer/VirtualShadowPageTable.h"

namespace zorv::rhi {

struct SceneUBO;

// The light view-projection of one level: camera position snapped to the
// level's texel grid in the light plane, seen from 200 m towards the sun.
glm::mat4 VsmLevelMatrix(const glm::vec3& sunDirection, const glm::vec3& cameraPosition, float extent);

class VirtualShadowMapPass {
public:
    // The atlas (sparse when the device allows, else whole) written into
    // binding 4 of `set`, and the console commands. False (logged) leaves r.vsm inert.
    bool Create(RendererCore& r, VkDescriptorSet set);
    void Destroy(RendererCore& r);
    // The frame draws and samples the atlas instead of the cascades.
    bool IsActive(const RendererCore& r) const;

    // Level matrices for this frame's camera; before the scene constants.
    void Prepare(RendererCore& r, const FrameView& view);
    void FillSceneConstants(const RendererCore& r, SceneUBO& ubo) const;
    // Residency, then every level's casters (on a sparse atlas only the bound
    // pages'); records outside any open rendering.
    void Record(RendererCore& r, const FrameView& view);
    // After the scene pass, depth readable: the pages this frame's pixels need.
    void RecordRequests(RendererCore& r);
    // Binds and unbinds pages when the wanted ones changed (the limits, or the
    // pages the view requests); blocking, sparse atlas only.
    void UpdateResidency(RendererCore& r);
    // The atlas into binding 4 of the composite set (the r.vsm.debug thumbnail);
    // after every rewrite of that set's placeholders.
    void PublishToComposite(RendererCore& r) const;
    // The page grid requests are made in.
    VsmPageGrid Grid() const;

    bool enabled = false;  // r.vsm
    bool stats = false;    // r.vsm.stats
    VsmResidencyLimits limits;
    std::array<glm::mat4, kVSMLevels> matrices{};

    VkImage atlas = VK_NULL_HANDLE;
    VkImageView atlasView = VK_NULL_HANDLE;
    VkDeviceMemory atlasMemory = VK_NULL_HANDLE;  // whole-atlas allocation; null when sparse
    VkSampler sampler = VK_NULL_HANDLE;
    VkDescriptorSet shadowSet = VK_NULL_HANDLE;
    bool sparseActive = false;
    uint32_t pageWidth = 0, pageHeight = 0;
    uint32_t pagesX = 0, pagesY = 0, pagesPerTile = 0;
    uint64_t pageBytes = 0;         // tracked per bound page under "RHI/VSMAtlas"
    uint64_t pageAllocBytes = 0;    // what one page allocation asks of the device
    uint32_t memoryType = 0;
    uint64_t residentBytes = 0;
    VirtualShadowPageTable pages;
    std::vector<VkDeviceMemory> pool;  // per physical page, null until first handed out
    GpuImage scratch{};                // sparse only: one tile the levels are drawn into, then copied
    VirtualShadowPageRequests requests;
    std::array<uint32_t, kVSMLevels> drawn{};
    std::array<uint32_t, kVSMLevels> culled{};
    std::array<uint32_t, kVSMLevels> boundPerLevel{};  // pages drawn this frame (the whole tile where bound whole)

private:
    bool CreateSparse(RendererCore& r);
    bool CreateWhole(RendererCore& r);
    // One level's casters into `area` of `target` (cleared first), the tile's
    // viewport at `origin`; casters outside the area are culled. Without a
    // target every caster counts as culled.
    void DrawLevel(RendererCore& r, const FrameView& view, uint32_t level, VkImageView target, VkOffset2D origin,
                   const VkRect2D& area);
    // Every virtual page bound to its physical page's memory, or unbound; waits for the bind.
    bool SubmitBinds(RendererCore& r);
    void RegisterCommands(RendererCore& r);
    void UnregisterCommands();

    bool commandsRegistered = false;
    bool mobile = false;  // the placeholder atlas of a mobile tier
    glm::vec3 lastSun{0.0f};
    glm::vec3 camera{0.0f};
    bool residencyFromRequests = false;  // the last residency followed read-back requests
    bool prepared = false;  // this frame's matrices are set; the requests are dispatched with them
};

}  // namespace zorv::rhi
