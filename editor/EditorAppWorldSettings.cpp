// The World Settings and Layers windows: edits of the world's settings
// resource (one undo step per drag) and of the editor layer table.

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "editor/EditWorldSettingsCommand.h"
#include "editor/EditorApp.h"
#include "ui/Gui.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::editor {

namespace {
constexpr float kGravityLimit = 100.0f;
constexpr float kBoxWidth = 18.0f;

WorldSettings CurrentSettings(core::World& world) {
    return world.HasResource<WorldSettings>() ? world.GetOrAddResource<WorldSettings>() : WorldSettings{};
}
}  // namespace

bool EditorApp::SetGravityOverride(core::World& world, bool enabled, const glm::vec3& gravity) {
    const std::string before = WorldSettingsText(world);
    WorldSettings settings = CurrentSettings(world);
    settings.overrideGravity = enabled;
    if (enabled) settings.gravity = glm::clamp(gravity, glm::vec3(-kGravityLimit), glm::vec3(kGravityLimit));
    world.SetResource(settings);
    std::string after = WorldSettingsText(world);
    if (after == before) return false;
    m_editRequests.PushCommand(MakeEditWorldSettingsCommand(world, before, std::move(after)));
    return true;
}

void EditorApp::DrawWorldSettings(core::World& world, ui::Gui& gui) {
    const std::string before = WorldSettingsText(world);
    WorldSettings settings = CurrentSettings(world);
    gui.SeparatorText("Physics");
    bool changed = gui.Checkbox("Override Gravity", &settings.overrideGravity);
    if (settings.overrideGravity) {
        changed |= gui.DragFloat3("Gravity", &settings.gravity.x, 0.1f, -kGravityLimit, kGravityLimit);
        // A typed value is not held to the drag range by the field itself.
        settings.gravity = glm::clamp(settings.gravity, glm::vec3(-kGravityLimit), glm::vec3(kGravityLimit));
    } else {
        gui.TextDisabled("Gravity comes from Project Settings.");
    }
    if (changed) {
        world.SetResource(settings);
        if (!m_settingsEdit.pending) m_settingsEdit = {true, {}, before};
    }
    // A drag is one edit: it is handed over once the mouse is up and no field is active.
    if (m_settingsEdit.pending && !gui.input.mouseDown[0] && gui.activeId == 0 && gui.editTargetId == 0) {
        std::string after = WorldSettingsText(world);
        if (after != m_settingsEdit.before) {
            m_editRequests.PushCommand(MakeEditWorldSettingsCommand(world, std::move(m_settingsEdit.before), std::move(after)));
        }
        m_settingsEdit = {};
    }
}

void EditorApp::DrawLayersPanel(ui::Gui& gui) {
    const nlohmann::json before = m_layers.ToJson();
    gui.TextDisabled("Visible  Locked  Layer");
    for (uint32_t i = 0; i < EditorLayers::kCount; ++i) {
        EditorLayer& layer = m_layers[i];
        gui.PushId(static_cast<int>(i));
        // Label-less checkboxes would take the whole row.
        gui.SetNextItemWidth(kBoxWidth);
        (void)gui.Checkbox("##visible", &layer.visible);
        gui.SameLineAt(64.0f);
        gui.SetNextItemWidth(kBoxWidth);
        (void)gui.Checkbox("##locked", &layer.locked);
        gui.SameLineAt(124.0f);
        char label[64];
        std::snprintf(label, sizeof(label), "%s%s", layer.name.data(), static_cast<int32_t>(i) == m_layers.Active() ? "  (active)" : "");
        gui.Text(label);
        gui.PopId();
    }
    // The table is saved with the scene's level data, so a change marks the scene modified.
    if (m_layers.ToJson() != before) m_editRequests.MarkModified();
}

}  // namespace zorv::editor
