#pragma once
// The editor shell's own dock windows, menu entries and console commands.

namespace zorv::editor {

class EditorRegistry;

void RegisterShellTools(EditorRegistry& registry);

}  // namespace zorv::editor
