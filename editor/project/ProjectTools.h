#pragma once
// Registers the project tools: the Live Coding window, the New Project form,
// Project Settings, the samples and the update check, with their menu entries and commands.

namespace zorv::editor {

class EditorRegistry;

void RegisterProjectTools(EditorRegistry& registry);

}  // namespace zorv::editor
