#pragma once
// Registers the audio tools: the sound cue and SynthSounds editors, the audio mixer and the Audio Debug window.

namespace zorv::editor {

class EditorRegistry;

void RegisterAudioEditors(EditorRegistry& registry);

}  // namespace zorv::editor
