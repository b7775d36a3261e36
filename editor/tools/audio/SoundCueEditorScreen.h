#pragma once
// The sound cue editor: a ".zorvcue" cue as boxes on a canvas, a properties
// column for the selected node and a searchable palette of node kinds. The
// file is the cue JSON the audio engine plays. Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/graphs/audio/SoundCueEditor.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/tools/audio/AudioGraphEditorScreen.h"

namespace zorv::editor {

class SoundCueEditorScreen : public AudioGraphEditorScreen<SoundCueEditor> {
public:
    SoundCueEditorScreen();

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::SoundCue); }

    // The palette's row: a node of the kind at (100, 100), not linked, not selected; its id.
    uint32_t AddPaletteNode(audio::SoundCueNodeKind kind);
    // The palette names the search text shows (case-sensitive), in kind order.
    std::vector<std::string> PaletteRows() const;
    // The kind whose palette name or own name is `name`.
    static std::optional<audio::SoundCueNodeKind> PaletteKindNamed(const std::string& name);
    const char* PaletteSearch() const { return m_paletteSearch.data(); }
    bool IsPaletteOpen() const { return m_paletteOpen; }

    // "editor.soundcue": open, edit and save a cue as the screen does (SoundCueEditorScreenConsole.cpp).
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    void DrawProperties(ui::Gui& gui, float width, float height) override;
};

}  // namespace zorv::editor
