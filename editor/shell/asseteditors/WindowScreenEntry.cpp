/*
 * Builds a menu row whose action looks its editor up by kind when it runs, not when the row is
 * made. The row can therefore exist before its editor is registered, and does nothing while the
 * lookup finds none.
 */
#include "editor/shell/asseteditors/WindowScreenEntry.h"

#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorRegistry.h"

namespace zorv::editor {

EditorMenuEntry WindowScreenEntry(WindowMenuSection section, const char* after, const char* label, AssetEditorKind kind) {
    EditorMenuEntry entry;
    entry.menu = "Window";
    entry.slot = std::string(WindowMenuSectionTitle(section));
    entry.after = after;
    entry.label = label;
    entry.action = [kind](EditorContext& context) {
        if (EditorAssetEditor* editor = context.Registry().FindAssetEditor(static_cast<uint8_t>(kind))) (void)editor->Open(context, "", false);
    };
    return entry;
}

}  // namespace zorv::editor
