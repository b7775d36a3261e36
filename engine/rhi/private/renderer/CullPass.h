#pragma once
// GPU frustum culling of the static scene: a compute pass that tests each
// candidate instance of a mesh slot against the camera frustum, appends the
// kept ones to the slot's range of the frame's instance buffer and counts
// them into the slot's indexed indirect command. Without it (or with r.cull
// 0) DrawScene culls on the CPU. It owns its pipeline, set layout and the
// per-frame sets, and registers the scene-draw switches of the console.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

struct Candidate;

// The shader's push-constant block.
struct CullPushConstants {
    glm::vec4 frustumPlanes[6];
    uint32_t meshIndex = 0;
    uint32_t candidateBase = 0;
    uint32_t candidateCount = 0;
    uint32_t visibleBase = 0;
};
static_assert(sizeof(CullPushConstants) == 112);

inline constexpr uint32_t kCullGroupSize = 64;

// One cull dispatch: a mesh slot's candidates and where its survivors go.
struct CullDispatch {
    uint32_t slot = 0;
    uint32_t candidateBase = 0;
    uint32_t candidateCount = 0;
    uint32_t visibleBase = 0;
    uint32_t groups = 0;  // one thread a candidate
};
// Slots in ascending order, those without candidates left out; candidates are
// packed slot after slot, survivors start at the slot's firstInstance.
std::vector<CullDispatch> PlanCullDispatches(const std::vector<DrawIndexedIndirectCommand>& commands,
                                             const std::vector<uint32_t>& slotCounts);

class CullPass {
public:
    // False (logged as a warning) leaves the scene on the CPU path and registers no commands.
    bool Create(RendererCore& r);
    void Destroy(RendererCore& r);
    // The GPU path is taken this frame: the pipeline exists and r.cull is on.
    bool IsActive() const { return pipeline != nullptr && enabled; }
    // The compute pipeline from the current shader code; a failure keeps the one there was.
    bool CreatePipeline(RendererCore& r);

    // The frame's candidate buffer, grown to hold `count` candidates and mapped
    // for the caller to write them into; null (logged) when it cannot be.
    Candidate* MapCandidates(RendererCore& r, uint32_t count);
    // With the frame's `candidateCount` candidates written through MapCandidates
    // (per slot ranges given by the commands' firstInstance and `slotCounts`),
    // uploads the commands (instanceCount 0), then dispatches one cull per slot
    // with candidates and makes the results visible to the indirect draws and
    // the vertex shader. Records outside any rendering; false when the frame's
    // buffers do not hold them.
    bool Record(RendererCore& r, uint32_t candidateCount, const std::vector<DrawIndexedIndirectCommand>& commands,
                const std::vector<uint32_t>& slotCounts);

    void RegisterCommands(RendererCore& r);
    void UnregisterCommands();

    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    std::array<VkDescriptorSet, kFramesInFlight> sets{};
    std::unique_ptr<IRHIPipeline> pipeline;
    // Each frame slot's candidates, made with the scene buffers and grown here.
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> candidateBuffers;
    bool enabled = false;  // r.cull
    bool commandsRegistered = false;

private:
    // Grows the frame's candidate buffer to `count` candidates; false when it cannot.
    bool EnsureCandidateCapacity(RendererCore& r, uint32_t count);
    void WriteSet(RendererCore& r, uint32_t frame);

    std::array<uint32_t, kFramesInFlight> candidateCapacity{};
    // What each frame's set points at, rewritten when a buffer is replaced.
    std::array<VkBuffer, kFramesInFlight> boundCandidates{};
    std::array<VkBuffer, kFramesInFlight> boundInstances{};
};

}  // namespace zorv::rhi
