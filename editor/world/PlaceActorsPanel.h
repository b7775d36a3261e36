#pragma once
// The "Place Actors" dock window: the actor kinds by category, filtered by a
// search text; a click places one in front of the camera, a drag carries its
// kind id to the viewport ("PLACE_ACTOR"). Also the "editor.place" command.

#include <string_view>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class PlaceActorsPanel : public EditorPanel {
public:
    static constexpr uint32_t kSearchBytes = 128;

    std::string_view Name() const override { return "Place Actors"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // Whether a row's label passes the search text (both lower-cased; empty passes all).
    static bool Matches(std::string_view label, std::string_view search);
    char* SearchBuffer() { return m_search; }

private:
    char m_search[kSearchBytes] = {};
};

}  // namespace zorv::editor
