#pragma once
// The SynthSounds editor: a ".zorvmeta" synth graph as boxes on a canvas, with
// a properties column, a searchable palette and a one-second test render. The
// file is the graph JSON the audio engine renders. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/graphs/audio/SynthSoundsEditor.h"
#include "editor/shell/AssetEditorScreen.h"
#include "editor/shell/EditorPanel.h"
#include "editor/shell/EditorUiMode.h"
#include "ui/UIDrawContext.h"

namespace zorv::editor {

class SynthSoundsEditorScreen : public AssetEditorScreen {
public:
    SynthSoundsEditorScreen() : AssetEditorScreen(asset::AssetType::SynthSounds) {}

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::SynthSounds); }
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;

    audio::SynthSoundGraph* Document() { return m_model.Document(); }
    uint32_t SelectedNode() const { return m_model.SelectedNode(); }
    void SelectNode(uint32_t id) { m_model.SelectNode(id); }
    // The palette's row: a node of the kind at (100, 100) with a 440, b 1, sustain 0.7, release 0.2; its id.
    uint32_t AddPaletteNode(audio::SynthSoundNodeKind kind);
    // "Render 1s": one second at 44100 Hz, logged and dropped; the number of samples.
    size_t RenderOneSecond();
    // "Input A (id)" / "Input B (id)": below 1 cuts the input.
    void SetInput(audio::SynthSoundNode& node, bool inputB, int32_t value);
    // "Delete node": the node, the output naming it and every input naming it.
    void DeleteSelectedNode();
    std::string Describe() const;

    // "editor.synth": open, edit, render and save a graph as the screen does.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override;
    void OnOpened() override;

private:
    void DrawCanvas(ui::Gui& gui, const ui::Rect& area);
    void DrawProperties(ui::Gui& gui, float width, float height);
    void DrawPalette(ui::Gui& gui);

    SynthSoundsEditor m_model;
    ui::Vec2 m_canvasOffset{50.0f, 50.0f};
    bool m_paletteOpen = false;
    bool m_paletteAsked = false;
    std::array<char, 128> m_paletteSearch{};
    bool m_draggingNode = false;
};

}  // namespace zorv::editor
