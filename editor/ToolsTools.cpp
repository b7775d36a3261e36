/*
 * Gives the registry two dock panels and two asset editors, each moved in as a unique_ptr.
 */
#include "editor/ToolsTools.h"

#include <memory>

#include "editor/AssetEditorKind.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorUtilityWidgetPanel.h"
#include "editor/MotionMatchingWindow.h"
#include "editor/SkeletonEditor.h"
#include "editor/WidgetDesignerScreen.h"

namespace zorv::editor {

void RegisterToolsTools(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<MotionMatchingWindow>());
    registry.RegisterPanel(std::make_unique<EditorUtilityWidgetPanel>());
    // The kind is narrowed to uint8_t, so its enum value must lie in 0 to 255 to arrive unchanged.
    registry.RegisterAssetEditor(static_cast<uint8_t>(AssetEditorKind::Skeleton), std::make_unique<SkeletonEditor>());
    registry.RegisterAssetEditor(static_cast<uint8_t>(AssetEditorKind::Widget), std::make_unique<WidgetDesignerScreen>());
}

}  // namespace zorv::editor
