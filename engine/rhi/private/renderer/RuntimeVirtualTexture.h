#pragma once
// The runtime virtual texture as the renderer runs it: the page cache, the
// page table it keeps in step (a page mapped when it becomes resident and
// unmapped when it is evicted), the feedback cycles with a use stamp that
// grows every cycle, the "RVT visualize" line and the r.rvt.* commands.
// With its device side (RVTGpu) every page that becomes resident is
// produced into its atlas slot, the terrain reads the uploaded page table
// and its feedback copies fill the ring; without it pages are cached and
// mapped on the CPU only.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "rhi/private/renderer/RVTContext.h"
#include "rhi/private/renderer/VirtualTextureSystem.h"

namespace zorv::rhi {

struct RendererSettings;
class RendererCore;
class RVTGpu;
struct RVTPageFill;

// 512 at least, else rounded down to a multiple of the page size.
uint32_t ClampRVTAtlasSize(uint32_t requested);

class RuntimeVirtualTexture {
public:
    RuntimeVirtualTexture();
    ~RuntimeVirtualTexture();

    void Initialize(RendererSettings& settings);
    // After Initialize: atlas, sampled side and feedback; false leaves the CPU-only path.
    bool InitializeGpu(RendererCore& r);
    // The device side goes too; safe to call twice.
    void Shutdown();
    // The feedback target follows a render extent that outgrew it. The device must be idle.
    void OnResize(RendererCore& r);
    // The GPU side that the terrain samples and writes feedback for (atlas, page table, feedback target).
    bool GpuSamplingReady() const;
    // Hot reload of the fill shader: a new pipeline, and the pages the old one made are made again.
    bool RebuildFillPipeline(RendererCore& r);
    // Before a terrain draw that samples: a stale GPU page table is refreshed.
    void UploadPageTableIfDirty();

    // One feedback cycle from a buffer of feedback words; a buffer without requests changes nothing.
    void ProcessFeedback(const uint32_t* words, uint32_t count);
    // BeginFrame's step once the frame slot's fence signalled: the slot's feedback and the visualize line.
    void OnFrameSlotReady(uint32_t frameSlot);
    // Drops every page and unmaps the whole table (a new splat map, a rebuilt terrain).
    void InvalidateAll();

    RVTContext context;
    VirtualTextureSystem cache;
    bool pageTableDirty = true;  // the GPU copy of the table is stale
    bool samplingEnabled = false;  // r.rvt.enabled: the terrain samples the atlas
    uint32_t visualizeInterval = 0;
    uint32_t visualizeCounter = 0;
    uint64_t cycleStamp = 0;  // grows by one per feedback cycle

    // The two-entry feedback ring the terrain's copies fill; empty without the GPU side.
    struct FeedbackEntry {
        uint32_t* words = nullptr;
        uint32_t count = 0;
        bool ready = false;
    };
    std::array<FeedbackEntry, 2> feedbackRing{};
    std::unique_ptr<RVTGpu> gpu;
    uint64_t pagesProduced = 0;  // pages filled into the atlas since start-up

private:
    // Every page a cycle made resident, produced in one submission.
    void FlushFills();
    void PointRingAtGpu();
    void RegisterCommands(RendererSettings& settings);
    void UnregisterCommands();
    bool commandsRegistered = false;
    std::vector<RVTPageFill> pendingFills;
};

}  // namespace zorv::rhi
