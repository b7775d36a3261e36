#pragma once
// The editor's subsystems (the panels and tools by domain), each adding its dock windows,
// asset editors, menu entries and console commands to the registry, in this order at start-up.

namespace zorv::editor {

class EditorRegistry;

void RegisterEditorSubsystems(EditorRegistry& registry);

}  // namespace zorv::editor
