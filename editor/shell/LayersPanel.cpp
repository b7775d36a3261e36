/*
 * Shows the layer table with two checkboxes per row and offers the same switches as a console
 * command. Both paths write straight into the context's EditorLayers and detect a change by
 * comparing its JSON before and after, then mark the scene modified: the panel through the edit
 * request queue, the command directly on the context.
 */
#include "editor/shell/LayersPanel.h"

#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/NumberParse.h"
#include "editor/shell/EditRequestQueue.h"
#include "editor/shell/EditorContext.h"
#include "editor/shell/EditorLayers.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
constexpr float kBoxWidth = 18.0f;
}  // namespace

void LayersPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    EditorLayers& layers = context.Layers();
    const nlohmann::json before = layers.ToJson();
    gui.TextDisabled("Visible  Locked  Layer");
    for (uint32_t i = 0; i < EditorLayers::kCount; ++i) {
        EditorLayer& layer = layers[i];
        // The rows reuse the labels "##visible" and "##locked"; the pushed index keeps their
        // widget ids apart.
        gui.PushId(static_cast<int>(i));
        // Label-less checkboxes would take the whole row.
        gui.SetNextItemWidth(kBoxWidth);
        (void)gui.Checkbox("##visible", &layer.visible);
        gui.SameLineAt(64.0f);
        gui.SetNextItemWidth(kBoxWidth);
        (void)gui.Checkbox("##locked", &layer.locked);
        gui.SameLineAt(124.0f);
        // Fits the longest case: 47 name bytes, 10 for the active suffix and the terminator make
        // 58.
        char label[64];
        std::snprintf(label, sizeof(label), "%s%s", layer.name.data(), static_cast<int32_t>(i) == layers.Active() ? "  (active)" : "");
        gui.Text(label);
        gui.PopId();
    }
    // The table is saved with the scene's level data, so a change marks the scene modified.
    if (layers.ToJson() != before) context.EditRequests().MarkModified();
}

std::vector<EditorConsoleCommand> LayersPanel::ConsoleCommands() {
    return {{"editor.layer", "Show, hide, lock or unlock an editor layer: editor.layer <0-31> <show|hide|lock|unlock>.",
             [](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 const std::string usage = "usage: editor.layer <0-31> <show|hide|lock|unlock>";
                 if (args.size() != 2) return usage;
                 // An index outside 0 to kCount - 1 gets the usage text, so the lookup below stays
                 // inside the table.
                 const std::optional<uint32_t> index = core::ParseWhole<uint32_t>(args[0], 0, EditorLayers::kCount - 1);
                 if (!index) return usage;
                 EditorLayer& layer = context.Layers()[*index];
                 const nlohmann::json before = context.Layers().ToJson();
                 // An unknown verb returns before anything is written, so the table keeps its
                 // state.
                 if (args[1] == "show" || args[1] == "hide") layer.visible = args[1] == "show";
                 else if (args[1] == "lock" || args[1] == "unlock") layer.locked = args[1] == "lock";
                 else return usage;
                 // The table is saved with the scene's level data; a command that changed nothing leaves it clean.
                 if (context.Layers().ToJson() != before) context.MarkSceneModified();
                 // With the layer at its defaults, "editor.layer 3 lock" answers "Layer 3 visible,
                 // locked".
                 return std::string(layer.name.data()) + (layer.visible ? " visible" : " hidden") + (layer.locked ? ", locked" : "");
             }}};
}

}  // namespace zorv::editor
