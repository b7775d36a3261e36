#pragma once
// What the tool domains share when they register an asset editor the Window
// menu opens: the screen with its console commands and its row in one call.

#include <memory>

#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/asseteditors/WindowScreenEntry.h"

namespace zorv::editor {

// The screen (its console commands join with it), and Window > <section> > <label> that opens it.
template <class Screen>
void AddOpenableEditor(EditorRegistry& registry, AssetEditorKind kind, WindowMenuSection section, const char* after,
                       const char* label) {
    registry.RegisterAssetEditor(static_cast<uint8_t>(kind), std::make_unique<Screen>());
    registry.AddMenuEntry(WindowScreenEntry(section, after, label, kind));
}

// Window > Visual Editors > <label>.
template <class Screen>
void AddVisualEditor(EditorRegistry& registry, AssetEditorKind kind, const char* after, const char* label) {
    AddOpenableEditor<Screen>(registry, kind, WindowMenuSection::VisualEditors, after, label);
}

}  // namespace zorv::editor
