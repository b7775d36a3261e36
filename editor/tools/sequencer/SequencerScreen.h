#pragma once
// The sequencer's view: its document (SequenceDocument, one ".zorvseq" level
// sequence at a time) as a transport row, a track list beside a timeline of
// keys and sections, and a properties column.
// Its preview player moves the bound entities of the editor's world while the
// screen is drawn. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/tools/sequencer/SequenceDocument.h"
#include "gameplay/LevelSequence.h"
#include "gameplay/SequencePlayer.h"
#include "ui/UIDrawContext.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

// The timeline colour of a track kind; grey for kinds it does not know.
ui::Color SequencerTrackColor(uint8_t kind);

class SequencerScreen : public AssetEditorScreen {
public:
    // Width of the track list left of the timeline, of the properties column,
    // the ruler band and the row pitch.
    static constexpr float kListWidth = 260.0f;
    static constexpr float kPropsWidth = 280.0f;
    static constexpr float kRulerHeight = 22.0f;
    static constexpr float kRowHeight = 26.0f;
    static constexpr float kRowPitch = 28.0f;

    SequencerScreen() : AssetEditorScreen(asset::AssetType::LevelSequence) {}

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::Sequencer); }
    // Takes the editor's world for the preview, then draws.
    void Draw(EditorContext& context, ui::Gui& gui) override;
    // Per frame: the preview steps 1/60 s in the world last given, then the four areas.
    void Draw(ui::Gui& gui) override;
    void SetPreviewWorld(core::World* world) { m_world = world; }

    void DrawTransport(ui::Gui& gui, const ui::Rect& area);
    void DrawOutliner(ui::Gui& gui, const ui::Rect& area);
    void DrawTrackRow(ui::Gui& gui, const ui::Rect& timeline, int32_t track, float rowTop);
    void DrawProperties(ui::Gui& gui, const ui::Rect& area);

    gameplay::LevelSequence* Document() { return m_document.Sequence(); }
    gameplay::SequencePlayer& Preview() { return m_preview; }
    int32_t SelectedTrack() const { return m_selectedTrack; }
    int32_t SelectedItem() const { return m_selectedItem; }
    float PixelsPerSecond() const { return m_pixelsPerSecond; }
    bool IsDraggingKey() const { return m_draggingKey; }

    // The document's edits, marked unsaved, with the selection kept in step.
    // Appends a track of `kind` named by its kind; its index. The selection stays.
    int32_t AddTrack(uint8_t kind);
    // Removes track `index`; a selection of it is cleared. False for no such track.
    bool DeleteTrack(int32_t index);
    // Appends to track `index` what a right-click at `seconds` adds (held to
    // [0, duration]); the new entry's index, or -1 for no such track or a kind without entries.
    int32_t AddItemAt(int32_t index, float seconds);
    // Selects a track and an entry of it (-1 for none); false, with the selection kept, for an index out of range.
    bool Select(int32_t track, int32_t item);
    // Removes the selected key or section; false when none is selected.
    bool DeleteSelectedItem();
    void SetDuration(float seconds);
    void SetFps(float fps);
    // "1.25s / 5.00s (frame 38/150)".
    std::string TimeText() const;
    // Tracks, time, playback and selection in one line.
    std::string Describe() const;

    // "editor.sequencer": open, edit, preview and save a sequence as the screen does.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override;

private:
    void Replace(std::unique_ptr<gameplay::LevelSequence> next);
    std::string SetField(const std::string& field, const std::string& value);

    SequenceDocument m_document;
    gameplay::SequencePlayer m_preview;
    int32_t m_selectedTrack = -1;
    int32_t m_selectedItem = -1;
    float m_pixelsPerSecond = 60.0f;
    bool m_draggingKey = false;
    core::World* m_world = nullptr;
};

}  // namespace zorv::editor
