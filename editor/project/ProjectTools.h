#pragma once
// Registers the project tools: the Live Coding window, the project browser
// (File > New Project... and Open Project..., "editor.sample"), Project
// Settings and the update check, with their menu entries and commands.

namespace zorv::editor {

class EditorRegistry;

void RegisterProjectTools(EditorRegistry& registry);

}  // namespace zorv::editor
