#pragma once
// What the tool domains share when they register an asset editor a menu opens:
// the menu entry that opens it on a new, untitled document, and the screen with
// its console commands and that entry in one call.

#include <memory>
#include <utility>

#include "editor/shell/AssetEditorKind.h"
#include "editor/shell/EditorRegistry.h"

namespace zorv::editor {

// <menu> (> <slot>) > <label>: the asset editor of `kind` on a new, untitled document.
EditorMenuEntry OpenEditorEntry(const char* menu, const char* slot, const char* label, AssetEditorKind kind);

// The screen with its console commands, and the menu entry that opens it.
template <class Screen>
void AddOpenableEditor(EditorRegistry& registry, AssetEditorKind kind, const char* menu, const char* slot, const char* label) {
    auto screen = std::make_unique<Screen>();
    for (EditorConsoleCommand& command : screen->ConsoleCommands()) registry.AddConsoleCommand(std::move(command));
    registry.RegisterAssetEditor(static_cast<uint8_t>(kind), std::move(screen));
    registry.AddMenuEntry(OpenEditorEntry(menu, slot, label, kind));
}

// Window > Visual Editors > <label>.
template <class Screen>
void AddVisualEditor(EditorRegistry& registry, AssetEditorKind kind, const char* label) {
    AddOpenableEditor<Screen>(registry, kind, "Window", "Visual Editors", label);
}

}  // namespace zorv::editor
