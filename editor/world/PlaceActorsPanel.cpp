/*
 * Draws the filtered list of placeable actors and offers the same placement as a console command.
 * Both routes end in EditorContext::PlaceActor with a table row's id and label at the context's
 * spawn point, so a click and a typed name act alike. The only state kept between frames is the
 * search text, which Draw reads again on each call and passes through Matches.
 */
#include "editor/world/PlaceActorsPanel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/shell/viewport/ActorPlacement.h"
#include "editor/shell/registry/EditorContext.h"
#include "ui/Gui.h"
#include "ui/SearchMatch.h"

namespace zorv::editor {

namespace {
const PlaceActorRow* FindRow(std::string_view labelOrId) {
    // The comparison is exact, and the first row in table order wins if a label equals another
    // row's id.
    for (const PlaceActorRow& row : PlaceActorTable())
        if (labelOrId == row.label || labelOrId == row.id) return &row;
    return nullptr;
}
}  // namespace

bool PlaceActorsPanel::Matches(std::string_view label, std::string_view search) {
    return ui::SearchMatches(label, search);
}

std::vector<EditorConsoleCommand> PlaceActorsPanel::ConsoleCommands() {
    return {{"editor.place", "Place an actor as the Place Actors window's button does: editor.place <label|id>.",
             [](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 std::string name;
                 // Joins the words with single spaces, so a label of several words needs no
                 // quotes: the arguments "Point" and "Light" look up "Point Light".
                 for (const std::string& word : args) name += (name.empty() ? "" : " ") + word;
                 const PlaceActorRow* row = FindRow(name);
                 if (row == nullptr) return "usage: editor.place <label|id> (no actor '" + name + "')";
                 const EntityID e = context.PlaceActor(row->id, row->label, context.SpawnPoint());
                 return e.IsValid() ? "placed " + std::string(row->label) : "not placed: " + std::string(row->label);
             }}};
}

void PlaceActorsPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    (void)gui.InputTextWithHint("##PlaceSearch", "Search...", m_search, kSearchBytes);
    gui.Separator();
    const std::string_view search(m_search, strnlen(m_search, kSearchBytes));
    const auto rows = PlaceActorTable();
    for (uint32_t category = 0; category < kPlaceActorCategoryCount; ++category) {
        // Looks for a match before drawing the header, so a category without matching rows leaves
        // no empty header behind.
        const bool any = std::any_of(rows.begin(), rows.end(), [&](const PlaceActorRow& row) {
            return row.category == category && Matches(row.label, search);
        });
        if (!any || !gui.CollapsingHeader(PlaceActorCategoryName(category))) continue;
        for (const PlaceActorRow& row : rows) {
            if (row.category != category || !Matches(row.label, search)) continue;
            if (gui.SizedButton(row.label, {gui.GetAvailableRegion().x, 24.0f})) {
                (void)context.PlaceActor(row.id, row.label, context.SpawnPoint());
            }
            if (gui.BeginDragDropSource()) {
                // The size counts the terminating zero, so the receiver can read the payload as a
                // C string; an id of four characters sends five bytes.
                gui.SetDragDropPayload("PLACE_ACTOR", row.id, static_cast<uint32_t>(std::strlen(row.id) + 1));
                gui.Text(row.label);
                gui.EndDragDropSource();
            }
        }
    }
}

}  // namespace zorv::editor
