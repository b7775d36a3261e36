#include "editor/tools/sequencer/SequencerRegistration.h"

#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/tools/OpenableEditor.h"
#include "editor/tools/sequencer/SequencerScreen.h"

namespace zorv::editor {

void RegisterSequencerEditor(EditorRegistry& registry) {
    AddVisualEditor<SequencerScreen>(registry, AssetEditorKind::Sequence, 110, "Sequencer (Level Sequence)");
}

}  // namespace zorv::editor
