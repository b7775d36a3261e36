#pragma once
// Registers the dock windows of the inspectors, logs, script consoles and the Trace Viewer.

namespace zorv::editor {

class EditorRegistry;

void RegisterPanelsTools(EditorRegistry& registry);

}  // namespace zorv::editor
