#pragma once
// Registers the authoring tools' dock windows (Motion Matching, Editor Utility Widget).

namespace zorv::editor {

class EditorRegistry;

void RegisterToolsTools(EditorRegistry& registry);

}  // namespace zorv::editor
