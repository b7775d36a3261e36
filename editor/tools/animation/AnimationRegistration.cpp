/*
 * Connects the animation tools to the editor shell. A constant table binds three asset kinds to
 * their editor kinds, and one function applies that table and then gives the registry a window,
 * the editors and their menu entries. An asset kind and its editor meet only through the shared
 * AssetEditorKind value, so the table and the calls below have to agree on it.
 */
#include "editor/tools/animation/AnimationRegistration.h"

#include <memory>

#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/asseteditors/WindowScreenEntry.h"
#include "editor/tools/OpenableEditor.h"
#include "editor/tools/animation/AnimBlueprintEditorScreen.h"
#include "editor/tools/animation/CurveEditor.h"
#include "editor/tools/animation/MotionMatchingWindow.h"
#include "editor/tools/animation/SkeletonEditor.h"

namespace zorv::editor {

namespace {

// Skeleton's `after` repeats the display name of the row above it, so a rename there has to be
// made in both places.
constexpr AssetKindBinding kAnimationKinds[] = {
    {.kind = "Animation Blueprint", .editor = AssetEditorKind::AnimBlueprint,
     .newAsset = {.displayName = "Animation Blueprint", .after = "Blackboard",
                  .defaultName = "NewAnimBlueprint", .category = "Animation"}},
    {.kind = "Skeleton", .editor = AssetEditorKind::Skeleton,
     .newAsset = {.displayName = "Skeleton", .after = "Animation Blueprint", .defaultName = "NewSkeleton", .category = "Animation"}},
    {.kind = "Curve", .editor = AssetEditorKind::Curve,
     .newAsset = {.displayName = "Curve", .after = "Data Table", .defaultName = "NewCurve", .category = "Basic"}},
};

}  // namespace

void RegisterAnimationEditors(EditorRegistry& registry) {
    (void)BindAssetKinds(kAnimationKinds);
    registry.RegisterPanel(std::make_unique<MotionMatchingWindow>(), {"Telemetry", {WindowMenuSection::Animation, {}, "Details"}});
    // The id is the enumerator that the Skeleton row of the table names. The registry receives the
    // editor as a unique_ptr and owns it from here on.
    registry.RegisterAssetEditor(static_cast<uint8_t>(AssetEditorKind::Skeleton), std::make_unique<SkeletonEditor>());
    registry.AddMenuEntry(WindowScreenEntry(WindowMenuSection::VisualEditors, "Material Instance Editor", "Skeleton Editor", AssetEditorKind::Skeleton));
    registry.RegisterAssetEditor(static_cast<uint8_t>(AssetEditorKind::Curve), std::make_unique<CurveEditor>());
    registry.AddMenuEntry(WindowScreenEntry(WindowMenuSection::VisualEditors, "Static Mesh Editor", "Curve Editor", AssetEditorKind::Curve));
    AddVisualEditor<AnimBlueprintEditorScreen>(registry, AssetEditorKind::AnimBlueprint, "UI Widget Designer", "Posekit (Anim Blueprint)");
}

}  // namespace zorv::editor
