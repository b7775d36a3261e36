/*
 * Edits a ScriptComponent in place: the text widgets write straight into its character arrays.
 * Only a path change, typed or dropped, resets the runtime state; edits to the parameters or the
 * enabled flag leave it alone.
 */
#include "editor/panels/details/inspectors/ScriptInspector.h"

#include "editor/panels/details/inspectors/AssetPathField.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {

void DrawScriptInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    ScriptComponent& script = world.GetComponent<ScriptComponent>(entity);
    bool newPath = gui.InputText("Script", script.path, sizeof(script.path));
    // Must directly follow the path field, since a drop lands on the last drawn item. `|=` does
    // not short-circuit, so the drop is handled even when typing has already set the flag.
    newPath |= AcceptAssetPathDrop(gui, script.path, sizeof(script.path));
    if (gui.IsItemHovered()) gui.SetTooltip("Path to a .lua file (drop one from the Content Browser)");
    gui.InputTextWithHint("Parameters", "speed=2; range=6", script.params, sizeof(script.params));
    if (gui.IsItemHovered())
        gui.SetTooltip("key=value pairs separated by ';' - read in Lua with zorv.getParam(entity, key, default)");
    gui.Checkbox("Enabled", &script.enabled);
    if (newPath) {
        // As a newly added component: the script system loads the new file on its next step.
        script.runtimeFlag = false;
        script.instanceId = kNoHandle32;
    }
}

}  // namespace zorv::editor
