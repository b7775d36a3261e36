/*
 * Resolves a path against a stack of delta layers and then a base index. PushLayer puts the newest
 * layer at the back, and Lookup walks from the back, so the first layer that names the path
 * decides.
 */
#include "asset/DeltaOverlay.h"

namespace zorv::asset {

// The numbers repeat those of VfsLookupResult and have to change with them.
const char* VfsLookupResultName(std::uint8_t value) {
    switch (value) {
        case 0: return "NotFound";
        case 1: return "Removed";
        case 2: return "FoundInBase";
        case 3: return "FoundInDelta";
        default: return "?";
    }
}

void DeltaOverlay::PushLayer(std::string label, DeltaPak delta) {
    m_layers.push_back({std::move(label), std::move(delta)});
}

void DeltaOverlay::PopLayer() {
    if (!m_layers.empty()) m_layers.pop_back();
}

void DeltaOverlay::SetBase(std::string baseName, std::vector<DeltaBaseEntry> baseEntries) {
    m_baseName = std::move(baseName);
    m_baseEntries = std::move(baseEntries);
}

DeltaLookup DeltaOverlay::Lookup(std::string_view path) const {
    DeltaLookup lookup;
    // Testing before the decrement lets the unsigned index reach 0: three layers are visited as 2,
    // 1, 0.
    for (std::size_t i = m_layers.size(); i-- > 0;) {
        for (const DeltaEntry& e : m_layers[i].delta.entries) {
            if (e.name != path) continue;
            lookup.layerIndex = static_cast<std::uint32_t>(i);
            lookup.source = m_layers[i].label;
            // A removal ends the search too, which hides the path in older layers and in the base.
            if (e.kind == DeltaEntryKind::Remove) {
                lookup.result = VfsLookupResult::Removed;
            } else {
                lookup.result = VfsLookupResult::FoundInDelta;
                lookup.offset = e.offset;
                lookup.size = e.size;
            }
            return lookup;
        }
    }
    for (const DeltaBaseEntry& e : m_baseEntries) {
        if (e.name != path) continue;
        lookup.result = VfsLookupResult::FoundInBase;
        lookup.offset = e.offset;
        lookup.size = e.size;
        lookup.source = m_baseName;
        return lookup;
    }
    // layerIndex is also 0 for a miss or a base hit, so read result first.
    return lookup;
}

}  // namespace zorv::asset
