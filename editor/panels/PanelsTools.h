#pragma once
// Registers the inspectors' dock windows (Details).

namespace zorv::editor {

class EditorRegistry;

void RegisterPanelsTools(EditorRegistry& registry);

}  // namespace zorv::editor
