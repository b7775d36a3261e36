#pragma once
// The "World Outliner" dock window: the world's entities as a tree (top-level
// first, children under their parents), with search, selection, rename and
// the create / delete buttons. Edits become undoable commands.

#include <array>
#include <vector>

#include "editor/shell/EditorPanel.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class CommandHistory;
class EditRequestQueue;
class EntitySelection;

class WorldOutliner : public EditorPanel {
public:
    std::string_view Name() const override { return "World Outliner"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    void Focus() override { focusRequest = true; }

    struct Context {
        core::World& world;
        EntitySelection& selection;
        CommandHistory& history;
        EditRequestQueue& requests;  // the row menu's clipboard and delete actions
        bool deleteRequested = false;  // "Destroy Entity" or the Delete item: the editor deletes the selection
        bool focusRequested = false;   // "Focus in Viewport": frame the primary entity
    };

    void Draw(ui::Gui& gui, Context& context);
    // Creates the default new entity as one undoable step and selects it.
    EntityID CreateEntity(Context& context);
    // The label filter: the shown name plus the hidden "##index" part.
    static bool PassesFilter(const char* label, const char* filter);

    std::array<char, 256> filter{};
    std::array<char, 128> renameBuffer{};
    EntityID renaming;
    bool focusRequest = false;
    std::vector<EntityID> rows;

private:
    void DrawEntityRow(ui::Gui& gui, Context& context, EntityID entity, int depth);
    void StartRename(core::World& world, EntityID entity);
    void CommitRename(Context& context, EntityID entity);
};

}  // namespace zorv::editor
