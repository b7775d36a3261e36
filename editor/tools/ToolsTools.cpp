#include "editor/tools/ToolsTools.h"

#include <memory>

#include "editor/shell/AssetEditorKind.h"
#include "editor/shell/EditorPanel.h"
#include "editor/shell/EditorRegistry.h"
#include "editor/shell/ThumbnailMakers.h"
#include "editor/tools/CurveEditor.h"
#include "editor/tools/EditorUtilityWidgetPanel.h"
#include "editor/tools/MotionMatchingWindow.h"
#include "editor/tools/SkeletonEditor.h"
#include "editor/tools/VFXDebuggerPanel.h"
#include "editor/tools/VFXEmitterEditorScreen.h"
#include "editor/tools/VFXModuleEditorScreen.h"
#include "editor/tools/VFXSystemEditorScreen.h"
#include "editor/tools/VFXThumbnail.h"
#include "editor/tools/WidgetDesignerScreen.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
template <class Screen>
void RegisterWithCommands(EditorRegistry& registry, AssetEditorKind kind, std::unique_ptr<Screen> screen) {
    for (EditorConsoleCommand& command : screen->ConsoleCommands()) registry.AddConsoleCommand(std::move(command));
    registry.RegisterAssetEditor(static_cast<uint8_t>(kind), std::move(screen));
}
}  // namespace

void RegisterToolsTools(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<MotionMatchingWindow>());
    registry.RegisterPanel(std::make_unique<EditorUtilityWidgetPanel>());
    registry.RegisterPanel(std::make_unique<VFXDebuggerPanel>());
    auto skeleton = std::make_unique<SkeletonEditor>();
    for (EditorConsoleCommand& command : skeleton->ConsoleCommands()) registry.AddConsoleCommand(std::move(command));
    registry.RegisterAssetEditor(static_cast<uint8_t>(AssetEditorKind::Skeleton), std::move(skeleton));
    registry.RegisterAssetEditor(static_cast<uint8_t>(AssetEditorKind::Widget), std::make_unique<WidgetDesignerScreen>());
    auto curves = std::make_unique<CurveEditor>();
    for (EditorConsoleCommand& command : curves->ConsoleCommands()) registry.AddConsoleCommand(std::move(command));
    registry.RegisterAssetEditor(static_cast<uint8_t>(AssetEditorKind::Curve), std::move(curves));
    auto vfxModule = std::make_unique<VFXModuleEditorScreen>();
    auto vfxEmitter = std::make_unique<VFXEmitterEditorScreen>();
    auto vfxSystem = std::make_unique<VFXSystemEditorScreen>();
    // The registry keeps the screens for the editor's life, so the menu may hold them.
    EditorMenuEntry visual;
    visual.menu = "Window";
    visual.label = "Visual Editors";
    visual.submenu = [m = vfxModule.get(), e = vfxEmitter.get(), s = vfxSystem.get()](EditorContext& context, ui::Gui& gui) {
        // Each opens its editor on a new untitled document.
        if (gui.MenuItem("VFX Module")) (void)m->Open(context, "", false);
        if (gui.MenuItem("VFX Emitter")) (void)e->Open(context, "", false);
        if (gui.MenuItem("VFX System")) (void)s->Open(context, "", false);
    };
    registry.AddMenuEntry(std::move(visual));
    RegisterWithCommands(registry, AssetEditorKind::VfxModule, std::move(vfxModule));
    RegisterWithCommands(registry, AssetEditorKind::VfxEmitter, std::move(vfxEmitter));
    RegisterWithCommands(registry, AssetEditorKind::VfxSystem, std::move(vfxSystem));
    RegisterThumbnailMaker(".zorvvfx", BakeVFXThumbnailFromFile);
}

}  // namespace zorv::editor
