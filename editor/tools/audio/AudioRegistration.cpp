#include "editor/tools/audio/AudioRegistration.h"

#include <memory>

#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/tools/OpenableEditor.h"
#include "editor/tools/audio/AudioDebugPanel.h"
#include "editor/tools/audio/AudioMixerScreen.h"
#include "editor/tools/audio/SoundCueEditorScreen.h"
#include "editor/tools/audio/SynthSoundsEditorScreen.h"

namespace zorv::editor {

void RegisterAudioEditors(EditorRegistry& registry) {
    AddVisualEditor<SoundCueEditorScreen>(registry, AssetEditorKind::SoundCue, 130, "Sound Cue");
    AddVisualEditor<SynthSoundsEditorScreen>(registry, AssetEditorKind::SynthSound, 140, "SynthSounds");
    auto mixer = std::make_unique<AudioMixerScreen>();
    for (EditorMenuEntry& entry : mixer->MenuEntries()) registry.AddMenuEntry(std::move(entry));
    registry.RegisterScreen(std::move(mixer));
    registry.RegisterPanel(std::make_unique<AudioDebugPanel>(), {WindowMenuSection::Debug, 30, "Details"});
}

}  // namespace zorv::editor
