// Residency of virtual-texture pages in the atlas slots, least recently used out.

#include "rhi/private/renderer/VirtualTextureSystem.h"

#include <algorithm>
#include <unordered_set>

#include "core/Log.h"

namespace zorv::rhi {

// Each field is cut to its bits, so x = 256 would come back as 0 and mip 16 as 0. Example: x 5, y
// 3, group 2, mip 1 gives 0xFF120305.
uint32_t EncodeFeedbackWord(const PageRequest& r) {
    return 0xFF000000u | ((uint32_t(r.mip) & 0xFu) << 20) | ((r.group & 0xFu) << 16) | ((uint32_t(r.y) & 0xFFu) << 8) |
           (uint32_t(r.x) & 0xFFu);
}

bool DecodeFeedbackWord(uint32_t word, PageRequest& out) {
    out.x = static_cast<uint16_t>(word & 0xFFu);
    out.y = static_cast<uint16_t>((word >> 8) & 0xFFu);
    out.group = (word >> 16) & 0xFu;
    out.mip = static_cast<uint8_t>((word >> 20) & 0xFu);
    // Any non-zero alpha byte counts as a request. `out` is filled in even when the result is
    // false, so the caller has to check it.
    return word > 0x00FFFFFFu;
}

std::vector<PageRequest> DecodeFeedbackBuffer(const uint32_t* words, uint32_t count, uint32_t maxUnique) {
    std::vector<PageRequest> list;
    if (!words || count == 0 || maxUnique == 0) return list;
    // Neither the list nor the set can outgrow the smaller of the two limits, so they do not
    // reallocate in the loop.
    const uint32_t reserve = std::min(count, maxUnique);
    list.reserve(reserve);
    std::unordered_set<PageKey> seen;
    seen.reserve(reserve);
    for (uint32_t i = 0; i < count; ++i) {
        PageRequest r;
        if (!DecodeFeedbackWord(words[i], r)) continue;
        if (!seen.insert(MakePageKey(r)).second) continue;
        list.push_back(r);
        // Pages first seen after the limit are dropped, however often they occur in the rest of
        // the buffer.
        if (list.size() >= maxUnique) break;
    }
    return list;
}

// Lists every slot without looking at occupancy, so it may run only after config is set and all
// slots have been cleared.
void VirtualTextureSystem::RebuildFreeSlots() {
    freeSlots.clear();
    // Taken from the back: slots go out as 0, 1, 2, ...
    for (uint32_t s = config.slotCount; s > 0; --s) freeSlots.push_back(s - 1);
}

// Capacity comes from slotCount; the budget is only logged here, 268435456 >> 20 = 256 MB. The
// callbacks are left as they were.
void VirtualTextureSystem::Initialize(const VirtualTextureConfig& c) {
    config = c;
    slots.assign(config.slotCount, CacheSlot{});
    RebuildFreeSlots();
    pages.clear();
    pending.clear();
    useStamp = 0;
    residentCount = 0;
    enabled = true;
    core::Log<"Rendering">(core::LogLevel::Info, "VirtualTextureSystem initialized: page={}px, cache={} slots, budget={}MB",
                           config.pageSize, config.slotCount, config.budgetBytes >> 20);
}

// onPageEvicted is not called for the dropped pages, so the owner has to clear its page table
// itself. Stamp, config and callbacks survive.
void VirtualTextureSystem::Invalidate() {
    pages.clear();
    pending.clear();
    std::fill(slots.begin(), slots.end(), CacheSlot{});
    RebuildFreeSlots();
    residentCount = 0;
}

void VirtualTextureSystem::Shutdown() {
    slots.clear();
    freeSlots.clear();
    pages.clear();
    pending.clear();
    // Clearing the callbacks also lets go of whatever they captured.
    onPageResident = nullptr;
    onPageEvicted = nullptr;
    enabled = false;
    residentCount = 0;
}

// Stamps should not go backwards between cycles, since eviction takes the lowest one. Requests
// left unprocessed are dropped, but their entries stay in `pages` as kRequested and can be queued
// again.
void VirtualTextureSystem::BeginFeedbackCycle(uint64_t stamp) {
    useStamp = stamp;
    pending.clear();
}

void VirtualTextureSystem::RequestPage(const PageRequest& r) {
    if (!enabled) return;
    const PageKey key = MakePageKey(r);
    auto it = pages.find(key);
    const bool known = it != pages.end();
    if (known) {
        PageEntry& entry = it->second;
        entry.useStamp = useStamp;
        // Eviction compares the slot's stamp, not the entry's, so a repeated request has to
        // refresh both.
        if (entry.slot != kNoSlot && entry.slot < slots.size()) slots[entry.slot].useStamp = useStamp;
        if (entry.state == kMaking || entry.state == kResident) return;
    }
    // A known page that is still kRequested may come from an earlier cycle or already be queued in
    // this one; only the queue tells which.
    for (const PageRequest& p : pending) {
        if (MakePageKey(p) == key) return;
    }
    pending.push_back(r);
    if (!known) pages.emplace(key, PageEntry{kNoSlot, kRequested, useStamp});
}

void VirtualTextureSystem::ProcessPending() {
    if (!enabled) return;
    for (const PageRequest& r : pending) {
        auto it = pages.find(MakePageKey(r));
        if (it == pages.end() || it->second.state == kMaking || it->second.state == kResident) continue;
        uint32_t slot = kNoSlot;
        // With no free slot the evicted one is used directly, without passing through freeSlots.
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slot = EvictLeastRecent();
        }
        // Only a cache without slots has none to give: the rest of the cycle waits for later feedback.
        if (slot == kNoSlot) break;
        // The eviction above may have rehashed the map.
        it = pages.find(MakePageKey(r));
        if (it == pages.end()) continue;
        PageEntry& entry = it->second;
        entry.slot = slot;
        // While in this state the page is neither resident to IsResident nor a candidate for
        // eviction.
        entry.state = kMaking;
        entry.useStamp = useStamp;
        CacheSlot& s = slots[slot];
        s.page = r;
        s.useStamp = useStamp;
        s.occupied = true;
        // Runs while the loop walks `pending` and holds a reference into `pages`, so the callback
        // must not request pages, start a cycle or invalidate the cache.
        if (onPageResident) onPageResident(r, slot);
        entry.state = kResident;
        ++residentCount;
    }
    pending.clear();
}

// The returned slot is cleared but not put on the free list: the caller has to fill it or it is
// lost to the cache.
uint32_t VirtualTextureSystem::EvictLeastRecent() {
    uint32_t best = kNoSlot;
    uint64_t bestStamp = 0;
    for (uint32_t s = 0; s < slots.size(); ++s) {
        const CacheSlot& slot = slots[s];
        if (!slot.occupied) continue;
        auto it = pages.find(MakePageKey(slot.page));
        if (it == pages.end() || it->second.state != kResident) continue;
        // The strict comparison gives equal stamps to the lowest slot: stamps 7, 4, 4 evict slot
        // 1.
        if (best == kNoSlot || slot.useStamp < bestStamp) {
            best = s;
            bestStamp = slot.useStamp;
        }
    }
    if (best == kNoSlot) return kNoSlot;
    // Copied because the slot is reset before the callback needs the page.
    const PageRequest evicted = slots[best].page;
    pages.erase(MakePageKey(evicted));
    slots[best] = CacheSlot{};
    if (residentCount > 0) --residentCount;
    // Left mapped, the evicted page's entry would show the slot's next page.
    if (onPageEvicted) onPageEvicted(evicted, best);
    return best;
}

bool VirtualTextureSystem::IsResident(const PageRequest& r) const {
    auto it = pages.find(MakePageKey(r));
    // A page that is unknown, only requested or still being made counts as not resident.
    return it != pages.end() && it->second.state == kResident;
}

}  // namespace zorv::rhi
