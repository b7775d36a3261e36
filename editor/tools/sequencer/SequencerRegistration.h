#pragma once
// Registers the Sequencer, the level sequence editor.

namespace zorv::editor {

class EditorRegistry;

void RegisterSequencerEditor(EditorRegistry& registry);

}  // namespace zorv::editor
