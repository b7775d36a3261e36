#pragma once
// The page cache of the runtime virtual texture: which virtual pages occupy
// the atlas's fixed slots. A feedback cycle requests the pages the frame
// needed; pages without a slot get one (the least recently used resident
// page is evicted when none is free) and the owner is told through
// onPageResident and onPageEvicted, so its page table stays in step with the
// cache. Main thread only.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace zorv::rhi {

struct PageRequest {
    uint32_t group = 0;
    uint8_t mip = 0;
    uint16_t x = 0;
    uint16_t y = 0;
};

using PageKey = uint64_t;
inline PageKey MakePageKey(const PageRequest& r) {
    return (uint64_t(r.group) << 40) | (uint64_t(r.mip) << 32) | (uint64_t(r.y) << 16) | uint64_t(r.x);
}

// One RGBA8 feedback texel as a little-endian word: x, y, group | mip << 4, 0xFF.
uint32_t EncodeFeedbackWord(const PageRequest& r);
// False for a word that requests nothing (alpha byte 0).
bool DecodeFeedbackWord(uint32_t word, PageRequest& out);
// The unique pages of a feedback buffer in the order of their first word, at most maxUnique.
std::vector<PageRequest> DecodeFeedbackBuffer(const uint32_t* words, uint32_t count, uint32_t maxUnique);

struct VirtualTextureConfig {
    uint32_t pageSize = 128;
    uint32_t slotCount = 1024;
    uint32_t reserved = 12;
    uint64_t budgetBytes = 268435456;
};

inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

class VirtualTextureSystem {
public:
    enum : uint8_t { kRequested = 0, kMaking = 1, kResident = 2 };
    struct PageEntry {
        uint32_t slot = kNoSlot;
        uint8_t state = kRequested;
        uint64_t useStamp = 0;
    };
    struct CacheSlot {
        PageRequest page;
        uint64_t useStamp = 0;
        bool occupied = false;
    };

    void Initialize(const VirtualTextureConfig& config);
    void Invalidate();
    void Shutdown();

    void BeginFeedbackCycle(uint64_t stamp);
    void RequestPage(const PageRequest& r);
    void ProcessPending();
    uint32_t EvictLeastRecent();
    bool IsResident(const PageRequest& r) const;

    uint32_t ResidentCount() const { return residentCount; }
    size_t PendingCount() const { return pending.size(); }
    size_t FreeCount() const { return freeSlots.size(); }
    bool IsEnabled() const { return enabled; }
    const VirtualTextureConfig& Config() const { return config; }
    const std::vector<CacheSlot>& Slots() const { return slots; }

    std::function<void(const PageRequest&, uint32_t slot)> onPageResident;
    // A resident page lost its slot: its page-table entry must stop naming the slot.
    std::function<void(const PageRequest&, uint32_t slot)> onPageEvicted;

private:
    void RebuildFreeSlots();

    VirtualTextureConfig config;
    std::unordered_map<PageKey, PageEntry> pages;
    std::vector<CacheSlot> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<PageRequest> pending;
    uint64_t useStamp = 0;
    uint32_t residentCount = 0;
    bool enabled = false;
};

}  // namespace zorv::rhi
