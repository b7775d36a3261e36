#pragma once
// Registers the content tools: the static mesh, material instance and physical material editors.

namespace zorv::editor {

class EditorRegistry;

void RegisterContentTools(EditorRegistry& registry);

}  // namespace zorv::editor
