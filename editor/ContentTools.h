#pragma once
// Registers the content tools' asset editors.

namespace zorv::editor {

class EditorRegistry;

void RegisterContentTools(EditorRegistry& registry);

}  // namespace zorv::editor
