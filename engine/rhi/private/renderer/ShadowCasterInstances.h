#pragma once
// The frame's shadow casters drawn as instances. Once a frame the casters
// (visible layer, resolved level of detail, mesh with buffers) are ordered by
// mesh slot and their world matrices written to the frame slot's storage
// buffer; each shadow view then writes the indices of the casters that reach
// its map and records one instanced draw per run of one mesh, with only the
// light's matrix pushed. Recording a draw and a push per caster and view was
// what large scenes spent their frame's CPU time on. Depth-only draws with a
// less-or-equal test give the same map in any order, so the ordering is free.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/ShadowCasterCulling.h"

namespace zorv::rhi {

// Which local box a caster is tested with: the camera culling's (moving meshes
// padded) or the mesh's own.
enum class CasterBounds : uint8_t { Culling, Mesh };

// What one view's draws did: casters drawn, casters its planes dropped, draws recorded.
struct CasterViewCounts {
    uint32_t drawn = 0;
    uint32_t culled = 0;
    uint32_t draws = 0;
};

class ShadowCasterInstances {
public:
    // The set layout the shadow pipeline is built with; false (logged) leaves the renderer without shadows.
    bool Create(RendererCore& r);
    // Buffers and layout; the sets go back with the renderer's pool. Safe to call twice.
    void Destroy(RendererCore& r);

    // Gathers `view`'s casters and writes their matrices; before the frame's first shadow view.
    void BeginFrame(RendererCore& r, const FrameView& view);
    // Into the open rendering with the shadow pipeline bound: binds the caster
    // set, pushes the light's matrix and draws every gathered caster whose box
    // is not wholly behind one of the first `planeCount` planes.
    CasterViewCounts Draw(RendererCore& r, const FrameView& view, const glm::mat4& lightViewProjection,
                          const std::array<glm::vec4, 6>& planes, int planeCount, CasterBounds bounds);

    uint32_t CasterCount() const { return static_cast<uint32_t>(casters.size()); }
    // Casters drawn by all of the frame's views together.
    uint32_t CastersDrawn() const { return castersDrawn; }
    // Matrices the frame slot's buffer holds.
    uint32_t WorldCapacity(uint32_t frameSlot) const;

    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;

private:
    struct Caster {
        uint32_t instance;  // into the view's instances
        uint32_t slot;
    };
    // A set over the slot's matrices and a buffer of indices for views.
    struct Page {
        std::unique_ptr<IRHIBuffer> indices;
        uint32_t* mapped = nullptr;
        uint32_t capacity = 0;
        VkDescriptorSet set = VK_NULL_HANDLE;
        VkDescriptorPool pool = VK_NULL_HANDLE;
    };
    struct FrameBuffers {
        std::unique_ptr<IRHIBuffer> worlds;
        glm::mat4* mapped = nullptr;
        uint32_t capacity = 0;
        std::vector<Page> pages;
        uint32_t page = 0;  // the page the next view writes to
        uint32_t used = 0;  // of its indices
    };

    bool EnsureWorlds(RendererCore& r, FrameBuffers& frame, uint32_t count);
    // A page with room for `count` more indices, made or grown when needed.
    Page* ReservePage(RendererCore& r, FrameBuffers& frame, uint32_t count);
    bool MakePage(RendererCore& r, FrameBuffers& frame, Page& page, uint32_t capacity);
    void FreePage(RendererCore& r, Page& page);
    const CasterBoxColumns& WorldBoxes(const RendererCore& r, const FrameView& view, CasterBounds bounds);

    std::array<FrameBuffers, kFramesInFlight> frames{};
    std::vector<Caster> casters;  // in mesh-slot order; a caster's place is its matrix's
    std::vector<Caster> scratch;
    std::vector<uint32_t> passed;  // a view's kept casters before they go to the page
    std::vector<uint32_t> slotCounts;
    // The casters' world boxes of either kind, made at the frame's first view that tests with it.
    std::array<CasterBoxColumns, 2> worldBoxes;
    std::array<bool, 2> worldBoxesMade{};
    const FrameView* gatheredView = nullptr;
    uint64_t gatheredFrame = 0;
    bool ready = false;  // the frame's matrices are in place
    uint32_t castersDrawn = 0;
};

}  // namespace zorv::rhi
