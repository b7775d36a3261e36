/*
 * Decides which shadow pages should exist and assigns them physical pages from a fixed pool.
 * ApplyPageRequests drives a frame: it opens the frame on the table, releases pages, then requests
 * the wanted ones, and the frame number stamped by a request decides what may be evicted.
 * physicalOf and owner mirror each other, and a physical page is either owned or on the free list,
 * so both sides have to change together, as they do in Request and Unmap. Configure comes first,
 * since until then the table has no pages.
 */
#include "rhi/private/renderer/VirtualShadowPageTable.h"

#include <algorithm>

namespace zorv::rhi {

bool VsmPageWanted(const VsmResidencyLimits& limits, uint32_t pagesPerTile, uint32_t tile, uint32_t page) {
    // A tile cap of 0 still leaves tile 0, while a page cap of 0 drops every page.
    const uint32_t tiles = std::clamp<uint32_t>(limits.maxTiles, 1, kVSMLevels);
    const uint32_t pages = std::min(limits.maxPagesPerTile, pagesPerTile);
    if (tile >= tiles || page >= pages) return false;
    // With the default extents and a maxDistance of 60, tile 2 is wanted because 60 > 50, and tile
    // 3 is not because 60 > 100 fails. Tile 0 has no inner boundary to test.
    return tile == 0 || limits.maxDistance > limits.extents[tile - 1];
}

VsmTexel VsmPageOrigin(uint32_t tile, uint32_t page, uint32_t pageWidth, uint32_t pageHeight, uint32_t pagesX) {
    // Without columns the division below is impossible, so the tile's corner is returned.
    // Otherwise tile 1, page 35 with 16 columns of 128 x 128 is column 3, row 2: (2048 + 384, 256)
    // = (2432, 256).
    if (pagesX == 0) return {kVSMTileSize * (tile % 2), kVSMTileSize * (tile / 2)};
    return {kVSMTileSize * (tile % 2) + (page % pagesX) * pageWidth,
            kVSMTileSize * (tile / 2) + (page / pagesX) * pageHeight};
}

VsmFrameResidency ApplyPageRequests(VirtualShadowPageTable& table, const VsmResidencyLimits& limits,
                                    const uint32_t* requests, uint32_t keepFrames) {
    VsmFrameResidency out;
    const uint32_t pagesPerTile = table.PagesPerTile();
    table.BeginFrame();
    // Released first, so pages that left the view are free for the ones that entered it.
    for (uint32_t tile = 0; tile < kVSMLevels; ++tile) {
        for (uint32_t k = 0; k < pagesPerTile; ++k) {
            const bool asked = requests == nullptr || requests[tile * pagesPerTile + k] != 0;
            // With keepFrames 2, a page last requested in frame 10 is idle for 1 and 2 in frames
            // 11 and 12 and goes in frame 13. BeginFrame has to run before this test for the count
            // to include the current frame.
            if (!VsmPageWanted(limits, pagesPerTile, tile, k) || (!asked && table.IdleFrames(tile, k) > keepFrames)) {
                table.Release(tile, k);
            }
        }
    }
    // Low tiles ask first, and pages requested this frame cannot be evicted, so a short pool fails
    // the tail: with 100 physical pages and 120 requests, the last 20 are refused.
    for (uint32_t tile = 0; tile < kVSMLevels; ++tile) {
        for (uint32_t k = 0; k < pagesPerTile; ++k) {
            const bool asked = requests == nullptr || requests[tile * pagesPerTile + k] != 0;
            if (!asked || !VsmPageWanted(limits, pagesPerTile, tile, k)) continue;
            ++out.requested;
            if (table.Request(tile, k) == VirtualShadowPageTable::kNoPage) ++out.refused;
        }
    }
    return out;
}

// The arrays are sized with the clamped page count, which Index uses too. Mappings dropped here
// are not reported, because the change list is cleared with them.
void VirtualShadowPageTable::Configure(uint32_t pages, uint32_t physicalPages) {
    pagesPerTile = std::min(pages, kVSMMaxPagesPerTile);
    frame = 0;
    mapped = 0;
    evictions = 0;
    refused = 0;
    physicalOf.assign(size_t(kVSMLevels) * pagesPerTile, kNoPage);
    dirty.assign(physicalOf.size(), false);
    owner.assign(physicalPages, kNoPage);
    lastUsed.assign(physicalPages, 0);
    freeList.clear();
    // Handed out lowest first.
    for (uint32_t p = physicalPages; p > 0; --p) freeList.push_back(p - 1);
    changes.clear();
}

// Advancing the number makes the existing stamps older than the current frame, so their pages can
// be evicted again.
void VirtualShadowPageTable::BeginFrame() {
    ++frame;
    refused = 0;
}

uint32_t VirtualShadowPageTable::Request(uint32_t level, uint32_t page) {
    if (level >= kVSMLevels || page >= pagesPerTile) return kNoPage;
    const uint32_t v = Index(level, page);
    uint32_t p = physicalOf[v];
    if (p == kNoPage) {
        if (!freeList.empty()) {
            p = freeList.back();
            freeList.pop_back();
        } else {
            // The least recently requested page not asked for this frame.
            uint64_t oldest = frame;
            // Starting from the current frame with a strict comparison leaves out pages stamped
            // this frame; equal stamps go to the lowest physical page. The free list is empty
            // here, so each physical page has an owner and owner[p] below is a valid index.
            for (uint32_t i = 0; i < owner.size(); ++i) {
                if (lastUsed[i] < oldest) {
                    oldest = lastUsed[i];
                    p = i;
                }
            }
            if (p == kNoPage) {
                ++refused;
                return kNoPage;
            }
            // Queues the loss before the gain recorded below, so changes applied in order end with
            // the new mapping.
            Unmap(owner[p]);
            freeList.pop_back();  // Unmap returned it to the free list
            ++evictions;
        }
        owner[p] = v;
        physicalOf[v] = p;
        // Nothing has been drawn into the physical page for this virtual page yet.
        dirty[v] = true;
        ++mapped;
        changes.push_back({level, page, p, true});
    }
    // Also reached by pages that were already mapped: the stamp protects them for the rest of the
    // frame.
    lastUsed[p] = frame;
    return p;
}

void VirtualShadowPageTable::Unmap(uint32_t v) {
    const uint32_t p = physicalOf[v];
    if (p == kNoPage) return;
    // Reverses Index: with 256 pages per tile, v = 300 is level 1, page 44.
    changes.push_back({v / pagesPerTile, v % pagesPerTile, p, false});
    physicalOf[v] = kNoPage;
    // Only mapped pages may be dirty, or NeedsRender would ask for drawing where there is no
    // physical page.
    dirty[v] = false;
    owner[p] = kNoPage;
    lastUsed[p] = 0;
    freeList.push_back(p);
    --mapped;
}

void VirtualShadowPageTable::Release(uint32_t level, uint32_t page) {
    if (level >= kVSMLevels || page >= pagesPerTile) return;
    Unmap(Index(level, page));
}

void VirtualShadowPageTable::Invalidate() {
    for (size_t v = 0; v < physicalOf.size(); ++v) dirty[v] = physicalOf[v] != kNoPage;
}

void VirtualShadowPageTable::MarkRendered(uint32_t level, uint32_t page) {
    if (level < kVSMLevels && page < pagesPerTile) dirty[Index(level, page)] = false;
}

bool VirtualShadowPageTable::NeedsRender(uint32_t level, uint32_t page) const {
    return level < kVSMLevels && page < pagesPerTile && dirty[Index(level, page)];
}

uint32_t VirtualShadowPageTable::PhysicalOf(uint32_t level, uint32_t page) const {
    return level < kVSMLevels && page < pagesPerTile ? physicalOf[Index(level, page)] : kNoPage;
}

uint64_t VirtualShadowPageTable::IdleFrames(uint32_t level, uint32_t page) const {
    const uint32_t p = PhysicalOf(level, page);
    // An unmapped page counts as idle without end, so ApplyPageRequests may call Release on it,
    // which then does nothing.
    return p == kNoPage ? UINT64_MAX : frame - lastUsed[p];
}

std::vector<VirtualShadowPageTable::Change> VirtualShadowPageTable::TakeChanges() {
    std::vector<Change> out;
    // The swap leaves the queue empty, so a change is delivered once.
    out.swap(changes);
    return out;
}

}  // namespace zorv::rhi
