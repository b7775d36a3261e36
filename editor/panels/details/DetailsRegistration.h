#pragma once
// Registers the Details window and the component kinds it inspects through reflected properties.

namespace zorv::editor {

class EditorRegistry;

void RegisterDetailsPanel(EditorRegistry& registry);

}  // namespace zorv::editor
