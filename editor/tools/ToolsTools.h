#pragma once
// Registers the authoring tools: the Motion Matching and Editor Utility Widget windows, the skeleton editor and the widget designer.

namespace zorv::editor {

class EditorRegistry;

void RegisterToolsTools(EditorRegistry& registry);

}  // namespace zorv::editor
