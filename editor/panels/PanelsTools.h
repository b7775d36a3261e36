#pragma once
// Registers the inspectors' and script consoles' dock windows (Details, Script Console, Python).

namespace zorv::editor {

class EditorRegistry;

void RegisterPanelsTools(EditorRegistry& registry);

}  // namespace zorv::editor
