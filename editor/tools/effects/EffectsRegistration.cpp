#include "editor/tools/effects/EffectsRegistration.h"

#include <memory>

#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/asseteditors/ThumbnailMakers.h"
#include "editor/tools/OpenableEditor.h"
#include "editor/tools/effects/VFXDebuggerPanel.h"
#include "editor/tools/effects/VFXEmitterEditorScreen.h"
#include "editor/tools/effects/VFXModuleEditorScreen.h"
#include "editor/tools/effects/VFXSystemEditorScreen.h"
#include "editor/tools/effects/VFXThumbnail.h"

namespace zorv::editor {

void RegisterEffectsEditors(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<VFXDebuggerPanel>(), {WindowMenuSection::Debug, 90, "Console"});
    AddVisualEditor<VFXModuleEditorScreen>(registry, AssetEditorKind::VfxModule, 150, "VFX Module");
    AddVisualEditor<VFXEmitterEditorScreen>(registry, AssetEditorKind::VfxEmitter, 160, "VFX Emitter");
    AddVisualEditor<VFXSystemEditorScreen>(registry, AssetEditorKind::VfxSystem, 170, "VFX System");
    RegisterThumbnailMaker(".zorvvfx", BakeVFXThumbnailFromFile);
}

}  // namespace zorv::editor
