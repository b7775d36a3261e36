#pragma once
// Registers the project tools' dock windows (Live Coding).

namespace zorv::editor {

class EditorRegistry;

void RegisterProjectTools(EditorRegistry& registry);

}  // namespace zorv::editor
