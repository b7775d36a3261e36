/*
 * Fills the registry with the authoring tools in one call of RegisterToolsTools. Panels are
 * created and handed over on the spot, each with its Window menu section. An asset editor first
 * gives out its console commands, then its ownership moves to the registry under its
 * AssetEditorKind, and a menu entry finds it again by that kind. The two templates wrap this
 * sequence, while the skeleton and curve editors spell it out. The audio mixer goes in as a screen
 * instead, with menu entries of its own.
 */
#include "editor/tools/ToolsTools.h"

#include <memory>

#include "editor/shell/AssetEditorKind.h"
#include "editor/shell/EditorContext.h"
#include "editor/shell/EditorPanel.h"
#include "editor/shell/EditorRegistry.h"
#include "editor/shell/ThumbnailMakers.h"
#include "editor/tools/AnimBlueprintEditorScreen.h"
#include "editor/tools/AudioDebugPanel.h"
#include "editor/tools/AudioMixerScreen.h"
#include "editor/tools/CurveEditor.h"
#include "editor/tools/EditorUtilityWidgetPanel.h"
#include "editor/tools/MotionMatchingWindow.h"
#include "editor/tools/SequencerScreen.h"
#include "editor/tools/SkeletonEditor.h"
#include "editor/tools/SoundCueEditorScreen.h"
#include "editor/tools/SynthSoundsEditorScreen.h"
#include "editor/tools/VFXDebuggerPanel.h"
#include "editor/tools/VFXEmitterEditorScreen.h"
#include "editor/tools/VFXModuleEditorScreen.h"
#include "editor/tools/VFXSystemEditorScreen.h"
#include "editor/tools/VFXThumbnail.h"
#include "editor/tools/WidgetDesignerScreen.h"

namespace zorv::editor {

namespace {
// <menu> (> <slot>) > <label>: the asset editor of `kind` on a new, untitled document.
EditorMenuEntry OpenEditorEntry(const char* menu, const char* slot, const char* label, AssetEditorKind kind) {
    EditorMenuEntry entry;
    entry.menu = menu;
    entry.slot = slot;
    entry.label = label;
    // Captures only the kind and looks the editor up when the entry is chosen, so no pointer to
    // the editor is kept here. With no editor registered under the kind, choosing the entry does
    // nothing.
    entry.action = [kind](EditorContext& context) {
        if (EditorAssetEditor* editor = context.Registry().FindAssetEditor(static_cast<uint8_t>(kind))) (void)editor->Open(context, "", false);
    };
    return entry;
}

// The screen with its console commands, and the menu entry that opens it.
template <class Screen>
void AddOpenableEditor(EditorRegistry& registry, AssetEditorKind kind, const char* menu, const char* slot, const char* label) {
    // The commands are taken while `screen` still owns the object: after the std::move below it is
    // null. The object itself does not move, so commands that captured its `this` stay valid for
    // as long as the registry keeps it.
    auto screen = std::make_unique<Screen>();
    for (EditorConsoleCommand& command : screen->ConsoleCommands()) registry.AddConsoleCommand(std::move(command));
    registry.RegisterAssetEditor(static_cast<uint8_t>(kind), std::move(screen));
    registry.AddMenuEntry(OpenEditorEntry(menu, slot, label, kind));
}

// The same for an editor listed under Window > Visual Editors.
template <class Screen>
void AddVisualEditor(EditorRegistry& registry, AssetEditorKind kind, const char* label) {
    AddOpenableEditor<Screen>(registry, kind, "Window", "Visual Editors", label);
}

}  // namespace

void RegisterToolsTools(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<MotionMatchingWindow>(), {WindowMenuSection::Animation, 10, "Details"});
    registry.RegisterPanel(std::make_unique<EditorUtilityWidgetPanel>(), {WindowMenuSection::Debug, 160, "Details"});
    registry.RegisterPanel(std::make_unique<VFXDebuggerPanel>(), {WindowMenuSection::Debug, 90, "Console"});
    // Registered by hand because its entry sits under Window > Animation, but in the same order:
    // commands first, then the move, then the entry.
    auto skeleton = std::make_unique<SkeletonEditor>();
    for (EditorConsoleCommand& command : skeleton->ConsoleCommands()) registry.AddConsoleCommand(std::move(command));
    registry.RegisterAssetEditor(static_cast<uint8_t>(AssetEditorKind::Skeleton), std::move(skeleton));
    registry.AddMenuEntry(OpenEditorEntry("Window", "Animation", "Skeleton Editor", AssetEditorKind::Skeleton));
    AddVisualEditor<WidgetDesignerScreen>(registry, AssetEditorKind::Widget, "UI Widget Designer");
    // The curve editor gets console commands and a kind but no menu entry here.
    auto curves = std::make_unique<CurveEditor>();
    for (EditorConsoleCommand& command : curves->ConsoleCommands()) registry.AddConsoleCommand(std::move(command));
    registry.RegisterAssetEditor(static_cast<uint8_t>(AssetEditorKind::Curve), std::move(curves));
    AddVisualEditor<AnimBlueprintEditorScreen>(registry, AssetEditorKind::AnimBlueprint, "Posekit (Anim Blueprint)");
    AddVisualEditor<SoundCueEditorScreen>(registry, AssetEditorKind::SoundCue, "Sound Cue");
    AddVisualEditor<SynthSoundsEditorScreen>(registry, AssetEditorKind::SynthSound, "SynthSounds");
    // The mixer supplies its own menu entries as well as its commands, and both are collected
    // before the registry takes it over.
    auto mixer = std::make_unique<AudioMixerScreen>();
    for (EditorMenuEntry& entry : mixer->MenuEntries()) registry.AddMenuEntry(std::move(entry));
    for (EditorConsoleCommand& command : mixer->ConsoleCommands()) registry.AddConsoleCommand(std::move(command));
    registry.RegisterScreen(std::move(mixer));
    registry.RegisterPanel(std::make_unique<AudioDebugPanel>(), {WindowMenuSection::Debug, 30, "Details"});
    AddVisualEditor<VFXModuleEditorScreen>(registry, AssetEditorKind::VfxModule, "VFX Module");
    AddVisualEditor<VFXEmitterEditorScreen>(registry, AssetEditorKind::VfxEmitter, "VFX Emitter");
    AddVisualEditor<VFXSystemEditorScreen>(registry, AssetEditorKind::VfxSystem, "VFX System");
    // This goes to a free function rather than to `registry`: it ties the file extension to the
    // function that bakes its thumbnail.
    RegisterThumbnailMaker(".zorvvfx", BakeVFXThumbnailFromFile);
    AddOpenableEditor<SequencerScreen>(registry, AssetEditorKind::Sequence, "Window", "", "Sequencer (Level Sequence)");
}

}  // namespace zorv::editor
