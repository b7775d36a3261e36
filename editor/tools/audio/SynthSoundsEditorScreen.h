#pragma once
// The SynthSounds editor: a ".zorvmeta" synth graph as boxes on a canvas, with
// a properties column, a searchable palette and a one-second test render. The
// file is the graph JSON the audio engine renders. Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/graphs/audio/SynthSoundsEditor.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/tools/audio/AudioGraphEditorScreen.h"

namespace zorv::editor {

class SynthSoundsEditorScreen : public AudioGraphEditorScreen<SynthSoundsEditor> {
public:
    SynthSoundsEditorScreen();

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::SynthSounds); }

    // The palette's row: a node of the kind at (100, 100) with a 440, b 1, sustain 0.7, release 0.2; its id.
    uint32_t AddPaletteNode(audio::SynthSoundNodeKind kind);
    // The kind named `name`.
    static std::optional<audio::SynthSoundNodeKind> PaletteKindNamed(const std::string& name);
    // "Render 1s": one second at 44100 Hz, logged and dropped; the number of samples.
    size_t RenderOneSecond();
    // "Input A (id)" / "Input B (id)": below 1 cuts the input.
    void SetInput(audio::SynthSoundNode& node, bool inputB, int32_t value);
    // "Delete node": the node, the output naming it and every input naming it.
    void DeleteSelectedNode();

    // "editor.synth": open, edit, render and save a graph as the screen does (SynthSoundsEditorScreenConsole.cpp).
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    void OnRenderAsked() override { (void)RenderOneSecond(); }
    void DrawProperties(ui::Gui& gui, float width, float height) override;
};

}  // namespace zorv::editor
