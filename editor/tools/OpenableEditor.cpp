/*
 * Builds a menu entry whose action looks up the asset editor registered under the given kind when
 * it runs, and opens it with an empty path.
 */
#include "editor/tools/OpenableEditor.h"

#include "editor/shell/EditorContext.h"

namespace zorv::editor {

EditorMenuEntry OpenEditorEntry(const char* menu, const char* slot, const char* label, AssetEditorKind kind) {
    EditorMenuEntry entry;
    entry.menu = menu;
    entry.slot = slot;
    entry.label = label;
    entry.action = [kind](EditorContext& context) {
        if (EditorAssetEditor* editor = context.Registry().FindAssetEditor(static_cast<uint8_t>(kind))) (void)editor->Open(context, "", false);
    };
    return entry;
}

}  // namespace zorv::editor
