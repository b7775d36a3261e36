/*
 * Edits the editor's layer table and puts entities on layers through their LayerComponent. The
 * window's button and the console's assign both go through AssignSelectedToActiveLayer, which
 * records an undo entry; visibility, lock, names and the active layer are written straight into
 * the table without one. Draw and the console command each take the table as JSON first and
 * compare it at the end, so the scene is marked modified only when a saved value differs. The row
 * being renamed and its text buffer live in the layer table object, so the panel keeps no state
 * between frames.
 */
#include "editor/shell/windows/LayersPanel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/NumberParse.h"
#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/commands/EditRequestQueue.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/scene/EditorLayers.h"
#include "editor/shell/commands/EntityEditCommand.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/scene/SceneEditing.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

namespace {
constexpr float kBoxWidth = 18.0f;

// Copies at most 47 characters; the fill leaves the rest zero, so the result is terminated
// whatever the length: a 60-character name keeps its first 47. The source must be terminated and
// must not lie inside the target, which is cleared first.
void CopyName(std::array<char, 48>& to, const char* from) {
    to.fill('\0');
    std::memcpy(to.data(), from, std::min(std::strlen(from), to.size() - 1));
}

// Entities with a Transform per layer; layer values past the table are not counted.
std::array<uint32_t, EditorLayers::kCount> CountEntitiesPerLayer(core::World& world) {
    std::array<uint32_t, EditorLayers::kCount> counts{};
    world.Each<Transform>([&](EntityID e, Transform&) {
        // An entity without a LayerComponent counts as being on layer 0.
        const uint32_t layer = world.HasComponent<LayerComponent>(e) ? world.GetComponent<LayerComponent>(e).layer : 0;
        if (layer < EditorLayers::kCount) ++counts[layer];
    });
    return counts;
}
}  // namespace

bool LayersPanel::AssignSelectedToActiveLayer(EditorContext& context, std::string* reply) {
    core::World* world = context.World();
    const EntityID e = context.Editing().selection.Primary();
    // Covers no world, nothing selected, and a selected entity that has since been destroyed.
    if (!world || !e.IsValid() || !world->IsAlive(e)) return false;
    // The undo entry is made from the entity's whole text state on both sides of the change, so
    // this has to be read before the component is touched.
    const std::string before = EntityStateText(*world, e);
    const uint32_t layer = static_cast<uint32_t>(context.Editing().layers.Active());
    if (world->HasComponent<LayerComponent>(e)) world->GetComponent<LayerComponent>(e).layer = layer;
    else world->AddComponent(e, LayerComponent{layer});
    const std::string after = EntityStateText(*world, e);
    // An entity that already has the active layer gives two equal texts, so no empty undo step is
    // recorded; the call still logs, fills the reply and returns true.
    if (after != before) context.Edits().Record(std::make_unique<EntityEditCommand>(*world, e, "Change Layer", before, after));
    const char* name = context.Editing().layers[layer].name.data();
    core::Log<"Editor">(core::LogLevel::Info, "Assigned entity {} to layer {} ({})", e.index, layer, name);
    if (reply) *reply = "entity " + std::to_string(e.index) + " on layer " + std::to_string(layer) + " (" + name + ")";
    return true;
}

void LayersPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    EditorLayers& layers = context.Editing().layers;
    // The columns stand where they do at UI scale 1, spread as the words grow.
    const float s = gui.uiScale * gui.dpiScale;
    const nlohmann::json before = layers.ToJson();
    gui.Text("Layers");
    gui.SameLineAt(140.0f * s);
    gui.TextDisabled("V = visible, L = locked");
    gui.Separator();
    std::array<uint32_t, EditorLayers::kCount> counts{};
    // Counted once before the rows are drawn; with no world every row shows 0. Entities moved by
    // the button at the bottom show in the counts on the next frame.
    if (core::World* world = context.World()) counts = CountEntitiesPerLayer(*world);
    gui.Text("   ");
    gui.SameLineAt(30.0f * s);
    gui.Text("V");
    gui.SameLineAt(54.0f * s);
    gui.Text("L");
    gui.SameLineAt(80.0f * s);
    gui.Text("Name");
    gui.SameLineAt(200.0f * s);
    gui.Text("#");
    gui.Separator();
    for (uint32_t i = 0; i < EditorLayers::kCount; ++i) {
        EditorLayer& layer = layers[i];
        const int32_t row = static_cast<int32_t>(i);
        // The rows reuse the same widget ids ("##vis", "##lock", "##rename"), so the row number
        // has to go on the id stack to keep them apart.
        gui.PushId(row);
        if (gui.Selectable(row == layers.Active() ? "> ##sel" : "  ##sel", row == layers.Active(), 0, {24.0f * s, 18.0f})) layers.SetActive(row);
        gui.SameLineAt(30.0f * s);
        // Label-less checkboxes would take the whole row.
        gui.SetNextItemWidth(kBoxWidth * s);
        (void)gui.Checkbox("##vis", &layer.visible);
        gui.SameLineAt(54.0f * s);
        gui.SetNextItemWidth(kBoxWidth * s);
        (void)gui.Checkbox("##lock", &layer.locked);
        gui.SameLineAt(80.0f * s);
        // One index holds the rename state, so at most one row is a text field at a time; -1 means
        // none.
        if (layers.renamingRow == row) {
            gui.SetNextItemWidth(110.0f * s);
            if (gui.InputText("##rename", layers.renameBuffer.data(), static_cast<uint32_t>(layers.renameBuffer.size()),
                              1 | ui::Gui::kInputOpensForTyping)) {
                // Terminated by hand because CopyName measures the text with strlen, which must
                // not run past a full buffer.
                layers.renameBuffer.back() = '\0';
                CopyName(layer.name, layers.renameBuffer.data());
                layers.renamingRow = -1;
            }
        } else if (gui.Selectable(std::string(layer.name.data()) + "##name", false, 0, {110.0f * s, 18.0f})) {
            // This row has already been drawn as a selectable, so the text field first appears on
            // the next frame, filled with the name copied here.
            layers.renamingRow = row;
            CopyName(layers.renameBuffer, layer.name.data());
            gui.OpenForTyping(ui::TypingStart::SelectAll);
        }
        gui.SameLineAt(200.0f * s);
        gui.TextDisabled(std::to_string(counts[i]));
        gui.PopId();
    }
    gui.Separator();
    if (gui.SizedButton("Assign Selected to Active Layer", {0.0f, 22.0f})) (void)AssignSelectedToActiveLayer(context);
    // The table is saved with the scene's level data, so a change marks the scene modified.
    if (layers.ToJson() != before) context.Editing().requests.MarkModified();
}

std::vector<EditorConsoleCommand> LayersPanel::ConsoleCommands() {
    return {{"editor.layer",
             "Show, hide, lock, unlock or make active an editor layer, or put the selected entity on the active one: "
             "editor.layer <0-31> <show|hide|lock|unlock|active> | editor.layer assign.",
             [](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 const std::string usage = "usage: editor.layer <0-31> <show|hide|lock|unlock|active> | editor.layer assign";
                 // Tested first because it is the one form with a single word; the others need a
                 // layer number and a verb.
                 if (args.size() == 1 && args[0] == "assign") {
                     std::string reply;
                     return AssignSelectedToActiveLayer(context, &reply) ? "assigned " + reply : "error: no live entity is selected";
                 }
                 if (args.size() != 2) return usage;
                 // The upper bound is the last valid index, so a number that parses can index the
                 // table directly.
                 const std::optional<uint32_t> index = core::ParseWhole<uint32_t>(args[0], 0, EditorLayers::kCount - 1);
                 if (!index) return usage;
                 EditorLayer& layer = context.Editing().layers[*index];
                 // The layer reference points into the table, so this copy must be made before the
                 // assignments below.
                 const nlohmann::json before = context.Editing().layers.ToJson();
                 // The comparison doubles as the new value: with "hide" it is false, so visible
                 // becomes false. Lock and unlock work the same way.
                 if (args[1] == "show" || args[1] == "hide") layer.visible = args[1] == "show";
                 else if (args[1] == "lock" || args[1] == "unlock") layer.locked = args[1] == "lock";
                 else if (args[1] == "active") context.Editing().layers.SetActive(static_cast<int32_t>(*index));
                 else return usage;
                 // The table is saved with the scene's level data; a command that changed nothing leaves it clean.
                 if (context.Editing().layers.ToJson() != before) context.MarkSceneModified();
                 if (args[1] == "active") return std::string(layer.name.data()) + " active";
                 // Reports the state after the change: "lock" on a visible layer named Props
                 // answers "Props visible, locked".
                 return std::string(layer.name.data()) + (layer.visible ? " visible" : " hidden") + (layer.locked ? ", locked" : "");
             }}};
}

}  // namespace zorv::editor
