#pragma once
// The "World Outliner" dock window: the world's entities as a tree (top-level
// first, children under their parents), with search, selection, rename, row
// icons, hide and lock buttons, prefabs, grouping, layers and drag-and-drop
// reparenting. Edits become undoable commands (lock changes aside).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "editor/shell/registry/EditorPanel.h"
#include "ui/UIDrawContext.h"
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
class EditorLayers;
class EntitySelection;

class WorldOutliner : public EditorPanel {
public:
    std::string_view Name() const override { return "World Outliner"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    void Focus() override { focusRequest = true; }
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    struct Context {
        core::World& world;
        EntitySelection& selection;
        CommandHistory& history;
        EditRequestQueue& requests;  // the row menu's clipboard and delete actions
        const EditorLayers* layers = nullptr;  // null: no "Move to Layer" menu
        // Asks for a prefab file to save (true) or open; `use` gets it with the
        // outliner's context of that moment, now or once it is typed. Empty: none.
        std::function<void(bool save, const std::string& title, const std::string& defaultName,
                           std::function<void(Context&, const std::string&)> use)>
            askPrefabPath{};
        bool deleteRequested = false;  // "Destroy Entity" or the Delete item: the editor deletes the selection
        EntityID focusEntity{};        // "Focus in Viewport": the entity the camera frames
        glm::vec3 placement{0.0f, 1.0f, 0.0f};  // where "Create Entity" puts the new entity
    };

    struct RowIcon {
        uint8_t icon = 0;
        ui::Color color;
    };
    // The row's icon by what the entity is (light, camera, sound, mesh, leaf, branch); dimmed when hidden.
    static RowIcon IconFor(core::World& world, EntityID entity);

    void Draw(ui::Gui& gui, Context& context);
    // Creates the default new entity as one undoable step and selects it.
    EntityID CreateEntity(Context& context);
    // The label filter: the shown name plus the hidden "##index" part.
    static bool PassesFilter(const char* label, const char* filter);

    // The row edits, each one undoable step.
    // Flips the mesh's visible flag; false without a MeshComponent.
    bool ToggleVisible(Context& context, EntityID entity);
    // Adds or removes the lock; not undoable, as the lock is no part of the scene.
    void ToggleLock(Context& context, EntityID entity);
    // A new "Group" at the origin holding the selected entities; the null id with fewer than two selected.
    EntityID GroupSelection(Context& context);
    // Detaches the entity from its parent; false when it has none.
    bool Ungroup(Context& context, EntityID entity);
    // Puts the selection and `entity` on the layer; the number of entities moved.
    uint32_t MoveToLayer(Context& context, EntityID entity, uint32_t layer);
    // Makes `dropped` a child of `parent`; refused (false) for a dead entity, the entity
    // itself, its current parent and any of its own descendants.
    bool Reparent(Context& context, EntityID dropped, EntityID parent);
    bool SaveAsPrefab(Context& context, EntityID entity, const std::string& path);
    EntityID InstantiatePrefab(Context& context, const std::string& path);
    // Writes the instance back to its prefab and refreshes the other instances; false when not written.
    bool ApplyToPrefab(Context& context, EntityID entity);
    EntityID RevertToPrefab(Context& context, EntityID entity);
    bool UnlinkPrefab(Context& context, EntityID entity);
    // The "Save Prefab" dialog's file name: the name's part after its first ':' plus ".prefab".
    static std::string DefaultPrefabName(core::World& world, EntityID entity);

    std::array<char, 256> filter{};
    std::array<char, 128> renameBuffer{};
    EntityID renaming;
    // The row a plain press selected: its release then changes nothing.
    EntityID pressSelected;
    bool focusRequest = false;
    // The rows the last frame showed, top to bottom, children under their parents: a
    // shift-click spans these, whichever of the two rows was drawn first.
    std::vector<EntityID> rows;

private:
    std::vector<EntityID> shownRows;

    void DrawEntityRow(ui::Gui& gui, Context& context, EntityID entity, int depth);
    void DrawRowButtons(ui::Gui& gui, Context& context, EntityID entity, const ui::Rect& row);
    void DrawRowMenu(ui::Gui& gui, Context& context, EntityID entity, const std::vector<EntityID>& children);
    // Opened by the key or menu row being handled: the box takes what is typed next, the old name selected.
    void StartRename(ui::Gui& gui, core::World& world, EntityID entity);
    void CommitRename(Context& context, EntityID entity);
};

}  // namespace zorv::editor
