// The virtual texture's page table, kept on the CPU.

#include "rhi/private/renderer/RVTContext.h"

#include <algorithm>

#include "core/Log.h"

namespace zorv::rhi {

// Builds page-table texels and keeps them in a CPU array that the GPU upload copies whole.
// Initialize sizes the array before MapPage and UnmapPage can act, and both store through the
// bounds-checked SetEntry. Column sits in the lowest byte, so column 3, row 2, mip 1, mapped,
// packs to 0xFF010203.
uint32_t EncodePageTableEntry(uint32_t column, uint32_t row, uint32_t mip, bool mapped) {
    return (column & 0xFFu) | ((row & 0xFFu) << 8) | ((mip & 0xFFu) << 16) | (mapped ? 0xFF000000u : 0u);
}

void RVTContext::Initialize(const RVTContextConfig& c) {
    config = c;
    pageTable.assign(size_t(config.pageTableDim) * config.pageTableDim, 0u);
    initialized = true;
    const uint32_t perRow = SlotsPerRow();
    core::Log<"Rendering">(core::LogLevel::Info, "RVTContext initialized: pageTable {}x{}, atlas {}x{} ({} slots of {}px)",
                           config.pageTableDim, config.pageTableDim, config.atlasSize, config.atlasSize, perRow * perRow,
                           config.pageSize);
}

void RVTContext::Reset() {
    pageTable.clear();
    initialized = false;
}

void RVTContext::MapPage(const PageRequest& r, uint32_t slot) {
    const uint32_t perRow = SlotsPerRow();
    if (!initialized || perRow == 0) return;
    // With 4096 / 128 = 32 slots per row, slot 37 becomes column 5, row 1.
    SetEntry(r.x, r.y, EncodePageTableEntry(slot % perRow, slot / perRow, r.mip, true));
}

void RVTContext::UnmapPage(const PageRequest& r) {
    if (initialized) SetEntry(r.x, r.y, 0u);
}

void RVTContext::SetEntry(uint32_t x, uint32_t y, uint32_t value) {
    // After Reset the config still holds its dimension while the array is empty, so the range test
    // alone would let an index through.
    if (x >= config.pageTableDim || y >= config.pageTableDim || pageTable.empty()) return;
    pageTable[x + size_t(y) * config.pageTableDim] = value;
}

uint32_t RVTContext::GetEntry(uint32_t x, uint32_t y) const {
    if (x >= config.pageTableDim || y >= config.pageTableDim || pageTable.empty()) return 0u;
    return pageTable[x + size_t(y) * config.pageTableDim];
}

void RVTContext::ClearPageTable() { std::fill(pageTable.begin(), pageTable.end(), 0u); }

}  // namespace zorv::rhi
