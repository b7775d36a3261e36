/*
 * Draws the entity tree afresh each frame and turns clicks, menu items and typed names into
 * selection changes, recorded commands or requests. The outer Draw builds a Context from the
 * editor, the inner one draws the window and fills in its flags, and the outer one acts on those
 * flags once drawing is over. Between frames the panel keeps the filter text, the entity being
 * renamed with its edit buffer, and the list of top-level rows that shift-click ranges are taken
 * from.
 */
#include "editor/shell/WorldOutliner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/Log.h"
#include "editor/shell/CommandHistory.h"
#include "editor/shell/EditorCameraState.h"
#include "editor/shell/EditorContext.h"
#include "editor/shell/EntityEditCommand.h"
#include "editor/shell/EditRequestQueue.h"
#include "editor/shell/EntitySelection.h"
#include "editor/shell/SpawnEntityCommand.h"
#include "platform/InputCodes.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

namespace {
// A deeper tree is a hierarchy the world should never hold; stop drawing rather than recurse without end.
constexpr int kMaxDepth = 64;

// The index after ## keeps the labels of two entities with the same name apart, as in Cube##7 and
// Cube##12. An entity without a name component, at index 7, becomes Entity 7##7.
std::string RowLabel(core::World& world, EntityID e) {
    char label[128];
    if (world.HasComponent<NameComponent>(e)) {
        std::snprintf(label, sizeof(label), "%s##%u", world.GetComponent<NameComponent>(e).name, e.index);
    } else {
        std::snprintf(label, sizeof(label), "Entity %u##%u", e.index, e.index);
    }
    return label;
}
}  // namespace

// A plain, case-sensitive substring test, where an empty filter passes everything. Typing 12 finds
// Cube##12 through its index, while cube does not find it.
bool WorldOutliner::PassesFilter(const char* label, const char* filterText) {
    return filterText[0] == '\0' || std::strstr(label, filterText) != nullptr;
}

// The entity gets all its components and becomes the selection before its command is built and
// recorded, so the history receives a creation that has already happened.
EntityID WorldOutliner::CreateEntity(Context& context) {
    core::World& world = context.world;
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = {0.0f, 1.0f, 0.0f};
    world.AddComponent(e, t);
    world.AddComponent(e, MeshComponent{0, 1, true, true});
    MaterialParamsComponent material;
    material.roughness = 0.5f;
    world.AddComponent(e, material);
    NameComponent name;
    std::snprintf(name.name, sizeof(name.name), "Entity_%u", e.index);
    world.AddComponent(e, name);
    context.selection.Select(e);
    core::Log<"Editor">(LogLevel::Info, "Created entity {}", e.index);
    context.history.Record(std::make_unique<SpawnEntityCommand>(world, e, "Create Entity"));
    return e;
}

// Fills the buffer the row's text field edits; the field takes the row's place the next time the
// row is drawn. A name longer than the buffer is cut to fit.
void WorldOutliner::StartRename(core::World& world, EntityID entity) {
    renaming = entity;
    if (world.HasComponent<NameComponent>(entity)) {
        std::snprintf(renameBuffer.data(), renameBuffer.size(), "%s", world.GetComponent<NameComponent>(entity).name);
    } else {
        std::snprintf(renameBuffer.data(), renameBuffer.size(), "Entity_%u", entity.index);
    }
}

// Ends the rename in every case, but changes the entity only if the text is not empty and the
// entity is still alive and has a name component. The undo step is built from the entity's state
// text before and after, so confirming an unchanged name records nothing.
void WorldOutliner::CommitRename(Context& context, EntityID entity) {
    core::World& world = context.world;
    if (renameBuffer[0] != '\0' && world.IsAlive(entity) && world.HasComponent<NameComponent>(entity)) {
        const std::string before = EntityStateText(world, entity);
        std::snprintf(world.GetComponent<NameComponent>(entity).name, sizeof(NameComponent::name), "%s", renameBuffer.data());
        const std::string after = EntityStateText(world, entity);
        if (before != after) {
            context.history.Record(std::make_unique<EntityEditCommand>(world, entity, "Rename Entity", before, after));
        }
    }
    renaming = EntityID{};
}

void WorldOutliner::Draw(EditorContext& editor, ui::Gui& gui, const ui::Rect&) {
    core::World* world = editor.World();
    if (!world) return;
    Context context{*world, editor.Selection(), editor.Edits(), editor.EditRequests()};
    Draw(gui, context);
    // Deletion waits until the tree has been drawn, so no entity disappears while the rows are
    // still being walked.
    if (context.deleteRequested) editor.DeleteSelection();
    if (context.focusRequested) {
        const EntityID e = editor.Selection().Primary();
        if (world->IsAlive(e) && world->HasComponent<Transform>(e)) {
            EditorCameraState& camera = editor.Camera();
            camera.target = world->GetComponent<Transform>(e).position;
            // Keeps the viewing direction and only moves the camera, to 10 units behind the
            // target. With the entity at (0, 1, 0) and a forward of (0, 0, -1), it lands at (0, 1,
            // 10).
            camera.position = camera.target - camera.Forward() * 10.0f;
        }
    }
}

void WorldOutliner::Draw(ui::Gui& gui, Context& context) {
    core::World& world = context.world;
    if (focusRequest) focusRequest = false;  // the search field is the first item drawn
    gui.SetNextItemWidth(gui.GetAvailableRegion().x);
    gui.InputTextWithHint("##HierarchyFilter", "Search entities...", filter.data(), static_cast<uint32_t>(filter.size()));
    gui.Separator();
    if (gui.Button("Create Entity")) (void)CreateEntity(context);
    gui.SameLine();
    // Read after the create button, which selects what it makes, so a new entity can enable the
    // destroy button in the same frame. Keeping it in a local also makes BeginDisabled and
    // EndDisabled always pair up.
    const bool noPrimary = !context.selection.Primary().IsValid();
    if (noPrimary) gui.BeginDisabled();
    if (gui.Button("Destroy Entity") && !noPrimary) context.deleteRequested = true;
    if (noPrimary) gui.EndDisabled();
    gui.Separator();
    char counts[96];
    if (context.selection.Selected().size() > 1) {
        std::snprintf(counts, sizeof(counts), "Entities: %u  |  Selected: %u", world.GetEntityCount(),
                      static_cast<unsigned>(context.selection.Selected().size()));
    } else {
        std::snprintf(counts, sizeof(counts), "Entities: %u", world.GetEntityCount());
    }
    gui.Text(counts);

    rows.clear();
    if (!gui.BeginChild("EntityList", {0.0f, 0.0f}, true)) {
        gui.EndChild();
        return;
    }
    for (uint32_t i = 0; i < world.GetSlotCount(); ++i) {
        const EntityID e = world.GetEntity(i);
        if (!e.IsValid()) continue;
        const EntityID parent = world.GetParent(e);
        // An entity whose parent is no longer alive counts as top-level; otherwise no row would
        // lead to it and it would vanish from the tree.
        if (parent.IsValid() && world.IsAlive(parent)) continue;
        // Added before the row is drawn, because a shift-click handled inside DrawEntityRow looks
        // for the clicked entity in this list.
        rows.push_back(e);
        DrawEntityRow(gui, context, e, 0);
    }
    gui.EndChild();
}

void WorldOutliner::DrawEntityRow(ui::Gui& gui, Context& context, EntityID entity, int depth) {
    core::World& world = context.world;
    // Top-level rows have depth 0, so the row at depth 64 is still drawn and the one at 65 is not.
    if (depth > kMaxDepth) return;
    const std::string label = RowLabel(world, entity);
    if (!PassesFilter(label.c_str(), filter.data())) return;
    // A copy of the list, which the menu and the recursion below can walk whatever happens to the
    // world's own; each child is still checked for being alive before use.
    const std::vector<EntityID> children = world.GetChildren(entity);
    const bool selected = context.selection.IsSelected(entity);
    const bool hidden = world.HasComponent<MeshComponent>(entity) && !world.GetComponent<MeshComponent>(entity).visible;
    if (hidden) gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::TextDim), ui::Color{0.5f, 0.5f, 0.5f, 0.5f});

    bool open = false;
    // The rename field and the row menu use the same text id in every row; the entity index keeps
    // them apart.
    gui.PushId(static_cast<int>(entity.index));
    // While a row is being renamed the field replaces its tree node and open stays false, so its
    // children are not drawn.
    if (renaming == entity) {
        if (gui.InputText("##rename", renameBuffer.data(), static_cast<uint32_t>(renameBuffer.size()), 1)) {
            CommitRename(context, entity);
        } else if (gui.input.keyPressed[static_cast<int>(platform::KeyCode::Escape)]) {
            renaming = EntityID{};
        }
    } else {
        // Adds 1 for a row with children or 2 for one without, and 4 when selected: a selected
        // parent passes 5, an unselected leaf 2.
        const int flags = (children.empty() ? 2 : 1) | (selected ? 4 : 0);
        open = gui.TreeNode(label, flags);
        if (gui.IsItemClicked()) {
            if (gui.input.ctrl) {
                context.selection.Toggle(entity);
            } else if (gui.input.shift) {
                const auto from = std::find(rows.begin(), rows.end(), context.selection.Primary());
                const auto to = std::find(rows.begin(), rows.end(), entity);
                if (from == rows.end() || to == rows.end()) {
                    context.selection.Select(entity);
                } else {
                    // Both ends were looked up first, since clearing also drops the primary that
                    // marks the start. With top-level rows A, B, C, D, primary B and a shift-click
                    // on D, this toggles B and C on, then D. The clicked row is skipped in the
                    // loop because a second toggle would deselect it again.
                    context.selection.Clear();
                    for (auto it = std::min(from, to); it <= std::max(from, to); ++it) {
                        if (*it != entity) context.selection.Toggle(*it);
                    }
                    context.selection.Toggle(entity);
                }
            } else {
                context.selection.Select(entity);
            }
        }
        if (selected && gui.input.keyPressed[static_cast<int>(platform::KeyCode::F2)]) StartRename(world, entity);
        if (gui.BeginPopupContextItem("##row")) {
            if (gui.MenuItem("Rename", "F2")) StartRename(world, entity);
            gui.Separator();
            // Each acts on the selection, which takes the row first (Paste aside).
            static constexpr struct {
                const char* label;
                const char* keys;
                EditAction action;
            } kActions[] = {{"Cut", "Ctrl+X", EditAction::Cut},
                            {"Copy", "Ctrl+C", EditAction::Copy},
                            {"Paste", "Ctrl+V", EditAction::Paste},
                            {"Duplicate", "Ctrl+D", EditAction::Duplicate},
                            {"Delete", "Del", EditAction::Delete}};
            for (const auto& item : kActions) {
                if (!gui.MenuItem(item.label, item.keys)) continue;
                // A row outside the selection becomes the selection, so the action hits the row
                // that was right-clicked. A row already in a selection of several leaves it as it
                // is, and the action covers them all.
                if (item.action != EditAction::Paste && !context.selection.IsSelected(entity)) context.selection.Select(entity);
                // Only queued here; EditorApp::DrainEditRequests runs the actions before the
                // windows are drawn, and drops them during play.
                context.requests.PushAction(item.action);
            }
            gui.Separator();
            if (gui.MenuItem("Focus in Viewport", "F")) {
                // The selection has to come first, because the outer Draw frames whatever is
                // primary once it sees the flag.
                context.selection.Select(entity);
                context.focusRequested = true;
            }
            if (gui.MenuItem("Select All Children")) {
                for (EntityID child : children) {
                    if (world.IsAlive(child)) context.selection.Toggle(child);
                }
            }
            gui.Separator();
            if (gui.MenuItem("Properties")) context.selection.Select(entity);
            gui.EndPopup();
        }
    }
    gui.PopId();
    // Undone before the children are drawn, so a hidden parent does not dim its visible children.
    if (hidden) gui.PopStyleColor();
    if (open) {
        for (EntityID child : children) {
            if (world.IsAlive(child)) DrawEntityRow(gui, context, child, depth + 1);
        }
        gui.TreePop();
    }
}

}  // namespace zorv::editor
