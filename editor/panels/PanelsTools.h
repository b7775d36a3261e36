#pragma once
// Registers the panels subsystem's dock windows: Details, the logs and consoles, the profilers, viewers and debuggers.

namespace zorv::editor {

class EditorRegistry;

void RegisterPanelsTools(EditorRegistry& registry);

}  // namespace zorv::editor
