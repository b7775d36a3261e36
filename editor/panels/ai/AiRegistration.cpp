/*
 * Makes behaviour trees an asset kind with its own editor and a menu entry. The kind's binding,
 * the editor and the menu entry are joined by one value, AssetEditorKind::BehaviorTree, so the
 * three must change together.
 */
#include "editor/panels/ai/AiRegistration.h"

#include <memory>

#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/asseteditors/WindowScreenEntry.h"
#include "editor/panels/ai/BehaviorTreeEditor.h"

namespace zorv::editor {

namespace {

constexpr AssetKindBinding kAiKinds[] = {
    {.kind = "Behavior Tree", .editor = AssetEditorKind::BehaviorTree,
     .newAsset = {.displayName = "Behavior Tree", .after = "Particle Module", .defaultName = "NewBehaviorTree", .category = "AI"}},
};

}  // namespace

void RegisterBehaviorTreeEditor(EditorRegistry& registry) {
    (void)BindAssetKinds(kAiKinds);
    // The registry is keyed by uint8_t, hence the cast; it takes ownership of the editor.
    registry.RegisterAssetEditor(static_cast<uint8_t>(AssetEditorKind::BehaviorTree), std::make_unique<BehaviorTreeEditor>());
    registry.AddMenuEntry(WindowScreenEntry(WindowMenuSection::Systems, "AI Blackboard", "Behavior Tree", AssetEditorKind::BehaviorTree));
}

}  // namespace zorv::editor
