/*
 * Makes sounds, sound cues and synth graphs known to the editor: one table binds their asset kinds
 * to editors, new-asset entries and viewport drops, and one function hands the screens and the
 * debug panel to the registry. Both droppable kinds share a single fill function, so a sound file
 * and a cue give an entity the same sort of component. The kind bindings are made before the
 * editors for those kinds are added.
 */
#include "editor/tools/audio/AudioRegistration.h"

#include <memory>

#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "editor/shell/asseteditors/DroppedPath.h"
#include "world/Components.h"
#include "world/World.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/tools/OpenableEditor.h"
#include "editor/tools/audio/AudioDebugPanel.h"
#include "editor/tools/audio/AudioMixerScreen.h"
#include "editor/tools/audio/SoundCueEditorScreen.h"
#include "editor/tools/audio/SynthSoundsEditorScreen.h"

namespace zorv::editor {

namespace {

// A sound dropped on the viewport: an entity with a sound source playing it.
bool FillSoundSource(const AssetDropSite& site, EntityID e, std::string& why) {
    AudioSourceComponent audio;
    audio.bus = 1;
    audio.attenuation = 1;
    // The component is attached only after the path was copied, so a refused drop leaves the
    // entity without a sound source and the reason goes out through why.
    if (!CopyDroppedPath(site, audio.clip, why)) return false;
    site.world.AddComponent(e, audio);
    return true;
}

// The fields left out matter: "Audio" has no editor and no new-asset entry, and "SynthSounds" has
// no drop.
constexpr AssetKindBinding kAudioKinds[] = {
    {.kind = "Audio", .noEditor = "Audio has no editor: drag the file into the viewport for a sound source", .group = BrowserGroup::Sounds,
     .browserType = asset::AssetType::Sound, .drop = {.fill = FillSoundSource}},
    {.kind = "Sound Cue", .editor = AssetEditorKind::SoundCue, .group = BrowserGroup::Sounds,
     .newAsset = {.displayName = "Sound Cue", .after = "Level Sequence", .defaultName = "NewSoundCue", .category = "Audio"},
     .drop = {.fill = FillSoundSource}},
    {.kind = "SynthSounds", .editor = AssetEditorKind::SynthSound, .group = BrowserGroup::Sounds,
     .newAsset = {.displayName = "SynthSounds", .after = "Sound Cue", .defaultName = "NewSynthSounds", .category = "Audio"}},
};

}  // namespace

void RegisterAudioEditors(EditorRegistry& registry) {
    (void)BindAssetKinds(kAudioKinds);
    AddVisualEditor<SoundCueEditorScreen>(registry, AssetEditorKind::SoundCue, "Material Function", "Sound Cue");
    AddVisualEditor<SynthSoundsEditorScreen>(registry, AssetEditorKind::SynthSound, "Sound Cue", "SynthSounds");
    auto mixer = std::make_unique<AudioMixerScreen>();
    // The menu entries are taken while mixer still owns the screen; the next statement moves it
    // into the registry and leaves the pointer null.
    for (EditorMenuEntry& entry : mixer->MenuEntries()) registry.AddMenuEntry(std::move(entry));
    registry.RegisterScreen(std::move(mixer));
    registry.RegisterPanel(std::make_unique<AudioDebugPanel>(), {"Asset Inspector", {WindowMenuSection::Debug, "Trace Viewer", "Details"}});
}

}  // namespace zorv::editor
