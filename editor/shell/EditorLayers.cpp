/*
 * Holds the editor's fixed table of layers, each with a name, a visible flag and a locked flag,
 * plus the index of the active one. Loading starts from the defaults and lays the saved entries
 * over them; saving writes just the layers that differ from those defaults, so both directions
 * depend on DefaultName giving the same result. The rest turns the table into answers: a bit mask
 * of the visible layers and whether an entity may be picked.
 */
#include "editor/shell/EditorLayers.h"

#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {

namespace {
void DefaultName(uint32_t index, std::array<char, 48>& name) {
    // Zeroes the tail too, because ToJson compares all 48 bytes with the stored name.
    name.fill('\0');
    if (index == 0) std::snprintf(name.data(), name.size(), "Default");
    else std::snprintf(name.data(), name.size(), "Layer %u", index);
}
}  // namespace

void EditorLayers::Reset() {
    for (uint32_t i = 0; i < kCount; ++i) {
        DefaultName(i, m_layers[i].name);
        m_layers[i].visible = true;
        m_layers[i].locked = false;
    }
    m_active = 0;
}

void EditorLayers::FromJson(const nlohmann::json& document) {
    Reset();
    if (!document.is_object()) return;
    const auto list = document.find("layers");
    if (list != document.end() && list->is_array()) {
        for (const nlohmann::json& element : *list) {
            if (!element.is_object()) continue;
            const auto id = element.find("id");
            // A negative, fractional or missing id becomes kCount, and the next line skips the
            // entry.
            const uint64_t index = id != element.end() && id->is_number_unsigned() ? id->get<uint64_t>() : kCount;
            if (index >= kCount) continue;
            EditorLayer& layer = m_layers[index];
            const auto name = element.find("name");
            if (name != element.end() && name->is_string()) {
                const std::string& text = name->get_ref<const std::string&>();
                layer.name.fill('\0');
                // Copies at most 47 bytes, so the zero fill leaves a terminator.
                std::memcpy(layer.name.data(), text.data(), std::min<size_t>(text.size(), layer.name.size() - 1));
            }
            const auto visible = element.find("visible");
            layer.visible = visible != element.end() && visible->is_boolean() ? visible->get<bool>() : true;
            const auto locked = element.find("locked");
            layer.locked = locked != element.end() && locked->is_boolean() ? locked->get<bool>() : false;
        }
    }
    const auto active = document.find("active");
    if (active != document.end() && active->is_number_integer()) {
        const int64_t value = active->get<int64_t>();
        // An index out of range keeps layer 0 active, as set by Reset.
        if (value >= 0 && value < static_cast<int64_t>(kCount)) m_active = static_cast<int32_t>(value);
    }
}

nlohmann::json EditorLayers::ToJson() const {
    nlohmann::json layers = nlohmann::json::array();
    for (uint32_t i = 0; i < kCount; ++i) {
        std::array<char, 48> standard;
        DefaultName(i, standard);
        const EditorLayer& layer = m_layers[i];
        // Leaving a default layer out loses nothing, since FromJson resets the table first.
        if (layer.name == standard && layer.visible && !layer.locked) continue;
        layers.push_back({{"id", i}, {"name", std::string(layer.name.data())}, {"visible", layer.visible}, {"locked", layer.locked}});
    }
    return {{"active", m_active}, {"layers", std::move(layers)}};
}

uint32_t EditorLayers::VisibleMask() const {
    uint32_t mask = 0;
    for (uint32_t i = 0; i < kCount; ++i) {
        // Layers 0 and 2 visible alone give 1 | 4 = 5.
        if (m_layers[i].visible) mask |= 1u << i;
    }
    return mask;
}

bool EditorLayers::IsEntityPickable(core::World& world, EntityID entity) const {
    if (world.HasComponent<LockedComponent>(entity)) return false;
    // An entity without a LayerComponent counts as layer 0, so hiding or locking that layer also
    // stops it being picked.
    const uint32_t layer = world.HasComponent<LayerComponent>(entity) ? world.GetComponent<LayerComponent>(entity).layer : 0;
    if (layer >= kCount) return false;
    return m_layers[layer].visible && !m_layers[layer].locked;
}

}  // namespace zorv::editor
