#pragma once
// The CPU page table of the runtime virtual texture: per virtual page (x, y)
// one RGBA8 texel naming the atlas slot (column, row) that holds it and its
// mip, alpha 0xFF when mapped and 0 when not. The atlas is a square grid of
// atlasSize / pageSize slots per row.

#include <cstdint>
#include <vector>

#include "rhi/private/renderer/VirtualTextureSystem.h"

namespace zorv::rhi {

uint32_t EncodePageTableEntry(uint32_t column, uint32_t row, uint32_t mip, bool mapped);

struct RVTContextConfig {
    uint32_t pageTableDim = 256;
    uint32_t atlasSize = 4096;
    uint32_t pageSize = 128;
    uint32_t reserved = 12;
};

class RVTContext {
public:
    void Initialize(const RVTContextConfig& config);
    void Reset();
    bool IsInitialized() const { return initialized; }

    void MapPage(const PageRequest& r, uint32_t slot);
    void UnmapPage(const PageRequest& r);
    // Outside the page-table square SetEntry writes nothing and GetEntry answers 0.
    void SetEntry(uint32_t x, uint32_t y, uint32_t value);
    uint32_t GetEntry(uint32_t x, uint32_t y) const;
    void ClearPageTable();

    uint32_t SlotsPerRow() const { return config.pageSize ? config.atlasSize / config.pageSize : 0; }
    uint32_t PageTableDim() const { return config.pageTableDim; }
    uint32_t PageSize() const { return config.pageSize; }
    // Row-major, the entry of page (x, y) at x + y * PageTableDim(): what the GPU table receives.
    const std::vector<uint32_t>& Entries() const { return pageTable; }

private:
    RVTContextConfig config;
    std::vector<uint32_t> pageTable;
    bool initialized = false;
};

}  // namespace zorv::rhi
