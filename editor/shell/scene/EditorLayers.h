#pragma once
// The editor's 32 layers: entities grouped by their LayerComponent (layer 0
// without one); a hidden or locked layer keeps its entities from being
// picked. The table travels with the scene in its sidecar under "layers".

#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

struct EditorLayer {
    std::array<char, 48> name{};
    bool visible = true;
    bool locked = false;
};

class EditorLayers {
public:
    static constexpr uint32_t kCount = 32;

    EditorLayers() { Reset(); }
    // Layer 0 "Default", the others "Layer <n>"; all visible and unlocked; layer 0 active.
    void Reset();
    // Starts from the defaults; malformed parts are skipped and leave them.
    // False when something was skipped, with `problem` saying what first.
    bool FromJson(const nlohmann::json& document, std::string* problem = nullptr);
    // "active" and the layers that differ from their defaults.
    nlohmann::json ToJson() const;
    // A locked entity, a layer past the table, a hidden or a locked layer: not pickable.
    bool IsEntityPickable(core::World& world, EntityID entity) const;

    // One bit per visible layer, for the renderer's layer filter.
    uint32_t VisibleMask() const;

    EditorLayer& operator[](uint32_t index) { return m_layers[index]; }
    const EditorLayer& operator[](uint32_t index) const { return m_layers[index]; }
    int32_t Active() const { return m_active; }
    // Out-of-table values are ignored.
    void SetActive(int32_t index) {
        if (index >= 0 && index < static_cast<int32_t>(kCount)) m_active = index;
    }

    // The Layers window's name editing; not saved.
    std::array<char, 48> renameBuffer{};
    int32_t renamingRow = -1;

private:
    std::array<EditorLayer, kCount> m_layers{};
    int32_t m_active = 0;
};

}  // namespace zorv::editor
