#pragma once
// Registers the behaviour-tree editor with its console command.

namespace zorv::editor {

class EditorRegistry;

void RegisterBehaviorTreeEditor(EditorRegistry& registry);

}  // namespace zorv::editor
