/*
 * Ties the "Level Sequence" asset kind to AssetEditorKind::Sequence and adds SequencerScreen as
 * the visual editor under that same value, so the table and the call have to name the same kind.
 */
#include "editor/tools/sequencer/SequencerRegistration.h"

#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/tools/OpenableEditor.h"
#include "editor/tools/sequencer/SequencerScreen.h"

namespace zorv::editor {

namespace {

// At namespace scope, so the table outlives the registering call.
constexpr AssetKindBinding kSequencerKinds[] = {
    {.kind = "Level Sequence", .editor = AssetEditorKind::Sequence,
     .newAsset = {.displayName = "Level Sequence", .after = "Skeleton", .defaultName = "NewSequence", .category = "Animation"}},
};

}  // namespace

void RegisterSequencerEditor(EditorRegistry& registry) {
    (void)BindAssetKinds(kSequencerKinds);
    AddVisualEditor<SequencerScreen>(registry, AssetEditorKind::Sequence, "Posekit (Anim Blueprint)", "Sequencer (Level Sequence)");
}

}  // namespace zorv::editor
