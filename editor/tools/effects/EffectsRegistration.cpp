/*
 * Introduces particle systems, emitters and modules to the editor: a table binds the three asset
 * kinds, and one function registers the debugger panel, the three editor screens and the thumbnail
 * maker. Dropping a system on the viewport runs a fill function that needs the running effects
 * manager. It loads the system first and attaches a component only when that worked, so each
 * failure leaves the entity without one and gives a reason.
 */
#include "editor/tools/effects/EffectsRegistration.h"

#include <memory>

#include "core/LoggedName.h"
#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "editor/shell/asseteditors/DroppedPath.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/services/EffectsService.h"
#include "effects/VFXManager.h"
#include "world/Components.h"
#include "world/World.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/asseteditors/ThumbnailMakers.h"
#include "editor/tools/OpenableEditor.h"
#include "editor/tools/effects/VFXDebuggerPanel.h"
#include "editor/tools/effects/VFXEmitterEditorScreen.h"
#include "editor/tools/effects/VFXModuleEditorScreen.h"
#include "editor/tools/effects/VFXSystemEditorScreen.h"
#include "editor/tools/effects/VFXThumbnail.h"

namespace zorv::editor {

namespace {

// A particle system dropped on the viewport: an entity playing it. Without the
// effects manager (a headless editor) the entity keeps its name and place only.
bool FillEffect(const AssetDropSite& site, EntityID e, std::string& why) {
    VFXComponent effect;
    if (!CopyDroppedPath(site, effect.path, why)) return false;
    const auto& effects = site.context.Engine().effects;
    // Either the service or the manager behind it can be absent, so both are checked before
    // anything is loaded.
    rhi::VFXManager* vfx = effects ? effects->VfxManager() : nullptr;
    if (!vfx) {
        why = "no effects run here (the editor has no renderer)";
        return false;
    }
    // Loading comes before AddComponent, so no entity gets a component whose system slot is
    // kNoVFXSlot.
    const uint32_t system = vfx->LoadSystem(site.dropped);
    if (system == rhi::kNoVFXSlot) {
        why = "the effect did not load (see the log)";
        return false;
    }
    effect.system = system;
    // The component starts without a playing instance. The debugger panel skips components in this
    // state when it looks for the owner of a slot.
    effect.instance = kNoHandle32;
    effect.active = true;
    site.world.AddComponent(e, effect);
    return true;
}

// Only the system kind can be dropped on the viewport; emitters and modules are just created and
// edited. Each after text names the display name of the entry above it, so the two should be
// changed together.
constexpr AssetKindBinding kEffectsKinds[] = {
    {.kind = "Particle System", .editor = AssetEditorKind::VfxSystem,
     .newAsset = {.displayName = "Particle System", .after = "Physical Material",
                  .defaultName = "NewParticleSystem", .category = "Effects"},
     .drop = {.fill = FillEffect}},
    {.kind = "Particle Emitter", .editor = AssetEditorKind::VfxEmitter,
     .newAsset = {.displayName = "Particle Emitter", .after = "Particle System", .defaultName = "NewEmitter", .category = "Effects"}},
    {.kind = "Particle Module", .editor = AssetEditorKind::VfxModule,
     .newAsset = {.displayName = "Particle Module", .after = "Particle Emitter", .defaultName = "NewModule", .category = "Effects"}},
};

}  // namespace

void RegisterEffectsEditors(EditorRegistry& registry) {
    (void)BindAssetKinds(kEffectsKinds);
    registry.RegisterPanel(std::make_unique<VFXDebuggerPanel>(), {"Output Log", {WindowMenuSection::Debug, "Output Log", "Console"}});
    // The third argument of each call repeats the title passed by the call before it, and
    // "SynthSounds" is the title used in RegisterAudioEditors. Renaming a title means updating the
    // text that refers to it.
    AddVisualEditor<VFXModuleEditorScreen>(registry, AssetEditorKind::VfxModule, "SynthSounds", "VFX Module");
    AddVisualEditor<VFXEmitterEditorScreen>(registry, AssetEditorKind::VfxEmitter, "VFX Module", "VFX Emitter");
    AddVisualEditor<VFXSystemEditorScreen>(registry, AssetEditorKind::VfxSystem, "VFX Emitter", "VFX System");
    // Keyed by the file extension, unlike the bindings above, which go by kind name.
    RegisterThumbnailMaker(".zorvvfx", BakeVFXThumbnailFromFile);
}

}  // namespace zorv::editor
