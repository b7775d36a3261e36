/*
 * Draws the entity hierarchy and carries out edits on it from the mouse, the row menu and the
 * editor.outliner command. Each entry point builds a short-lived Context of references to the
 * world, selection, history and requests, and the edit methods work through it; undoable edits
 * change the world first and then record a command. Draw walks the root entities, DrawEntityRow
 * recurses into children, and rows keeps the order drawn last for range selection. Deleting,
 * camera focus and clipboard actions are only requested while rows are drawn.
 */
#include "editor/shell/windows/WorldOutliner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Log.h"
#include "core/NumberParse.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/viewport/CameraAndGizmo.h"
#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/commands/CompositeCommand.h"
#include "editor/shell/commands/EditRequestQueue.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/scene/EditorLayers.h"
#include "editor/shell/commands/EntityEditCommand.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/commands/EntityTreeCommand.h"
#include "editor/shell/commands/GroupEntitiesCommand.h"
#include "editor/shell/commands/ReparentEntityCommand.h"
#include "editor/shell/scene/SceneEditing.h"
#include "editor/shell/commands/SpawnEntityCommand.h"
#include "editor/shell/widgets/FileDialog.h"
#include "project/ProjectManager.h"
#include "platform/InputCodes.h"
#include "ui/Gui.h"
#include "ui/Icons.h"
#include "world/Components.h"
#include "world/Prefab.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;
using ui::IconId;

namespace {
// A deeper tree is a hierarchy the world should never hold; stop drawing rather than recurse without end.
constexpr int kMaxDepth = 64;
constexpr float kIconSize = 14.0f;
// The hide and lock buttons sit at least this far before the row's right edge.
constexpr float kButtonsInset = 40.0f;
// With no more free width than this, a row leaves out its hide and lock buttons and gives the
// space to the name.
constexpr float kButtonsMinRowWidth = 60.0f;
// The drag source and the drop target must use the same tag; the bytes behind it are one EntityID.
constexpr const char* kPayload = "ENTITY";

// How far before the window's right edge the hide and lock buttons start.
float ButtonsOffset(const ui::Gui& gui) {
    const float box = kIconSize + 8.0f;  // an icon button's square
    // With a spacing and a padding of 8 each, two boxes of 22 give 44 + 8 + 8 = 60, which is more
    // than the inset of 40.
    return std::max(kButtonsInset, 2.0f * box + gui.style.sameLineSpacing + gui.style.windowPaddingX);
}

constexpr uint8_t Icon(IconId id) { return static_cast<uint8_t>(id); }

// The slot index after "##" keeps the labels of entities with the same name apart. PassesFilter
// searches this whole text, index included.
std::string RowLabel(core::World& world, EntityID e) {
    char label[128];
    if (world.HasComponent<NameComponent>(e)) {
        std::snprintf(label, sizeof(label), "%s##%u", world.GetComponent<NameComponent>(e).name, e.index);
    } else {
        std::snprintf(label, sizeof(label), "Entity %u##%u", e.index, e.index);
    }
    return label;
}

// Only a mesh can be hidden, so an entity without one counts as visible.
bool IsHidden(core::World& world, EntityID e) {
    return world.HasComponent<MeshComponent>(e) && !world.GetComponent<MeshComponent>(e).visible;
}

uint32_t LayerOf(core::World& world, EntityID e) {
    return world.HasComponent<LayerComponent>(e) ? world.GetComponent<LayerComponent>(e).layer : 0u;
}

// Runs `edit` on the live entity and records it as one step named `name` when it changed anything.
template <typename Edit>
bool RecordEntityEdit(WorldOutliner::Context& context, EntityID entity, const char* name, Edit&& edit) {
    core::World& world = context.world;
    if (!world.IsAlive(entity)) return false;
    // The whole entity is captured as text, so the edit may change, add or remove components
    // without this function knowing which.
    const std::string before = EntityStateText(world, entity);
    edit();
    const std::string after = EntityStateText(world, entity);
    // Equal texts mean the edit had no effect: the history gets no empty step and the caller gets
    // false.
    if (before == after) return false;
    context.history.Record(std::make_unique<EntityEditCommand>(world, entity, name, before, after));
    return true;
}

// The match is exact and case-sensitive. Each visits every named entity, so the IsValid test is
// what keeps the first match when several share a name; with no match the id stays invalid.
EntityID FindByName(core::World& world, const std::string& name) {
    EntityID found;
    world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
        if (!found.IsValid() && name == n.name) found = e;
    });
    return found;
}

std::string EntityText(core::World& world, EntityID e) {
    return world.HasComponent<NameComponent>(e) ? std::string(world.GetComponent<NameComponent>(e).name)
                                                 : "Entity " + std::to_string(e.index);
}

// "name:icon" for a row and its subtree, children in brackets, for the console.
void DescribeRow(core::World& world, EntityID e, int depth, std::string& out) {
    if (depth > kMaxDepth) return;
    // A comma goes between siblings but not after an opening bracket. With n for the icon number,
    // a root with children A and B reads "Root:n [A:n, B:n]".
    if (!out.empty() && out.back() != '[') out += ", ";
    out += EntityText(world, e) + ":" + std::to_string(WorldOutliner::IconFor(world, e).icon);
    if (IsHidden(world, e)) out += " hidden";
    if (world.HasComponent<LockedComponent>(e)) out += " locked";
    const uint32_t layer = LayerOf(world, e);
    if (layer != 0) out += " layer " + std::to_string(layer);
    const std::vector<EntityID>& children = world.GetChildren(e);
    bool open = false;
    for (EntityID child : children) {
        if (!world.IsAlive(child)) continue;
        // The bracket opens at the first live child, so an entity whose children are all dead gets
        // no empty pair.
        if (!open) out += " [";
        open = true;
        DescribeRow(world, child, depth + 1, out);
    }
    if (open) out += "]";
}
}  // namespace

// The order of the tests decides which icon wins: an entity with both a light and a mesh shows the
// light bulb. File or folder is chosen only when none of the listed components is present, by
// whether it has children.
WorldOutliner::RowIcon WorldOutliner::IconFor(core::World& world, EntityID e) {
    RowIcon row;
    if (world.HasComponent<DirectionalLightComponent>(e) || world.HasComponent<PointLightComponent>(e) ||
        world.HasComponent<SpotLightComponent>(e) || world.HasComponent<AreaLightComponent>(e)) {
        row = {Icon(IconId::Lightbulb), {1.0f, 0.9f, 0.3f, 1.0f}};
    } else if (world.HasComponent<CameraComponent>(e)) {
        row = {Icon(IconId::Camera), {0.75f, 0.6f, 1.0f, 1.0f}};
    } else if (world.HasComponent<AudioSourceComponent>(e)) {
        row = {Icon(IconId::Audio), {0.4f, 0.8f, 1.0f, 1.0f}};
    } else if (world.HasComponent<MeshComponent>(e)) {
        row = {Icon(IconId::Grid), {0.5f, 0.85f, 0.5f, 1.0f}};
    } else if (world.GetChildren(e).empty()) {
        row = {Icon(IconId::File), {0.7f, 0.7f, 0.7f, 1.0f}};
    } else {
        row = {Icon(IconId::Folder), {0.9f, 0.75f, 0.3f, 1.0f}};
    }
    // Comes last so that it overrides the colour of whichever icon was chosen; the icon itself
    // still shows the kind.
    if (IsHidden(world, e)) row.color = {0.5f, 0.5f, 0.5f, 0.4f};
    return row;
}

// A plain, case-sensitive substring test; an empty filter lets every row through.
bool WorldOutliner::PassesFilter(const char* label, const char* filterText) {
    return filterText[0] == '\0' || std::strstr(label, filterText) != nullptr;
}

EntityID WorldOutliner::CreateEntity(Context& context) {
    core::World& world = context.world;
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = context.placement;
    world.AddComponent(e, t);
    world.AddComponent(e, MeshComponent{0, 1, true, true});
    MaterialParamsComponent material;
    material.roughness = 0.5f;
    world.AddComponent(e, material);
    NameComponent name;
    // Named after the slot index, which is also the name the console's "create" reply gives.
    std::snprintf(name.name, sizeof(name.name), "Entity_%u", e.index);
    world.AddComponent(e, name);
    context.selection.Select(e);
    core::Log<"Editor">(LogLevel::Info, "Created entity {}", e.index);
    // The command is built once all components are on the entity, so anything it reads from the
    // world is complete.
    context.history.Record(std::make_unique<SpawnEntityCommand>(world, e, "Create Entity"));
    return e;
}

bool WorldOutliner::ToggleVisible(Context& context, EntityID entity) {
    core::World& world = context.world;
    if (!world.HasComponent<MeshComponent>(entity)) return false;
    // Read before the edit because it both names the undo step and fixes the new value.
    const bool visible = world.GetComponent<MeshComponent>(entity).visible;
    return RecordEntityEdit(context, entity, visible ? "Hide Entity" : "Show Entity",
                            [&] { world.GetComponent<MeshComponent>(entity).visible = !visible; });
}

// In this window an entity is locked by having a LockedComponent at all, so unlocking removes the
// component instead of clearing a value in it.
void WorldOutliner::ToggleLock(Context& context, EntityID entity) {
    core::World& world = context.world;
    if (!world.IsAlive(entity)) return;
    if (world.HasComponent<LockedComponent>(entity)) {
        world.RemoveComponent<LockedComponent>(entity);
    } else {
        world.AddComponent(entity, LockedComponent{1});
    }
}

EntityID WorldOutliner::GroupSelection(Context& context) {
    core::World& world = context.world;
    // A copy, so the list stays as it was while entities are linked and the selection is replaced
    // at the end.
    const std::vector<EntityID> selected = context.selection.Selected();
    // Grouping needs at least two selected entities; with fewer, the invalid id tells the caller
    // that nothing was created.
    if (selected.size() < 2) return EntityID{};
    const EntityID group = world.CreateEntity();
    world.AddComponent(group, Transform{});
    NameComponent name;
    std::snprintf(name.name, sizeof(name.name), "%s", "Group");
    world.AddComponent(group, name);
    std::vector<GroupEntitiesCommand::Member> members;
    for (EntityID e : selected) {
        if (!world.IsAlive(e)) continue;
        // The old parent has to be read before LinkToParent replaces it, as the command keeps it
        // for each member.
        members.push_back({e, world.GetParent(e)});
        LinkToParent(world, e, group);
    }
    // One command covers the new group and all its members, so the grouping is a single step in
    // the history.
    context.history.Record(std::make_unique<GroupEntitiesCommand>(world, group, std::move(members)));
    context.selection.Select(group);
    core::Log<"Editor">(LogLevel::Info, "Grouped {} entities", selected.size());
    return group;
}

// Moves the entity to the top level, not to its grandparent: with A over B over C, ungrouping C
// makes it a root. Returns false for an entity that has no parent.
bool WorldOutliner::Ungroup(Context& context, EntityID entity) {
    core::World& world = context.world;
    if (!world.IsAlive(entity)) return false;
    const EntityID parent = world.GetParent(entity);
    if (!parent.IsValid()) return false;
    world.ClearParent(entity);
    context.history.Record(std::make_unique<ReparentEntityCommand>(world, entity, parent, EntityID{}, "Ungroup"));
    core::Log<"Editor">(LogLevel::Info, "Ungrouped entity {}", entity.index);
    return true;
}

// Moves the whole selection and also the given entity when it is not part of it: a row outside a
// selection of two makes three targets. The selection itself is not changed. The result counts
// only the entities that changed layer, so if one of the three is already there it is 2.
uint32_t WorldOutliner::MoveToLayer(Context& context, EntityID entity, uint32_t layer) {
    core::World& world = context.world;
    if (layer >= EditorLayers::kCount) return 0;
    std::vector<EntityID> targets = context.selection.Selected();
    if (std::find(targets.begin(), targets.end(), entity) == targets.end()) targets.push_back(entity);
    auto command = MakeCompositeCommand("Move to Layer");
    uint32_t moved = 0;
    for (EntityID e : targets) {
        // Skipping entities already on the layer keeps them out of both the undo step and the
        // count. No LayerComponent counts as layer 0 here too.
        if (!world.IsAlive(e) || LayerOf(world, e) == layer) continue;
        const std::string before = EntityStateText(world, e);
        world.SetComponent(e, LayerComponent{layer});
        command->Add(std::make_unique<EntityEditCommand>(world, e, "Move to Layer", before, EntityStateText(world, e)));
        ++moved;
    }
    // All moves go into one composite, so one undo takes them back together; an empty composite is
    // not recorded.
    if (command->Size() > 0) context.history.Record(std::move(command));
    return moved;
}

bool WorldOutliner::Reparent(Context& context, EntityID dropped, EntityID parent) {
    core::World& world = context.world;
    if (!world.IsAlive(dropped) || !world.IsAlive(parent) || dropped == parent) return false;
    // Read before SetParent overwrites it; it serves both the no-change test and the undo command.
    const EntityID before = world.GetParent(dropped);
    if (before == parent) return false;
    // Under one of its own descendants it would hang in a loop no walk of the tree ends.
    if (IsAncestorOrSelf(world, dropped, parent)) {
        core::Log<"Editor">(LogLevel::Warning, "Reparent Entity: entity {} not moved under {}: that is one of its descendants",
                            dropped.index, parent.index);
        return false;
    }
    // SetParent can still refuse, so the command is recorded only after it has succeeded.
    if (!world.SetParent(dropped, parent)) return false;
    context.history.Record(std::make_unique<ReparentEntityCommand>(world, dropped, before, parent, "Reparent Entity"));
    core::Log<"Editor">(LogLevel::Info, "Reparented entity {} under {}", dropped.index, parent.index);
    return true;
}

// Drops everything up to the first colon: "Props:Crate" gives "Crate.prefab". A name that ends at
// its colon, or no name at all, falls back to "entity.prefab".
std::string WorldOutliner::DefaultPrefabName(core::World& world, EntityID entity) {
    if (!world.HasComponent<NameComponent>(entity)) return "entity.prefab";
    const std::string name = world.GetComponent<NameComponent>(entity).name;
    const size_t colon = name.find(':');
    const std::string part = colon == std::string::npos ? name : name.substr(colon + 1);
    return part.empty() ? "entity.prefab" : part + ".prefab";
}

bool WorldOutliner::SaveAsPrefab(Context& context, EntityID entity, const std::string& path) {
    core::World& world = context.world;
    // The file is written first, so an entity is linked only to a prefab that was actually saved.
    // The undo step recorded below covers the entity's link, not the file.
    if (path.empty() || !world.IsAlive(entity) || !core::SavePrefab(world, entity, path)) return false;
    (void)RecordEntityEdit(context, entity, "Save as Prefab", [&] {
        PrefabComponent link;
        std::snprintf(link.path, sizeof(link.path), "%s", path.c_str());
        world.SetComponent(entity, link);
    });
    // True means the file was saved, even when the entity already had this link and no undo step
    // was needed.
    return true;
}

EntityID WorldOutliner::InstantiatePrefab(Context& context, const std::string& path) {
    core::World& world = context.world;
    if (path.empty()) return EntityID{};
    const EntityID root = core::InstantiatePrefab(world, path);
    if (!root.IsValid()) return EntityID{};
    // The tree did not exist before, so the command gets no earlier tree text and no parent,
    // unlike the one in RevertToPrefab.
    context.history.Record(std::make_unique<EntityTreeCommand>(world, "Instantiate Prefab", std::string(), EntityID{}, root));
    context.selection.Select(root);
    return root;
}

bool WorldOutliner::ApplyToPrefab(Context& context, EntityID entity) {
    core::World& world = context.world;
    if (!world.HasComponent<PrefabComponent>(entity)) return false;
    // Copied into a string, because the path is still needed after the other instances in the
    // world have been updated.
    const std::string path = world.GetComponent<PrefabComponent>(entity).path;
    if (!core::SavePrefab(world, entity, path)) return false;
    // This method records no history entry, so it marks the scene modified itself.
    context.requests.MarkModified();
    // The entity is passed along because it is the source of the changes; the count covers the
    // other instances.
    const uint32_t updated = core::UpdatePrefabInstances(world, path, entity);
    core::Log<"Editor">(LogLevel::Info, "Applied to '{}', updated {} other instance(s)", path, updated);
    return true;
}

EntityID WorldOutliner::RevertToPrefab(Context& context, EntityID entity) {
    core::World& world = context.world;
    if (!world.HasComponent<PrefabComponent>(entity)) return EntityID{};
    // The tree text and the parent must be read before the revert, which gives back the root to
    // use from then on. Callers should continue with the returned id and not the one they passed
    // in.
    const std::string before = EntityTreeText(world, entity);
    const EntityID parent = world.GetParent(entity);
    const EntityID root = core::RevertPrefabInstance(world, entity);
    if (!root.IsValid()) return EntityID{};
    context.history.Record(std::make_unique<EntityTreeCommand>(world, "Revert to Prefab", before, parent, root));
    context.selection.Select(root);
    return root;
}

bool WorldOutliner::UnlinkPrefab(Context& context, EntityID entity) {
    core::World& world = context.world;
    if (!world.HasComponent<PrefabComponent>(entity)) return false;
    // The guard above only checks for a link; RecordEntityEdit also refuses a dead entity and
    // records nothing if the text stays the same.
    return RecordEntityEdit(context, entity, "Unlink from Prefab", [&] { core::UnlinkPrefab(world, entity); });
}

void WorldOutliner::StartRename(ui::Gui& gui, core::World& world, EntityID entity) {
    // Only marks the row and fills the buffer; the text field appears the next time DrawEntityRow
    // reaches this entity. A single id holds this state, so starting a second rename drops the
    // first.
    renaming = entity;
    gui.OpenForTyping(ui::TypingStart::SelectAll);
    if (world.HasComponent<NameComponent>(entity)) {
        std::snprintf(renameBuffer.data(), renameBuffer.size(), "%s", world.GetComponent<NameComponent>(entity).name);
    } else {
        std::snprintf(renameBuffer.data(), renameBuffer.size(), "Entity_%u", entity.index);
    }
}

void WorldOutliner::CommitRename(Context& context, EntityID entity) {
    core::World& world = context.world;
    // Empty text leaves the old name in place. The rename ends either way, because the marker is
    // cleared after this block.
    if (renameBuffer[0] != '\0' && world.HasComponent<NameComponent>(entity)) {
        (void)RecordEntityEdit(context, entity, "Rename Entity", [&] {
            // The name is cut to 63 characters, so longer typed text keeps its first 63.
            std::snprintf(world.GetComponent<NameComponent>(entity).name, sizeof(NameComponent::name), "%.63s", renameBuffer.data());
        });
    }
    renaming = EntityID{};
}

void WorldOutliner::Draw(EditorContext& editor, ui::Gui& gui, const ui::Rect&) {
    core::World* world = editor.World();
    if (!world) return;
    Context context{*world, editor.Editing().selection, editor.Edits(), editor.Editing().requests, &editor.Editing().layers};
    context.placement = editor.PlacementPoint();
    // The chosen path may arrive after this frame, when the local Context is gone. The callback
    // therefore captures only the editor and builds a fresh Context from it.
    context.askPrefabPath = [&editor](bool save, const std::string& title, const std::string& name,
                                      std::function<void(Context&, const std::string&)> use) {
        ProjectManager& projects = ProjectManager::Get();
        // The dialog starts in the open project's root folder, or in the working directory when no
        // project is open.
        const std::string folder = projects.IsOpen() ? projects.GetProject().rootDir : std::string(".");
        (void)AskForPath({save, {{"Prefab", "*.prefab"}}, folder, title, name}, [&editor, use = std::move(use)](const std::string& path) {
            core::World* now = editor.World();
            // The world is looked up again because it may have been closed while the dialog was
            // up.
            if (!now) return;
            Context later{*now, editor.Editing().selection, editor.Edits(), editor.Editing().requests, &editor.Editing().layers};
            later.placement = editor.PlacementPoint();
            use(later, path);
        });
    };
    Draw(gui, context);
    // Carried out only after the whole list has been drawn, so the delete button does not remove
    // entities while the rows are being walked.
    if (context.deleteRequested) editor.DeleteSelection();
    if (context.focusEntity.IsValid()) editor.View().requests.PostRequest(CameraRequestKind::FrameEntity, context.focusEntity);
}

void WorldOutliner::Draw(ui::Gui& gui, Context& context) {
    core::World& world = context.world;
    gui.SetNextItemWidth(gui.GetAvailableRegion().x);
    gui.InputTextWithHint("##HierarchyFilter", "Search entities...", filter.data(), static_cast<uint32_t>(filter.size()));
    // Has to come right after the search field, since it focuses the item drawn last. Clearing the
    // flag makes the request work once, so the field does not keep grabbing the focus.
    if (focusRequest) {
        gui.FocusLastItem();
        focusRequest = false;
    }
    gui.Separator();
    // Destroy keeps beside Create while the line has room for both whole, else it takes the next line.
    const float buttonsWidth = gui.CalcTextSize("Create Entity").x + gui.CalcTextSize("Destroy Entity").x +
                               4.0f * gui.style.framePaddingX + gui.style.sameLineSpacing;
    // Measured before the first button is drawn. With texts 90 and 95 wide, a padding of 4 and a
    // spacing of 8, the pair needs 90 + 95 + 16 + 8 = 209.
    const bool oneLine = buttonsWidth <= gui.GetAvailableRegion().x;
    if (gui.Button("Create Entity")) (void)CreateEntity(context);
    if (oneLine) gui.SameLine();
    // Read after the create button, so an entity created this frame already enables Destroy.
    // Keeping it in one constant also pairs BeginDisabled with EndDisabled.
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

    // The visible order of this frame is collected here while rows still holds that of the frame
    // before. A shift-click during drawing needs a complete list, which this one is not until the
    // end.
    shownRows.clear();
    if (!gui.BeginChild("EntityList", {0.0f, 0.0f}, true)) {
        gui.EndChild();
        // With the list not shown there is no visible order, so a later range cannot use stale
        // rows.
        rows.clear();
        return;
    }
    for (uint32_t i = 0; i < world.GetSlotCount(); ++i) {
        const EntityID e = world.GetEntity(i);
        if (!e.IsValid()) continue;
        const EntityID parent = world.GetParent(e);
        // Children are drawn by their parent's row. An entity whose parent is dead is treated as a
        // root, so it does not drop out of the list.
        if (parent.IsValid() && world.IsAlive(parent)) continue;
        DrawEntityRow(gui, context, e, 0);
    }
    gui.EndChild();
    // The finished order becomes the one that range selection uses on the next frame.
    rows.swap(shownRows);
}

void WorldOutliner::DrawEntityRow(ui::Gui& gui, Context& context, EntityID entity, int depth) {
    core::World& world = context.world;
    if (depth > kMaxDepth || !world.IsAlive(entity)) return;
    const std::string label = RowLabel(world, entity);
    // Tested before the children are reached, so a row that fails the filter takes its subtree out
    // of the list too.
    if (!PassesFilter(label.c_str(), filter.data())) return;
    shownRows.push_back(entity);
    // A copy: the row's menu may change the hierarchy before the subtree is drawn.
    const std::vector<EntityID> children = world.GetChildren(entity);
    // The selected and hidden states are read once and kept for the whole row, though clicks and
    // the row's buttons may change them on the way.
    const bool selected = context.selection.IsSelected(entity);
    const bool hidden = IsHidden(world, entity);
    // Two colours are pushed and popped together further down by the same constant, so hiding the
    // entity from its own button does not unbalance the style stack.
    if (hidden) {
        const ui::Color dim{0.5f, 0.5f, 0.5f, 0.5f};
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), dim);
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::TextDim), dim);
    }
    const bool buttons = gui.GetAvailableRegion().x > kButtonsMinRowWidth;
    // The tree row stops short of the buttons, so that a click on them is theirs alone.
    const float rowEnd = buttons ? -(ButtonsOffset(gui) - gui.style.windowPaddingX + gui.style.sameLineSpacing) : -1.0f;

    // Stays false while the row is a rename field, so its children are not drawn and TreePop is
    // not called without a matching TreeNode.
    bool open = false;
    // The tree row (or rename field) and where the next row starts: the menu drawn after it moves both.
    ui::Rect rowRect;
    float rowNext = 0.0f;
    gui.PushId(static_cast<int>(entity.index));
    // The icon is centred on the row's height; a spacer of that height keeps its place.
    const RowIcon icon = IconFor(world, entity);
    gui.Dummy({kIconSize, gui.style.frameHeight});
    const ui::Rect cell = gui.lastItemRect;
    // In a cell 22 high, an icon of 14 starts (22 - 14) / 2 = 4 below the top.
    gui.DrawIcon(icon.icon, {cell.x, cell.y + (cell.h - kIconSize) * 0.5f}, kIconSize, icon.color);
    gui.SameLine();
    gui.SetNextItemWidth(rowEnd);
    if (renaming == entity) {
        if (gui.InputText("##rename", renameBuffer.data(), static_cast<uint32_t>(renameBuffer.size()), 1 | ui::Gui::kInputOpensForTyping)) {
            // The field reporting its text as entered commits the name; Escape only drops the
            // rename marker, so the old name stays.
            CommitRename(context, entity);
        } else if (gui.input.keyPressed[static_cast<int>(platform::KeyCode::Escape)]) {
            renaming = EntityID{};
        }
        rowRect = gui.lastItemRect;
        rowNext = gui.GetCursorPos().y;
    } else {
        // A leaf is "open" too, so that a row which gains children (a drop, a group) shows them.
        const int flags = (children.empty() ? 2 | 1 : 1) | (selected ? 4 : 0);
        open = gui.TreeNode(label, flags);
        rowRect = gui.lastItemRect;
        rowNext = gui.GetCursorPos().y;
        // A plain press on a row not yet selected selects it at once, as tree views do, so the
        // frame of the press shows it; on a selected row the release decides, so that a drag
        // still carries the whole selection.
        const bool plain = !gui.input.ctrl && !gui.input.shift;
        if (plain && gui.IsItemActive() && gui.input.mousePressed[0]) {
            // Remembers that this press already selected the row, so its release need not do it
            // again. A press on a selected row clears the mark and leaves the choice to the
            // release.
            pressSelected = selected ? EntityID{} : entity;
            if (!selected) context.selection.Select(entity);
        } else if (gui.IsItemClicked() && plain && pressSelected == entity) {
            // This is the release of the press that selected the row, so only the mark is cleared.
            pressSelected = EntityID{};
        } else if (gui.IsItemClicked()) {
            if (gui.input.ctrl) {
                context.selection.Toggle(entity);
            } else if (gui.input.shift) {
                // Uses the order drawn in the previous frame, because this frame's list so far
                // ends at the current row.
                context.selection.SelectRange(entity, rows);
            } else {
                // A plain release on a row that was already selected lands here and narrows a
                // multiple selection to this one entity.
                context.selection.Select(entity);
            }
        }
        if (selected && !gui.KeyboardTaken() && gui.input.keyPressed[static_cast<int>(platform::KeyCode::F2)])
            StartRename(gui, world, entity);
        // Dragging, dropping and the menu all belong to the tree row, so the whole row takes them.
        if (gui.BeginDragDropSource()) {
            gui.SetDragDropPayload(kPayload, &entity, sizeof(EntityID));
            gui.EndDragDropSource();
        }
        if (gui.BeginDragDropTarget()) {
            const ui::DragDropPayload* payload = gui.AcceptDragDropPayload(kPayload);
            // The size is checked before the bytes are copied into an id. Reparent then turns down
            // a dead entity, a drop on itself and a drop under a descendant.
            if (payload && payload->size == sizeof(EntityID)) {
                EntityID dropped;
                std::memcpy(&dropped, payload->data, sizeof(EntityID));
                (void)Reparent(context, dropped, entity);
            }
            gui.EndDragDropTarget();
        }
        // The menu is longer than a fixed popup holds.
        if (gui.BeginPopupContextItem("##row", 1)) {
            DrawRowMenu(gui, context, entity, children);
            gui.EndPopup();
        }
    }
    // Checked again because an action in the row's menu may have removed or replaced the entity
    // since the row began.
    if (buttons && world.IsAlive(entity)) {
        // The buttons are shorter than the row: the next row starts below the tree row, not below them.
        DrawRowButtons(gui, context, entity, rowRect);
        gui.SetCursorY(rowNext);
    }
    gui.PopId();
    if (hidden) gui.PopStyleColor(2);
    // TreePop belongs to a TreeNode that returned true, so it sits inside this test. Each child is
    // tested again because a menu action, or a row drawn before it, may have destroyed it.
    if (open) {
        for (EntityID child : children) {
            if (world.IsAlive(child)) DrawEntityRow(gui, context, child, depth + 1);
        }
        gui.TreePop();
    }
}

void WorldOutliner::DrawRowButtons(ui::Gui& gui, Context& context, EntityID entity, const ui::Rect& row) {
    core::World& world = context.world;
    const float box = kIconSize + 8.0f;
    gui.SameLineAt(gui.GetWindowWidth() - ButtonsOffset(gui));
    // Centres the buttons on the tree row: with a row 26 high and a box of 22 they move down by 2.
    // The max keeps a row lower than the box from pulling them up.
    gui.CurrentWindow().sameLineY = row.y + std::max(0.0f, (row.h - box) * 0.5f);
    // The icon buttons draw in the text colours; each button gets its own.
    const auto iconButton = [&gui](const char* id, uint8_t icon, const ui::Color& color) {
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), color);
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::TextDim), color);
        const bool clicked = gui.IconButton(id, icon, kIconSize);
        gui.PopStyleColor(2);
        return clicked;
    };
    char id[32];
    if (world.HasComponent<MeshComponent>(entity)) {
        // Kept from before the click, so the icon, its colour and the tooltip agree within this
        // frame even if the toggle runs.
        const bool visible = world.GetComponent<MeshComponent>(entity).visible;
        std::snprintf(id, sizeof(id), "##eye_%u", entity.index);
        const ui::Color color = visible ? ui::Color{0.85f, 0.85f, 0.85f, 1.0f} : ui::Color{0.5f, 0.5f, 0.5f, 0.5f};
        if (iconButton(id, Icon(visible ? IconId::Eye : IconId::EyeOff), color)) (void)ToggleVisible(context, entity);
        if (gui.IsItemHovered()) gui.SetTooltip(visible ? "Hide" : "Show");
    } else {
        // A spacer as large as the eye button keeps the lock buttons in one column on rows without
        // a mesh.
        gui.Dummy({box, box});
    }
    gui.SameLine();
    const bool locked = world.HasComponent<LockedComponent>(entity);
    std::snprintf(id, sizeof(id), "##lock_%u", entity.index);
    const ui::Color color = locked ? ui::Color{1.0f, 0.6f, 0.2f, 1.0f} : ui::Color{0.5f, 0.5f, 0.5f, 0.3f};
    if (iconButton(id, Icon(locked ? IconId::Lock : IconId::Unlock), color)) ToggleLock(context, entity);
    if (gui.IsItemHovered()) gui.SetTooltip(locked ? "Unlock" : "Lock");
}

void WorldOutliner::DrawRowMenu(ui::Gui& gui, Context& context, EntityID entity, const std::vector<EntityID>& children) {
    core::World& world = context.world;
    if (gui.MenuItem("Rename", "F2")) StartRename(gui, world, entity);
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
        // A row outside the selection replaces it, while a row inside leaves a multiple selection
        // whole, so Delete on one of three selected rows covers all three.
        if (item.action != EditAction::Paste && !context.selection.IsSelected(entity)) context.selection.Select(entity);
        // Goes into the request queue and is not run here, as this entity's row and subtree are
        // still being drawn.
        context.requests.PushAction(item.action);
    }
    gui.Separator();
    // The function is empty in a Context built without a dialog, as for the console commands; the
    // item is then drawn but does nothing.
    if (gui.MenuItem("Save as Prefab...") && context.askPrefabPath) {
        // The entity is kept by id and used with the Context handed to the callback; SaveAsPrefab
        // checks that it is still alive. The callback also captures this outliner, which must
        // still exist when the path arrives.
        context.askPrefabPath(true, "Save Prefab", DefaultPrefabName(world, entity),
                              [this, entity](Context& now, const std::string& path) { (void)SaveAsPrefab(now, entity, path); });
    }
    if (gui.MenuItem("Instantiate Prefab...") && context.askPrefabPath) {
        context.askPrefabPath(false, "Open Prefab", std::string(),
                              [this](Context& now, const std::string& path) { (void)InstantiatePrefab(now, path); });
    }
    // These three items need a link to a prefab file, so other entities do not show them.
    if (world.HasComponent<PrefabComponent>(entity)) {
        if (gui.MenuItem("Apply Changes to Prefab")) (void)ApplyToPrefab(context, entity);
        if (gui.MenuItem("Revert to Prefab")) (void)RevertToPrefab(context, entity);
        if (gui.MenuItem("Unlink from Prefab")) (void)UnlinkPrefab(context, entity);
    }
    gui.Separator();
    if (gui.MenuItem("Group Selection")) (void)GroupSelection(context);
    // The parent is tested first, so a root entity does not show the item at all.
    if (world.GetParent(entity).IsValid() && gui.MenuItem("Ungroup")) (void)Ungroup(context, entity);
    gui.Separator();
    // Only noted in the Context; the Draw that takes the editor posts the camera request after the
    // list is finished.
    if (gui.MenuItem("Focus in Viewport", "F")) context.focusEntity = entity;
    if (gui.MenuItem("Select All Children")) {
        for (EntityID child : children) {
            if (world.IsAlive(child)) context.selection.Toggle(child);
        }
    }
    gui.Separator();
    // The layer table is optional in the Context; without it the submenu is left out.
    if (context.layers && gui.BeginMenu("Move to Layer")) {
        const uint32_t current = LayerOf(world, entity);
        for (uint32_t i = 0; i < EditorLayers::kCount; ++i) {
            const char* name = (*context.layers)[i].name.data();
            char defaultName[16];
            std::snprintf(defaultName, sizeof(defaultName), "Layer %u", i);
            // Layers still under their default name are left out to keep the menu short, except
            // layer 0 and the one the entity is on. Layer 5 named "Layer 5" is thus listed only
            // for an entity already on it, but "Props" shows for all.
            if (i != 0 && i != current && std::strcmp(name, defaultName) == 0) continue;
            // Two layers may have the same name, so the layer number keeps their menu items apart.
            gui.PushId(static_cast<int>(i));
            if (gui.MenuItem(name, {}, i == current)) (void)MoveToLayer(context, entity, i);
            gui.PopId();
        }
        gui.EndMenu();
    }
    gui.Separator();
    if (gui.MenuItem("Properties")) context.selection.Select(entity);
}

std::vector<EditorConsoleCommand> WorldOutliner::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    using Run = std::function<std::string(const Call&, Context&)>;
    // The window's own context on the editor's world, selection and history.
    const auto inWorld = [](Run run) {
        // The Context is built anew for each call, so a command uses the world, selection and
        // history of that moment and not those present when it was registered.
        return [run = std::move(run)](const Call& call) -> std::string {
            EditorContext& editor = call.context;
            Context context{*editor.World(), editor.Editing().selection, editor.Edits(), editor.Editing().requests,
                            &editor.Editing().layers};
            context.placement = editor.PlacementPoint();
            return run(call, context);
        };
    };
    // A line in no form the window takes: the usage line, once something is selected.
    const auto otherwise = [](const Call& call, const Context& context) -> std::string {
        return context.world.IsAlive(context.selection.Primary()) ? call.usage : "nothing selected";
    };
    // The words that act on the selected entity.
    const auto onSelected = [inWorld](std::function<std::string(const Call&, Context&, EntityID, const std::string&)> run) {
        return inWorld([run = std::move(run)](const Call& call, Context& context) -> std::string {
            // Handlers wrapped by this get an entity that is alive and its name as it was before
            // they ran, so a reply can still name it after the action changes the world.
            const EntityID e = context.selection.Primary();
            if (!context.world.IsAlive(e)) return "nothing selected";
            return run(call, context, e, EntityText(context.world, e));
        });
    };
    AssetEditorVerbTable table;
    table.command = "editor.outliner";
    table.help =
        "World Outliner actions: editor.outliner rows | create | group | ungroup | layer <0-31> | "
        "reparent <child> <parent> | hide | lock | prefab save <path> | prefab open <path> | prefab apply | prefab revert | "
        "prefab unlink.";
    // An empty string means there is no objection. The inWorld wrapper dereferences the world
    // without a test of its own and depends on this guard.
    table.guard = [](const AssetEditorVerbCall& call) { return call.context.World() ? std::string() : std::string("no world"); };
    table.unknownReply = inWorld(otherwise);
    table.verbs = {
        {"rows", "",
         inWorld([this](const Call&, Context& context) -> std::string {
             core::World& world = context.world;
             std::string out;
             for (uint32_t i = 0; i < world.GetSlotCount(); ++i) {
                 const EntityID e = world.GetEntity(i);
                 if (!e.IsValid()) continue;
                 const EntityID parent = world.GetParent(e);
                 // Starts from the same roots as the window's list, dead parents included, but
                 // does not apply the search filter.
                 if (!parent.IsValid() || !world.IsAlive(parent)) DescribeRow(world, e, 0, out);
             }
             return out.empty() ? std::string("no entities") : out;
         })},
        {"create", "",
         inWorld([this, otherwise](const Call& call, Context& context) -> std::string {
             // The first argument is the verb itself, so a bare word has size 1 and "layer 3" has
             // size 2.
             if (call.args.size() != 1) return otherwise(call, context);
             // What the Create Entity button does, at the same placement point.
             const EntityID e = CreateEntity(context);
             // CreateEntity adds a Transform to each entity it makes, so it can be read without a
             // test.
             const glm::vec3 p = context.world.GetComponent<Transform>(e).position;
             char at[96];
             std::snprintf(at, sizeof(at), "%.2f %.2f %.2f", p.x, p.y, p.z);
             return "created Entity_" + std::to_string(e.index) + " at " + at;
         })},
        {"group", "",
         inWorld([this, otherwise](const Call& call, Context& context) -> std::string {
             if (call.args.size() != 1) return otherwise(call, context);
             // Counted first, because grouping replaces the selection with the new group alone.
             const size_t count = context.selection.Selected().size();
             return GroupSelection(context).IsValid() ? "grouped " + std::to_string(count) : std::string("nothing grouped");
         })},
        {"ungroup", "",
         onSelected([this](const Call& call, Context& context, EntityID e, const std::string& name) -> std::string {
             if (call.args.size() != 1) return call.usage;
             return (Ungroup(context, e) ? "ungrouped " : "not in a group: ") + name;
         })},
        {"layer", "<0-31>",
         onSelected([this](const Call& call, Context& context, EntityID e, const std::string&) -> std::string {
             if (call.args.size() != 2) return call.usage;
             const std::optional<uint32_t> layer = core::ParseWhole<uint32_t>(call.args[1], 0, EditorLayers::kCount - 1);
             if (!layer) return call.usage;
             // Moves the whole selection and not just the primary entity, so the number in the
             // reply can be more than 1, or 0 when all are there already.
             const uint32_t moved = MoveToLayer(context, e, *layer);
             return "moved " + std::to_string(moved) + " to " + call.context.Editing().layers[*layer].name.data();
         })},
        {"reparent", "<child> <parent>",
         inWorld([this, otherwise](const Call& call, Context& context) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 3) return otherwise(call, context);
             const EntityID child = FindByName(context.world, args[1]);
             const EntityID parent = FindByName(context.world, args[2]);
             // Picks the name to report: argument 1 when the child was not found, argument 2 when
             // only the parent is missing. With both missing, the child is named.
             if (!child.IsValid() || !parent.IsValid()) return "no entity named " + args[child.IsValid() ? 2 : 1];
             return (Reparent(context, child, parent) ? "reparented " : "not reparented ") + args[1] + " under " + args[2];
         })},
        {"hide", "",
         onSelected([this](const Call& call, Context& context, EntityID e, const std::string& name) -> std::string {
             if (call.args.size() != 1) return call.usage;
             if (!ToggleVisible(context, e)) return "no mesh: " + name;
             // Read again after the toggle, so the reply gives the new state.
             return (context.world.GetComponent<MeshComponent>(e).visible ? "shown " : "hidden ") + name;
         })},
        {"lock", "",
         onSelected([this](const Call& call, Context& context, EntityID e, const std::string& name) -> std::string {
             if (call.args.size() != 1) return call.usage;
             ToggleLock(context, e);
             return (context.world.HasComponent<LockedComponent>(e) ? "locked " : "unlocked ") + name;
         })},
        {"prefab", "<save <path>|open <path>|apply|revert|unlink>",
         inWorld([this, onSelected](const Call& call, Context& context) -> std::string {
             const std::vector<std::string>& args = call.args;
             // Opening a prefab needs no selection, so it is handled before the other forms, which
             // go through onSelected.
             if (args.size() == 3 && args[1] == "open") {
                 const EntityID root = InstantiatePrefab(context, args[2]);
                 return root.IsValid() ? "instantiated " + EntityText(context.world, root) : "not instantiated: " + args[2];
             }
             // The wrapper is built and called at once with the same call, so these forms answer
             // "nothing selected" like the other selection verbs. It shadows the outer call and
             // context with its own.
             return onSelected([this](const Call& call, Context& context, EntityID e, const std::string& name) -> std::string {
                 const std::vector<std::string>& args = call.args;
                 if (args.size() == 3 && args[1] == "save") return (SaveAsPrefab(context, e, args[2]) ? "saved " : "not saved: ") + args[2];
                 if (args.size() != 2) return call.usage;
                 if (args[1] == "apply") return (ApplyToPrefab(context, e) ? "applied " : "not applied: ") + name;
                 if (args[1] == "revert") {
                     // The revert returns the root to use from then on, so the reply takes the
                     // name from it; the earlier name serves only for the failure.
                     const EntityID root = RevertToPrefab(context, e);
                     return root.IsValid() ? "reverted " + EntityText(context.world, root) : "not reverted: " + name;
                 }
                 if (args[1] == "unlink") return (UnlinkPrefab(context, e) ? "unlinked " : "not a prefab instance: ") + name;
                 return call.usage;
             })(call);
         })},
    };
    EditorConsoleCommand command = WindowVerbCommand(std::move(table));
    command.pathVerbs = {"prefab open", "prefab save"};
    return {std::move(command)};
}

}  // namespace zorv::editor
