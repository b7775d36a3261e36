/*
 * Holds the editor's fixed table of layers, turns it to and from JSON, and answers visibility and
 * picking questions from it. Loading starts from the defaults and lays the readable elements over
 * them, so saving can leave out rows that still equal their default. A layer's id is its row in
 * the table and also its bit in the visibility mask.
 */
#include "editor/shell/scene/EditorLayers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {

namespace {
void DefaultName(uint32_t index, std::array<char, 48>& name) {
    // The zero fill makes equal names equal over all 48 bytes, which the array comparison in
    // ToJson relies on.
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
    renameBuffer.fill('\0');
    renamingRow = -1;
}

bool EditorLayers::FromJson(const nlohmann::json& document, std::string* problem) {
    // Whatever the document omits or gets wrong then keeps its default instead of a value from the
    // previous level.
    Reset();
    size_t skipped = 0;
    std::string first;
    // Only the first reason is kept and the rest are counted; reading goes on, so a false result
    // still leaves the valid parts applied.
    const auto skip = [&](std::string why) {
        if (skipped++ == 0) first = std::move(why);
    };
    if (!document.is_object()) {
        skip("not an object");
    } else {
        const nlohmann::json* list = core::JsonMember(document, "layers");
        if (list && !list->is_array()) skip("\"layers\" is not an array");
        if (list && list->is_array()) {
            size_t index = 0;
            for (const nlohmann::json& element : *list) {
                // The count goes up before the check, so the 33rd element ends the loop, while the
                // messages number elements from 0.
                const std::string where = "layer element " + std::to_string(index++);
                // The table has 32 rows: more elements than that can only repeat or miss.
                if (index > kCount) {
                    skip("more than " + std::to_string(kCount) + " layer elements");
                    break;
                }
                uint32_t id = kCount;
                std::string why;
                if (!element.is_object()) {
                    skip(where + " is not an object");
                    continue;
                }
                // An empty reason means the id was read but is too large, such as 40 in a table
                // whose last row is 31.
                if (!core::ReadJsonRequired(element, "id", id, &why) || id >= kCount) {
                    skip(where + ": " + (why.empty() ? "\"id\" is past the table" : why));
                    continue;
                }
                std::string name;
                bool visible = true;
                bool locked = false;
                // Separates a missing name, which keeps the row's current one, from a given empty
                // name, which blanks it.
                const bool nameGiven = core::JsonMember(element, "name") != nullptr;
                if (!core::ReadJsonString(element, "name", name, &why) || !core::ReadJsonBool(element, "visible", visible, &why) ||
                    !core::ReadJsonBool(element, "locked", locked, &why)) {
                    skip(where + ": " + why);
                    continue;
                }
                // Reached only once all the fields were read, so a bad element changes nothing in
                // its row. When an id repeats, the later element wins.
                EditorLayer& layer = m_layers[id];
                if (nameGiven) {
                    layer.name.fill('\0');
                    // Copies at most 47 bytes, leaving the last one as the terminator.
                    std::memcpy(layer.name.data(), name.data(), std::min<size_t>(name.size(), layer.name.size() - 1));
                }
                layer.visible = visible;
                layer.locked = locked;
            }
        }
        int32_t active = 0;
        std::string why;
        if (!core::ReadJsonInteger(document, "active", active, &why)) skip(why);
        else if (active < 0 || active >= static_cast<int32_t>(kCount)) skip("\"active\" is past the table");
        else m_active = active;
    }
    if (skipped == 0) return true;
    // With three problems the text is the first one followed by " (and 2 more)".
    if (problem) *problem = skipped == 1 ? first : first + " (and " + std::to_string(skipped - 1) + " more)";
    return false;
}

nlohmann::json EditorLayers::ToJson() const {
    nlohmann::json layers = nlohmann::json::array();
    for (uint32_t i = 0; i < kCount; ++i) {
        std::array<char, 48> standard;
        DefaultName(i, standard);
        const EditorLayer& layer = m_layers[i];
        // Reset restores such a row on load, so an untouched table is written as an empty list.
        if (layer.name == standard && layer.visible && !layer.locked) continue;
        layers.push_back({{"id", i}, {"name", std::string(layer.name.data())}, {"visible", layer.visible}, {"locked", layer.locked}});
    }
    return {{"active", m_active}, {"layers", std::move(layers)}};
}

uint32_t EditorLayers::VisibleMask() const {
    uint32_t mask = 0;
    for (uint32_t i = 0; i < kCount; ++i) {
        // The unsigned 1 keeps the shift to bit 31 well defined. With only layer 2 hidden the mask
        // is 0xFFFFFFFB.
        if (m_layers[i].visible) mask |= 1u << i;
    }
    return mask;
}

bool EditorLayers::IsEntityPickable(core::World& world, EntityID entity) const {
    if (world.HasComponent<LockedComponent>(entity)) return false;
    // An entity without a LayerComponent counts as being on layer 0, so hiding or locking that
    // layer stops it from being picked too.
    const uint32_t layer = world.HasComponent<LayerComponent>(entity) ? world.GetComponent<LayerComponent>(entity).layer : 0;
    // Guards the table access below; an entity on a layer outside the table cannot be picked.
    if (layer >= kCount) return false;
    return m_layers[layer].visible && !m_layers[layer].locked;
}

}  // namespace zorv::editor
