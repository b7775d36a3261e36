#pragma once
// The runtime virtual texture as the renderer runs it: the page cache, the
// page table it keeps in step (a page mapped when it becomes resident and
// unmapped when it is evicted), the feedback cycles with a use stamp that
// grows every cycle, the "RVT visualize" line and the r.rvt.* commands.
// The GPU atlas, its page producer and the terrain's feedback attachment are
// not part of this build: pages are cached and mapped on the CPU only.

#include <array>
#include <cstdint>

#include "rhi/private/renderer/RVTContext.h"
#include "rhi/private/renderer/VirtualTextureSystem.h"

namespace zorv::rhi {

struct RendererSettings;

// 512 at least, else rounded down to a multiple of the page size.
uint32_t ClampRVTAtlasSize(uint32_t requested);

class RuntimeVirtualTexture {
public:
    void Initialize(RendererSettings& settings);
    void Shutdown();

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

private:
    void RegisterCommands(RendererSettings& settings);
    void UnregisterCommands();
    bool commandsRegistered = false;
};

}  // namespace zorv::rhi
