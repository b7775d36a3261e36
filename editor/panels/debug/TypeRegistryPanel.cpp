/*
 * Shows the registered types as a filtered list with the details of the selected one, beside it or
 * below it depending on the room. The filter controls are drawn first, so an edit affects the list
 * in the same frame, and a click in the list reaches the details the same way. The selection is an
 * index into the registry's full list, so changing the filter neither moves nor clears it.
 */
#include "editor/panels/debug/TypeRegistryPanel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/shell/registry/TypeRegistry.h"
#include "ui/Gui.h"

namespace zorv::editor {

void TypeRegistryPanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) { DrawRegistry(TypeRegistry::Instance(), gui); }

// Takes the registry as a parameter and only reads it; filter, enumsOnly and selected carry over
// from frame to frame.
void TypeRegistryPanel::DrawRegistry(const TypeRegistry& registry, ui::Gui& gui) {
    const std::vector<TypeInfo>& types = registry.Types();
    char line[256];
    std::snprintf(line, sizeof(line), "%u types registered", static_cast<unsigned>(types.size()));
    gui.Text(line);
    gui.Separator();
    gui.SetNextItemWidth(220.0f);
    gui.InputTextWithHint("##ClassFilter", "Filter (substring)...", filter, sizeof(filter));
    gui.SameLine();
    gui.Checkbox("Enums only##cv", &enumsOnly);
    gui.Separator();

    const float available = gui.GetAvailableRegion().x;
    // Side by side where the details keep a readable width, else the details under the list.
    const float scale = gui.uiScale * gui.dpiScale;
    // At scale 1 a width of 600 gives a list of 240 and leaves 352 for the details, so they go
    // side by side. A width of 400 gives the minimum list of 220 and leaves 172, under 200, so
    // they are stacked.
    const bool stacked = available - std::max(available * 0.4f, 220.0f) - 8.0f < 200.0f * scale;
    const float listWidth = stacked ? available : std::max(available * 0.4f, 220.0f);
    // The floor of 1 keeps a stacked list from getting height 0, the value passed for the
    // side-by-side layout.
    const float listHeight = stacked ? std::max(1.0f, gui.GetAvailableRegion().y * 0.5f) : 0.0f;
    const std::string_view wanted(filter);
    if (gui.BeginChild("##TypeList", {listWidth, listHeight}, true)) {
        for (size_t i = 0; i < types.size(); ++i) {
            const TypeInfo& type = types[i];
            if (enumsOnly && !type.isEnum) continue;
            // The match is case-sensitive, and an empty filter lets all names through.
            if (!wanted.empty() && type.name.find(wanted) == std::string::npos) continue;
            // The index in the label keeps entries with equal names apart.
            const std::string label = (type.isEnum ? "[E] " : "[T] ") + type.name + "##type" + std::to_string(i);
            if (gui.Selectable(label, static_cast<int32_t>(i) == selected)) selected = static_cast<int32_t>(i);
        }
    }
    // Called whether or not BeginChild returned true, unlike EndTable below, which is called only
    // for a table that began.
    gui.EndChild();

    if (!stacked) gui.SameLine();
    if (gui.BeginChild("##TypeDetails", {stacked ? available : available - listWidth - 8.0f, 0.0f}, true)) {
        // Covers both no selection and an index past the end of the list.
        if (selected < 0 || static_cast<size_t>(selected) >= types.size()) {
            gui.TextDisabled("Select a type from the list");
        } else {
            const TypeInfo& type = types[static_cast<size_t>(selected)];
            gui.Text((type.isEnum ? "enum " : "type ") + type.name);
            std::snprintf(line, sizeof(line), "TypeID = %u   size = %llu   align = %llu", type.typeId,
                          static_cast<unsigned long long>(type.size), static_cast<unsigned long long>(type.alignment));
            gui.TextDisabled(line);
            gui.Separator();
            if (type.isEnum) {
                gui.Text("Values:");
                for (const EnumValueInfo& value : type.enumValues) {
                    gui.Text("  " + value.name + " = " + std::to_string(static_cast<long long>(value.value)));
                }
            } else if (type.properties.empty()) {
                gui.TextDisabled("(no reflected properties)");
            } else {
                gui.Text("Properties:");
                if (gui.BeginTable("##ClassProps", 4)) {
                    gui.TableColumn("Name");
                    gui.TableColumn("Type");
                    gui.TableColumn("Offset");
                    gui.TableColumn("Size");
                    gui.TableHeaderRow();
                    for (const PropertyInfo& property : type.properties) {
                        gui.TableNextRow();
                        gui.TableNextCell();
                        gui.Text(property.name);
                        gui.TableNextCell();
                        // A property whose type is not registered shows its raw id instead of a
                        // name.
                        if (const TypeInfo* valueType = registry.FindById(property.typeId)) {
                            gui.Text(valueType->name);
                        } else {
                            gui.TextDisabled("TypeID=" + std::to_string(property.typeId));
                        }
                        gui.TableNextCell();
                        gui.Text(std::to_string(property.offset));
                        gui.TableNextCell();
                        gui.Text(std::to_string(property.size));
                    }
                    gui.EndTable();
                }
            }
        }
    }
    gui.EndChild();
}

}  // namespace zorv::editor
