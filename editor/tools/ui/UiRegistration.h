#pragma once
// Registers the UI tools: the Editor Utility Widget window and the widget designer.

namespace zorv::editor {

class EditorRegistry;

void RegisterUiEditors(EditorRegistry& registry);

}  // namespace zorv::editor
