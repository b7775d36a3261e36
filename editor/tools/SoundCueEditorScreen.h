#pragma once
// The sound cue editor: a ".zorvcue" cue as boxes on a canvas, a properties
// column for the selected node and a searchable palette of node kinds. The
// file is the cue JSON the audio engine plays. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/graphs/audio/SoundCueEditor.h"
#include "editor/shell/AssetEditorScreen.h"
#include "editor/shell/EditorPanel.h"
#include "editor/shell/EditorUiMode.h"
#include "ui/UIDrawContext.h"

namespace zorv::editor {

class SoundCueEditorScreen : public AssetEditorScreen {
public:
    SoundCueEditorScreen() : AssetEditorScreen(asset::AssetType::SoundCue) {}

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::SoundCue); }
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;

    audio::SoundCueGraph* Document() { return m_model.Document(); }
    uint32_t SelectedNode() const { return m_model.SelectedNode(); }
    void SelectNode(uint32_t id) { m_model.SelectNode(id); }
    // The palette's row: a node of the kind at (100, 100), not linked, not selected; its id.
    uint32_t AddPaletteNode(audio::SoundCueNodeKind kind);
    // The palette names the search text shows (case-sensitive), in kind order.
    std::vector<std::string> PaletteRows() const;
    const char* PaletteSearch() const { return m_paletteSearch.data(); }
    bool IsPaletteOpen() const { return m_paletteOpen; }
    // One line per node: "<id> <kind> (<x>,<y>) -> <children>"; the output and next id first.
    std::string Describe() const;

    // "editor.soundcue": open, edit and save a cue as the screen does.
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

    SoundCueEditor m_model;
    ui::Vec2 m_canvasOffset{50.0f, 50.0f};
    bool m_paletteOpen = false;
    bool m_paletteAsked = false;  // opened on the next frame
    std::array<char, 128> m_paletteSearch{};
    bool m_draggingNode = false;
};

}  // namespace zorv::editor
