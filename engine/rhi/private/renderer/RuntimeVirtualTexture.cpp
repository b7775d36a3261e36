// Page cache, page table and console of the runtime virtual texture.

#include "rhi/private/renderer/RuntimeVirtualTexture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/NumberParse.h"
#include "core/Log.h"
#include "rhi/RendererSettings.h"
#include "rhi/private/renderer/RVTGpu.h"

namespace zorv::rhi {

namespace {

constexpr uint32_t kPageTableDim = 256;
// Initialize hands this one value to both the page table context and the page cache, and
// ClampRVTAtlasSize rounds to it, so the three agree on how many texels a page spans.
constexpr uint32_t kPageSize = 128;
constexpr uint32_t kMaxUniquePerCycle = 1024;

using Args = std::vector<std::string>;

// A decimal page coordinate; false for text that is not one or lies outside 32 bits.
bool ParseCoordinate(const std::string& text, uint32_t& out) {
    // On failure out keeps its old value, so callers test the result before they use the number.
    const std::optional<uint32_t> value = core::ParseWhole<uint32_t>(text);
    if (value) out = *value;
    return value.has_value();
}

// The pattern may use fewer than four numbers, because printf ignores surplus arguments;
// r.rvt.stats passes a 0 as filler. Each conversion has to be %u to match the arguments, and a
// reply longer than 159 characters is cut.
std::string FormatReply(const char* pattern, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    char text[160];
    std::snprintf(text, sizeof(text), pattern, a, b, c, d);
    return text;
}

}  // namespace

// Integer division drops the partial page: 1000 / 128 is 7, so 1000 becomes 896. A request of 511
// is raised to 512, which is exactly four pages.
uint32_t ClampRVTAtlasSize(uint32_t requested) {
    if (requested < 512) return 512;
    return requested / kPageSize * kPageSize;
}

// Constructor and destructor are defined here because the header only forward-declares RVTGpu and
// RVTPageFill, and the members that own them need the complete types.
RuntimeVirtualTexture::RuntimeVirtualTexture() = default;
RuntimeVirtualTexture::~RuntimeVirtualTexture() = default;

void RuntimeVirtualTexture::Initialize(RendererSettings& settings) {
    context.Initialize({kPageTableDim, settings.rvtAtlasSize, kPageSize, 12});
    // The cache gets one slot for each page-sized square of the atlas, so every slot number it
    // gives out has a place in the context's grid.
    const uint32_t perRow = context.SlotsPerRow();
    cache.Initialize({kPageSize, perRow * perRow, 12, 268435456});
    // Runs when the cache makes a page resident. The mapping changes at once, while the pixel work
    // is only queued, so that FlushFills can produce a whole cycle's pages together. Without an
    // atlas nothing is queued. Both callbacks capture this, so the object must stay at its address
    // while the cache can call them.
    cache.onPageResident = [this](const PageRequest& r, uint32_t slot) {
        context.MapPage(r, slot);
        pageTableDirty = true;
        if (gpu && gpu->HasAtlas()) pendingFills.push_back({r, slot});
    };
    cache.onPageEvicted = [this](const PageRequest& r, uint32_t) {
        context.UnmapPage(r);
        pageTableDirty = true;
    };
    cycleStamp = 0;
    RegisterCommands(settings);
}

// The atlas is the one part that must succeed: without it the device side is dropped again and gpu
// stays null, which the other methods take as the CPU-only state. The context has to be
// initialized first, since the atlas is created from it.
bool RuntimeVirtualTexture::InitializeGpu(RendererCore& r) {
    if (!context.IsInitialized()) return false;
    gpu = std::make_unique<RVTGpu>();
    if (!gpu->CreateAtlas(r, context)) {
        gpu->Destroy();
        gpu.reset();
        core::Log<"Rendering">(core::LogLevel::Warning,
                               "RVT: no GPU atlas; pages are cached and mapped on the CPU only");
        return false;
    }
    // Their failures leave the terrain without the RVT set or without feedback.
    (void)gpu->CreateSamplerSide(r, context);
    (void)gpu->CreateFeedback(r);
    PointRingAtGpu();
    // The new device side has not received the table yet, so the next UploadPageTableIfDirty has
    // to send it even if no page changes before then.
    pageTableDirty = true;
    return true;
}

bool RuntimeVirtualTexture::GpuSamplingReady() const {
    // InitializeGpu returns true even when the sampler side or the feedback could not be created,
    // so each part is asked for here.
    return gpu && gpu->HasAtlas() && gpu->HasSamplerSide() && gpu->HasFeedback();
}

bool RuntimeVirtualTexture::RebuildFillPipeline(RendererCore& r) {
    // Pages are dropped only once the new pipeline exists. If its creation fails, the cached pages
    // and their mappings stay as they are.
    if (!gpu || !gpu->HasAtlas() || !gpu->CreateFillPipeline(r)) return false;
    InvalidateAll();
    return true;
}

void RuntimeVirtualTexture::UploadPageTableIfDirty() {
    if (!pageTableDirty || !gpu || !gpu->HasSamplerSide()) return;
    // The flag is cleared only by a successful upload, so a failed one is tried again at the next
    // call.
    if (gpu->UploadPageTable(context)) pageTableDirty = false;
}

void RuntimeVirtualTexture::OnResize(RendererCore& r) {
    if (!gpu) return;
    // The address of the first ring buffer shows whether GrowFeedback replaced the buffers. If it
    // is unchanged, the ring keeps its entries, including feedback that is ready but not yet
    // processed.
    const uint32_t* before = gpu->RingWords(0);
    gpu->GrowFeedback(r);
    if (gpu->RingWords(0) != before) PointRingAtGpu();
}

void RuntimeVirtualTexture::PointRingAtGpu() {
    for (uint32_t f = 0; f < feedbackRing.size(); ++f) {
        // Resetting the whole entry also clears count and ready, so feedback announced for an old
        // buffer is never read from a new one. Without a device side the pointers stay null.
        feedbackRing[f] = FeedbackEntry{};
        if (gpu) feedbackRing[f].words = gpu->RingWords(f);
    }
}

void RuntimeVirtualTexture::FlushFills() {
    if (pendingFills.empty()) return;
    // Only a successful submission counts towards pagesProduced. The queue is emptied either way,
    // so a later cycle submits just its own pages.
    if (gpu && gpu->Fill(pendingFills, context.PageSize(), context.PageTableDim())) {
        pagesProduced += pendingFills.size();
    }
    pendingFills.clear();
}

void RuntimeVirtualTexture::Shutdown() {
    // Commands go first because their callbacks use the cache and the ring. The ring is emptied
    // before the device side is destroyed, since its pointers come from there.
    UnregisterCommands();
    feedbackRing = {};
    pendingFills.clear();
    if (gpu) gpu->Destroy();
    gpu.reset();
    cache.Shutdown();
    context.Reset();
    pageTableDirty = true;
    samplingEnabled = false;
    visualizeCounter = 0;
}

void RuntimeVirtualTexture::ProcessFeedback(const uint32_t* words, uint32_t count) {
    if (!words || count == 0) return;
    const std::vector<PageRequest> list = DecodeFeedbackBuffer(words, count, kMaxUniquePerCycle);
    // A buffer without requests returns before the stamp moves, so frames that ask for nothing do
    // not make the resident pages look older.
    if (list.empty()) return;
    // Each cycle is newer than every earlier one, so least-recent eviction follows use.
    cache.BeginFeedbackCycle(++cycleStamp);
    // Requests are only collected here; ProcessPending acts on them, and its residency callbacks
    // fill the queue that FlushFills submits. Swapping these steps would delay the fills to a
    // later cycle.
    for (const PageRequest& r : list) cache.RequestPage(r);
    cache.ProcessPending();
    FlushFills();
}

void RuntimeVirtualTexture::OnFrameSlotReady(uint32_t frameSlot) {
    // The mask folds any slot number onto the two ring entries: slots 0 and 2 both use entry 0.
    // Clearing ready after processing keeps the same words from being counted as a second cycle.
    FeedbackEntry& entry = feedbackRing[frameSlot & 1];
    if (entry.ready && entry.words) {
        ProcessFeedback(entry.words, entry.count);
        entry.ready = false;
    }
    if (visualizeInterval == 0) return;
    // With an interval of 3 the counter reaches 1 and 2 silently, and the third call logs and
    // starts again from 0.
    if (++visualizeCounter < visualizeInterval) return;
    visualizeCounter = 0;
    const uint32_t readyEntries = (feedbackRing[0].ready ? 1u : 0u) + (feedbackRing[1].ready ? 1u : 0u);
    core::Log<"Rendering">(core::LogLevel::Info, "RVT visualize: resident={} pending={} free={} pendingFb={}",
                           cache.ResidentCount(), cache.PendingCount(), cache.FreeCount(), readyEntries);
}

void RuntimeVirtualTexture::InvalidateAll() {
    // Queued fills name slots of pages that are about to be dropped, so they are discarded before
    // the cache is emptied.
    pendingFills.clear();
    cache.Invalidate();
    context.ClearPageTable();
    pageTableDirty = true;
}

// The callbacks capture this, and r.lightmap.enabled captures settings by reference, so both must
// outlive the registration that UnregisterCommands ends.
void RuntimeVirtualTexture::RegisterCommands(RendererSettings& settings) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterCommand(
        "r.rvt.feedback.demo",
        "Write a single encoded page request into the feedback staging buffer + drain it through ProcessRVTFeedback. "
        "Demos the A3a consumer chain before A3b wires the real terrain.frag MRT writes + per-frame readback.",
        [this](const Args& args) -> std::string {
            if (args.size() < 2) return "usage: r.rvt.feedback.demo <pageX> <pageY>";
            if (!feedbackRing[0].words) return "r.rvt.feedback.demo: feedback infra not initialised";
            uint32_t x = 0, y = 0;
            if (!ParseCoordinate(args[0], x) || !ParseCoordinate(args[1], y)) {
                return "usage: r.rvt.feedback.demo <pageX> <pageY>";
            }
            PageRequest r;
            r.x = static_cast<uint16_t>(x);
            r.y = static_cast<uint16_t>(y);
            // Borrows the first word of ring entry 0 and sends it through the same decoding path
            // as real feedback, without touching the entry's ready flag. The word is zeroed
            // afterwards so the request does not linger in the buffer.
            feedbackRing[0].words[0] = EncodeFeedbackWord(r);
            ProcessFeedback(feedbackRing[0].words, 1);
            feedbackRing[0].words[0] = 0;
            return FormatReply("r.rvt.feedback.demo: requested (%u, %u); resident=%u free=%u", x, y, cache.ResidentCount(),
                          static_cast<uint32_t>(cache.FreeCount()));
        });
    console.RegisterCommand(
        "r.rvt.request",
        "Force-request an RVT page by virtual coords (x y). Demo of the A1+A2 producer+sampler chain before A3 wires "
        "the real feedback round-trip.",
        [this](const Args& args) -> std::string {
            uint32_t x = 0, y = 0;
            if (args.size() < 2 || !ParseCoordinate(args[0], x) || !ParseCoordinate(args[1], y)) {
                return "usage: r.rvt.request <pageX> <pageY>";
            }
            PageRequest r;
            r.x = static_cast<uint16_t>(x);
            r.y = static_cast<uint16_t>(y);
            // Skips the encoding and goes straight to the cache, so it also works without feedback
            // buffers. It still opens a new cycle, which gives the page the newest use stamp.
            cache.BeginFeedbackCycle(++cycleStamp);
            cache.RequestPage(r);
            cache.ProcessPending();
            FlushFills();
            return FormatReply("r.rvt.request: page (%u, %u) requested; resident=%u free=%u", x, y, cache.ResidentCount(),
                          static_cast<uint32_t>(cache.FreeCount()));
        });
    console.RegisterCommand("r.rvt.enabled", "Toggle RVT sampling in terrain.frag (0=splatmap blend, 1=RVT). Default 0.",
                            [this](const Args& args) {
                                // Only the exact text 0 switches it off, and any other argument
                                // switches it on. Without an argument the command just reports the
                                // current state.
                                if (!args.empty()) samplingEnabled = args[0] != "0";
                                return std::string("r.rvt.enabled = ") + (samplingEnabled ? "1" : "0");
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.lightmap.enabled",
                            "C1h: toggle baked-lightmap multiply in triangle_bindless.frag (0=fall back to "
                            "SH/Radiant/RT-GI, 1=lightmap_baker output). Default 0.",
                            [&settings](const Args& args) {
                                if (!args.empty()) settings.lightmapEnabled = args[0] != "0";
                                return std::string("r.lightmap.enabled = ") + (settings.lightmapEnabled ? "1" : "0");
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.rvt.stats", "Print RVT residency stats (resident / pending / free slots).",
                            [this](const Args&) {
                                return FormatReply("r.rvt.stats: resident=%u pending=%u free=%u", cache.ResidentCount(),
                                              static_cast<uint32_t>(cache.PendingCount()),
                                              static_cast<uint32_t>(cache.FreeCount()), 0);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.rvt.invalidate", "Invalidate the RVT cache (drops all resident pages).", [this](const Args&) {
        InvalidateAll();
        return std::string("r.rvt.invalidate: cache cleared");
    });
    console.RegisterCommand(
        "r.rvt.visualize",
        "Set RVT stats log cadence in frames (0 = off). When non-zero, Renderer logs r.rvt.stats every N frames so the "
        "producer / sampler / feedback loop can be observed without opening the editor. Default 0.",
        [this](const Args& args) {
            if (!args.empty()) {
                std::string refusal;
                const std::optional<int64_t> v = core::ParseArgument<int64_t>(
                    "r.rvt.visualize: frames", args[0], std::numeric_limits<int64_t>::min(),
                    std::numeric_limits<int64_t>::max(), refusal);
                if (!v) return refusal;
                // Values are clamped to the unsigned 32-bit range: -5 becomes 0, which turns the
                // log off, and 5000000000 becomes 4294967295.
                visualizeInterval = *v < 0 ? 0u : static_cast<uint32_t>(std::min<int64_t>(*v, 0xFFFFFFFFll));
            }
            return "r.rvt.visualize = " + std::to_string(visualizeInterval) + " (frames per log)";
        }, core::ConsoleAccess::Content);
    commandsRegistered = true;
}

void RuntimeVirtualTexture::UnregisterCommands() {
    if (!commandsRegistered) return;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // This list has to name every command that RegisterCommands adds. A name left out would keep a
    // callback with a dangling this in the console after shutdown.
    for (const char* name : {"r.rvt.feedback.demo", "r.rvt.request", "r.rvt.enabled", "r.lightmap.enabled", "r.rvt.stats",
                             "r.rvt.invalidate", "r.rvt.visualize"}) {
        console.UnregisterCommand(name);
    }
    commandsRegistered = false;
}

}  // namespace zorv::rhi
