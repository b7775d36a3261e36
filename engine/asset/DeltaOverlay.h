#pragma once
// The delta-layer stack of the virtual file system: one layer per mounted
// DLC or patch delta, newest consulted first, plus an optional base index.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "asset/DeltaPak.h"

namespace zorv::asset {

enum class VfsLookupResult : std::uint8_t { NotFound = 0, Removed = 1, FoundInBase = 2, FoundInDelta = 3 };

const char* VfsLookupResultName(std::uint8_t value);

struct DeltaBaseEntry {
    std::string name;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

struct DeltaLayer {
    std::string label;
    DeltaPak delta;
};

struct DeltaLookup {
    VfsLookupResult result = VfsLookupResult::NotFound;
    std::uint32_t layerIndex = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::string source;
};

class DeltaOverlay {
public:
    void PushLayer(std::string label, DeltaPak delta);
    void PopLayer();
    std::size_t LayerCount() const { return m_layers.size(); }
    DeltaLookup Lookup(std::string_view normalizedPath) const;
    void SetBase(std::string baseName, std::vector<DeltaBaseEntry> baseEntries);
    const DeltaPak& LayerPak(std::size_t index) const { return m_layers[index].delta; }
    const std::string& LayerLabel(std::size_t index) const { return m_layers[index].label; }

private:
    std::string m_baseName;
    std::vector<DeltaBaseEntry> m_baseEntries;
    std::vector<DeltaLayer> m_layers;  // oldest first
};

}  // namespace zorv::asset
