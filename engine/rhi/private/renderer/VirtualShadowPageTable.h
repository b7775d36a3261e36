#pragma once
// The CPU side of the virtual shadow map: which virtual pages (a clipmap
// level and a page of its tile) the residency limits want, and the table
// mapping each wanted virtual page to one page of the physical page pool.
// Pages are handed out from the free list first, then by evicting the least
// recently requested page that this frame did not ask for; a page is never
// given to two virtual pages at once. A mapped page needs drawing until the
// pass marks it rendered; moving the light invalidates every mapping's contents.

#include <array>
#include <cstdint>
#include <vector>

namespace zorv::rhi {

inline constexpr uint32_t kVSMTileSize = 2048;   // texels along one clipmap tile
inline constexpr uint32_t kVSMAtlasSize = 4096;  // 2 x 2 tiles
inline constexpr uint32_t kVSMLevels = 4;        // one tile per clipmap level
inline constexpr uint32_t kVSMMaxPagesPerTile = 256;

// The three residency limits of the console and the level extents they are measured against.
struct VsmResidencyLimits {
    uint32_t maxTiles = 4;
    uint32_t maxPagesPerTile = kVSMMaxPagesPerTile;
    float maxDistance = 1000.0f;
    std::array<float, kVSMLevels> extents{25.0f, 50.0f, 100.0f, 200.0f};
};

// Page `page` of tile `tile` is kept: the tile is within the tile cap, its
// inner boundary is nearer than the maximum distance, and the page is within the page cap.
bool VsmPageWanted(const VsmResidencyLimits& limits, uint32_t pagesPerTile, uint32_t tile, uint32_t page);

// Top-left atlas texel of page `page` of tile `tile`: the tile's quadrant,
// then the page's column and row in the tile's grid of `pagesX` per row.
struct VsmTexel {
    uint32_t x = 0;
    uint32_t y = 0;
};
VsmTexel VsmPageOrigin(uint32_t tile, uint32_t page, uint32_t pageWidth, uint32_t pageHeight, uint32_t pagesX);

class VirtualShadowPageTable;

// One frame's residency: every page the limits want and, once the depth
// buffer's requests are known (`requests`: one word per virtual page, level
// by level, non-zero when requested), a visible pixel asked for is requested
// from the table. A page no longer asked for keeps its physical page for
// `keepFrames` frames (sub-pixel jitter moves pixels across page borders from
// frame to frame), then is released; a page the limits drop goes at once.
// Null requests keep every page the limits want (the frames before the first
// requests arrive).
struct VsmFrameResidency {
    uint32_t requested = 0;  // pages asked of the table
    uint32_t refused = 0;    // of them, left without a page (the pool was full)
};
VsmFrameResidency ApplyPageRequests(VirtualShadowPageTable& table, const VsmResidencyLimits& limits,
                                    const uint32_t* requests, uint32_t keepFrames = 0);

class VirtualShadowPageTable {
public:
    static constexpr uint32_t kNoPage = 0xFFFFFFFFu;

    // One mapping made or dropped since the last TakeChanges.
    struct Change {
        uint32_t level = 0;
        uint32_t page = 0;
        uint32_t physical = 0;
        bool mapped = false;  // false: the virtual page lost `physical`
    };

    // Drops every mapping; `pagesPerTile` above the cap is clamped to it.
    void Configure(uint32_t pagesPerTile, uint32_t physicalPages);
    // Starts a frame: requests after it protect their pages from eviction until the next one.
    void BeginFrame();
    // The physical page holding the virtual page this frame, kNoPage when the
    // page is out of range or every physical page is already requested this frame.
    uint32_t Request(uint32_t level, uint32_t page);
    // Frees the virtual page's physical page; nothing when it has none.
    void Release(uint32_t level, uint32_t page);
    // The light moved: every mapped page needs drawing again.
    void Invalidate();
    void MarkRendered(uint32_t level, uint32_t page);
    bool NeedsRender(uint32_t level, uint32_t page) const;

    uint32_t PhysicalOf(uint32_t level, uint32_t page) const;
    // Frames begun since the virtual page's physical page was last requested; 0 when requested this frame.
    uint64_t IdleFrames(uint32_t level, uint32_t page) const;
    uint32_t PagesPerTile() const { return pagesPerTile; }
    uint32_t PhysicalPages() const { return static_cast<uint32_t>(owner.size()); }
    uint32_t MappedCount() const { return mapped; }
    uint32_t EvictionCount() const { return evictions; }
    uint32_t RefusedThisFrame() const { return refused; }
    std::vector<Change> TakeChanges();

private:
    uint32_t Index(uint32_t level, uint32_t page) const { return level * pagesPerTile + page; }
    void Unmap(uint32_t virtualIndex);

    uint32_t pagesPerTile = 0;
    uint64_t frame = 0;
    uint32_t mapped = 0;
    uint32_t evictions = 0;
    uint32_t refused = 0;
    std::vector<uint32_t> physicalOf;  // per virtual page
    std::vector<bool> dirty;           // per virtual page: mapped but not drawn since
    std::vector<uint32_t> owner;       // per physical page: its virtual page, or kNoPage
    std::vector<uint64_t> lastUsed;    // per physical page: the frame that last requested it
    std::vector<uint32_t> freeList;
    std::vector<Change> changes;
};

}  // namespace zorv::rhi
