#pragma once
// Registers the content windows: Save Inspector, Localization Dashboard, Content Browser, Collections and DLC Manifest.

namespace zorv::editor {

class EditorRegistry;

void RegisterContentPanels(EditorRegistry& registry);

}  // namespace zorv::editor
