/*
 * Edits the selected entity's components through immediate-mode widgets and through matching
 * console verbs. Draw takes the entity's state as text before the widgets run and compares it
 * afterwards; the first difference opens an edit, which FinishEdit turns into one history command
 * when the gesture ends or the selection moves. Widgets write straight into the world, so the
 * command describes a change already made. Built-in kinds come from kComponentTypes and further
 * ones from ComponentDescriptorRegistry. The console verbs share the window's reset, copy and
 * paste methods, clipboard and name buffer, but take both snapshots within one call.
 */
#include "editor/panels/details/DetailsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <cstring>
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "core/Log.h"
#include "core/NumberParse.h"
#include "editor/panels/details/ComponentDescriptorRegistry.h"
#include "editor/panels/details/ComponentTypes.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/panels/details/inspectors/ModelClipBlueprint.h"
#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/commands/EditRequestQueue.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/scene/EditorLayers.h"
#include "editor/shell/commands/EntityEditCommand.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/widgets/NumberFieldRow.h"
#include "editor/shell/scene/SceneEditing.h"
#include "ui/Gui.h"
#include "ui/Icons.h"
#include "ui/SearchMatch.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

namespace {

constexpr int kEnterCommits = 1;
constexpr int kOpenAtFirst = 1;
constexpr uint32_t kHeaderColor = static_cast<uint32_t>(ui::StyleColor::Header);
constexpr uint32_t kIconColor = static_cast<uint32_t>(ui::StyleColor::Text);
constexpr float kIconSize = 14.0f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
// A combo's preview stops this short of its right edge, where its arrow is.
constexpr float kComboArrowRoom = 16.0f;

// The category's colour is darkened to 30 percent and made half transparent for the header:
// Rendering becomes (0.09, 0.21, 0.27, 0.5). A category without an entry, such as Animation, keeps
// the grey 0.7 and ends at 0.21 in each channel.
ui::Color CategoryTint(const char* category) {
    struct Tint {
        const char* category;
        float r, g, b;
    };
    static constexpr Tint kTints[] = {{"Rendering", 0.3f, 0.7f, 0.9f}, {"Lighting", 1.0f, 0.85f, 0.3f},
                                      {"Audio", 0.5f, 0.8f, 1.0f},     {"Gameplay", 0.4f, 0.9f, 0.5f},
                                      {"Physics", 0.9f, 0.55f, 0.3f},  {"Scripting", 0.75f, 0.5f, 1.0f}};
    float r = 0.7f, g = 0.7f, b = 0.7f;
    for (const Tint& t : kTints) {
        if (std::strcmp(t.category, category) == 0) {
            r = t.r;
            g = t.g;
            b = t.b;
        }
    }
    return {r * 0.3f, g * 0.3f, b * 0.3f, 0.5f};
}

// The index alone is not enough: a slot used again has the same index with another generation.
bool SameEntity(EntityID a, EntityID b) { return a.index == b.index && a.generation == b.generation; }

// Pitch about X, yaw about Y, roll about Z (half angles), as the rotation field shows them.
glm::quat QuatFromDegrees(const glm::vec3& degrees) {
    // A quaternion is built from half of each angle. For (90, 0, 0) the half angle is 45 degrees,
    // which gives x and w of about 0.707 and leaves y and z at 0.
    const glm::vec3 half = degrees * kRadiansPerDegree * 0.5f;
    const float cx = std::cos(half.x), sx = std::sin(half.x);
    const float cy = std::cos(half.y), sy = std::sin(half.y);
    const float cz = std::cos(half.z), sz = std::sin(half.z);
    glm::quat q;
    q.x = sx * cy * cz - cx * sy * sz;
    q.y = cx * sy * cz + sx * cy * sz;
    q.z = cx * cy * sz - sx * sy * cz;
    q.w = cx * cy * cz + sx * sy * sz;
    return q;
}

// The first row named `name` (or "#<row>") whose presence on the entity is `present`.
std::optional<size_t> FindRow(core::World& world, EntityID entity, const std::string& name, bool present) {
    // A # followed by a number picks that row directly. A number outside the table, or a row with
    // the wrong presence, finds nothing and does not fall back to titles. This form reaches the
    // second Material row, #8, when the entity also has the first, #1.
    if (name.size() > 1 && name[0] == '#') {
        const std::optional<size_t> row = core::ParseWhole<size_t>(std::string_view(name).substr(1), 0, kComponentTypeCount - 1);
        if (row && kComponentTypes[*row].has(world, entity) == present) return row;
        return std::nullopt;
    }
    // Presence is part of the match, so with row 1 on the entity and row 8 absent, adding Material
    // finds row 8.
    for (size_t i = 0; i < kComponentTypeCount; ++i) {
        if (name == kComponentTypes[i].name && kComponentTypes[i].has(world, entity) == present) return i;
    }
    return std::nullopt;
}

}  // namespace

void DetailsPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    core::World* world = context.World();
    if (!world) return;
    const EntityID e = context.Editing().selection.Primary();
    // Generation 0 marks no entity. A selected entity that has died is drawn as no selection too.
    const bool shown = e.generation != 0 && world->IsAlive(e);
    // The state before this frame's widgets, so that only the window's own changes open an edit.
    const std::string before = shown && !m_edit.pending ? EntityStateText(*world, e) : std::string();
    // A field of another window that holds the keyboard does not keep this window's edit open.
    const bool targetSeenBefore = gui.editTargetId != 0 && gui.seenIds.count(gui.editTargetId) != 0;
    DrawEntity(&context.Editing().layers, *world, shown ? e : EntityID{}, gui);
    // An edit target first seen while DrawEntity ran belongs to this window; one already seen came
    // from something drawn earlier in the frame.
    m_typing = gui.editTargetId != 0 && !targetSeenBefore && gui.seenIds.count(gui.editTargetId) != 0;
    // While an edit is pending no new text is taken and none is compared, so a drag from 1 to 3
    // over many frames keeps the text from before its first change and yields one step.
    if (shown && !m_edit.pending && world->IsAlive(e) && EntityStateText(*world, e) != before) m_edit = {true, e, before};
    // Runs in the frame that opened the edit as well, so a change with no held button, active
    // widget or typing is recorded at once.
    FinishEdit(context, gui, shown ? e : EntityID{});
}

void DetailsPanel::FinishEdit(EditorContext& context, ui::Gui& gui, EntityID shown) {
    if (!m_edit.pending) return;
    // The gesture lasts while mouse button 0 is down, a widget is active or a field of this window
    // takes text. A change of selection ends the edit even then, because shown no longer equals
    // the edited entity.
    const bool gestureOver = !gui.input.mouseDown[0] && gui.activeId == 0 && !m_typing;
    if (SameEntity(m_edit.entity, shown) && !gestureOver) return;
    core::World* world = context.World();
    // An entity that died in the meantime gets no command; its edit is just dropped.
    if (world && world->IsAlive(m_edit.entity)) {
        const std::string after = EntityStateText(*world, m_edit.entity);
        // A value dragged away and back ends with equal texts and adds no step to the history.
        if (after != m_edit.before) {
            context.Editing().requests.PushCommand(
                std::make_unique<EntityEditCommand>(*world, m_edit.entity, "Edit Properties", m_edit.before, after));
        }
    }
    // Cleared last, since the command is built from the edit's entity and text. From here Draw can
    // open the next edit.
    m_edit = {};
}

void DetailsPanel::DrawEntity(const EditorLayers* layers, core::World& world, EntityID entity, ui::Gui& gui) {
    if (entity.generation == 0 || !world.IsAlive(entity)) {
        gui.TextDisabled("No entity selected");
        return;
    }
    // Loads the name only when the entity changes; loading it each frame would overwrite what is
    // being typed. The name verb therefore fills the buffer itself.
    if (!SameEntity(entity, m_nameEntity)) {
        if (world.HasComponent<NameComponent>(entity)) {
            std::snprintf(m_nameBuffer, sizeof(m_nameBuffer), "%.127s", world.GetComponent<NameComponent>(entity).name);
        } else {
            // An entity without a NameComponent shows a generated name such as Entity_12. Typing
            // over it changes no component, as the write below needs a NameComponent.
            std::snprintf(m_nameBuffer, sizeof(m_nameBuffer), "Entity_%u", entity.index);
        }
        m_nameEntity = entity;
    }
    char id[32];
    std::snprintf(id, sizeof(id), "ID: %u", entity.index);
    // The name field leaves the id its own width at the scale.
    gui.SetNextItemWidth(gui.GetAvailableRegion().x - gui.CalcTextSize(id).x - gui.style.sameLineSpacing);
    if (gui.InputText("##EntityName", m_nameBuffer, sizeof(m_nameBuffer), kEnterCommits) &&
        world.HasComponent<NameComponent>(entity)) {
        NameComponent& name = world.GetComponent<NameComponent>(entity);
        // At most 63 bytes and the terminator reach the component, though the buffer can hold
        // more.
        std::snprintf(name.name, sizeof(name.name), "%.63s", m_nameBuffer);
    }
    gui.SameLine();
    gui.TextDisabled(id);

    if (world.HasComponent<PrefabComponent>(entity)) {
        gui.TextColored({0.45f, 0.75f, 1.0f, 1.0f}, std::string("Prefab: ") + world.GetComponent<PrefabComponent>(entity).path);
        if (gui.IsItemHovered()) gui.SetTooltip("Instance of this prefab. Outliner right-click: Apply / Revert / Unlink");
    }
    if (layers) {
        const char* names[EditorLayers::kCount];
        for (uint32_t i = 0; i < EditorLayers::kCount; ++i) names[i] = (*layers)[i].name.data();
        const bool has = world.HasComponent<LayerComponent>(entity);
        const uint32_t current = has ? world.GetComponent<LayerComponent>(entity).layer : 0u;
        // An entity without a LayerComponent counts as layer 0, and a stored layer outside the
        // range is shown as 0 too. The component is written or added only when the combo reports a
        // choice, so looking at an entity does not change it.
        int32_t chosen = current < EditorLayers::kCount ? static_cast<int32_t>(current) : 0;
        // The row holds its label in its label share and the widest layer name beside the arrow.
        float widestName = 0.0f;
        for (const char* layerName : names) widestName = std::max(widestName, gui.CalcTextSize(layerName).x);
        const float labelRoom = gui.CalcTextSize("Layer").x + gui.style.framePaddingX;
        const float fieldRoom = widestName + 2.0f * gui.style.framePaddingX + kComboArrowRoom;
        // The label gets 35 percent of the row and the field 65, so each need is divided by its
        // share and the larger one wins: 42 for the label asks for 120, 104 for the field asks for
        // 160, and the row takes 160 if the window has that much.
        gui.SetNextItemWidth(std::min(gui.GetAvailableRegion().x, std::max(labelRoom / 0.35f, fieldRoom / 0.65f)));
        if (gui.Combo("Layer", &chosen, names, static_cast<int32_t>(EditorLayers::kCount))) {
            if (has) world.GetComponent<LayerComponent>(entity).layer = static_cast<uint32_t>(chosen);
            else world.AddComponent(entity, LayerComponent{static_cast<uint32_t>(chosen)});
        }
    }
    gui.Separator();
    DrawTransform(world, entity, gui);
    DrawSections(world, entity, gui);
    DrawDescriptorSections(world, entity, gui);
    gui.Separator();
    DrawAddComponent(world, entity, gui);
}

// Edits a copy and writes it back, with MarkTransformDirty, only when a row reports a change. An
// untouched Transform thus keeps its exact quaternion and is not marked dirty every frame.
void DetailsPanel::DrawTransform(core::World& world, EntityID entity, ui::Gui& gui) {
    if (!world.HasComponent<Transform>(entity) || !gui.CollapsingHeader("Transform", kOpenAtFirst)) return;
    gui.PushId("Transform");
    Transform t = world.GetComponent<Transform>(entity);
    // The angles are recomputed from the quaternion every frame; it is rebuilt only when they were edited.
    // Adding zero shows -0 as 0.
    glm::vec3 degrees = glm::eulerAngles(t.rotation) * kDegreesPerRadian + glm::vec3(0.0f);
    // The three rows share the widest value any of them shows, so their fields line up.
    const float values[9] = {t.position.x, t.position.y, t.position.z, degrees.x, degrees.y, degrees.z, t.scale.x, t.scale.y, t.scale.z};
    const float widest = WidestNumber(values, 9, 0.0f);
    // Each row gets the address of x and a count of 3, relying on the vector's components lying
    // side by side.
    bool moved = DragNumberFieldRow(gui, "Position", &t.position.x, 3, 0.1f, 0.0f, 0.0f, widest);
    if (DragNumberFieldRow(gui, "Rotation", &degrees.x, 3, 0.5f, 0.0f, 0.0f, widest)) {
        t.rotation = QuatFromDegrees(degrees);
        moved = true;
    }
    // Or-ed in, so an idle scale row does not erase a change reported by the rows above it.
    moved |= DragNumberFieldRow(gui, "Scale", &t.scale.x, 3, 0.01f, 0.0f, 0.0f, widest);
    if (moved) {
        world.GetComponent<Transform>(entity) = t;
        world.MarkTransformDirty(entity);
    }
    gui.PopId();
}

void DetailsPanel::DrawSections(core::World& world, EntityID entity, ui::Gui& gui) {
    // The close button and the gear menu only note a row here, -1 meaning none. Reset and paste
    // act at once, in the middle of the loop, which is why has is asked again before the inspector
    // is drawn and before the removal.
    int32_t pendingRemoval = -1;
    for (size_t row = 0; row < kComponentTypeCount; ++row) {
        const ComponentTypeEntry& kind = kComponentTypes[row];
        if (!kind.has(world, entity)) continue;
        // Two kinds share the title "Material": the row keeps their widgets apart.
        gui.PushId(static_cast<int>(row));
        gui.PushId(kind.name);
        gui.PushStyleColor(kHeaderColor, CategoryTint(kind.category));
        const bool open = gui.CollapsingHeader(kind.name, kOpenAtFirst);
        gui.PopStyleColor();

        char gearId[64], gearPopup[64], removeId[64];
        std::snprintf(gearId, sizeof(gearId), "##gear_%s", kind.name);
        std::snprintf(gearPopup, sizeof(gearPopup), "CompGear_%s", kind.name);
        std::snprintf(removeId, sizeof(removeId), "##remove_%s", kind.name);
        // Leaves 44 units at the right edge for the two buttons; a descriptor section leaves 22
        // for its one.
        gui.SameLine(gui.GetAvailableRegion().x - 44.0f);
        if (gui.IconButton(gearId, static_cast<uint8_t>(ui::IconId::Settings), kIconSize)) gui.OpenPopup(gearPopup);
        if (gui.IsItemHovered()) gui.SetTooltip("Component Options");
        gui.SameLine();
        gui.PushStyleColor(kIconColor, {0.8f, 0.3f, 0.3f, 1.0f});
        const bool removeClicked = gui.IconButton(removeId, static_cast<uint8_t>(ui::IconId::Close), kIconSize);
        gui.PopStyleColor();
        if (removeClicked) pendingRemoval = static_cast<int32_t>(row);
        if (gui.IsItemHovered()) gui.SetTooltip("Remove Component");
        // After the header's buttons, which it would otherwise push onto a line of their own while open;
        // sized to its rows, so it opens at the gear instead of a tall box over the fields.
        if (gui.BeginPopup(gearPopup, 1)) {
            if (gui.MenuItem("Reset to Defaults")) ResetComponent(world, entity, row);
            if (gui.MenuItem("Copy Component")) CopyComponent(entity, row);
            // Pastes the kind held in the clipboard, which need not be the kind of this section:
            // with a Point Light copied, the gear of Mesh pastes a Point Light. PasteComponent
            // makes the remaining checks, so the item can be enabled and still do nothing.
            if (gui.MenuItem("Paste Component", {}, false, m_clipboard.row >= 0 && m_clipboard.entity.generation != 0)) {
                (void)PasteComponent(world, entity);
            }
            gui.Separator();
            if (gui.MenuItem("Remove Component")) pendingRemoval = static_cast<int32_t>(row);
            // A chosen item closes the menu itself; closing it here would shut it the frame it opens.
            gui.EndPopup();
        }
        // A section the reset or paste above took away has nothing left to inspect.
        if (open && kind.drawInspector && kind.has(world, entity)) kind.drawInspector(world, entity, gui);
        gui.PopId();
        gui.PopId();
    }
    // After the loop, so that every section of this frame is drawn from the same components.
    if (pendingRemoval >= 0 && kComponentTypes[pendingRemoval].has(world, entity)) {
        kComponentTypes[pendingRemoval].remove(world, entity);
    }
}

void DetailsPanel::DrawAddComponent(core::World& world, EntityID entity, ui::Gui& gui) {
    if (gui.Button("Add Component...")) {
        // The buffer outlives the popup, so it is emptied here to start each opening with the full
        // list.
        m_addComponentSearch.fill('\0');
        gui.OpenPopup("AddComponentPopup");
    }
    if (!gui.BeginPopup("AddComponentPopup")) return;
    // The list is taller than a popup: its search, which takes the letters typed as it opens, stays above
    // it, and the list scrolls inside the popup.
    gui.SetNextItemWidth(gui.GetAvailableRegion().x);
    (void)gui.InputTextWithHint("##AddComponentSearch", "Search components...", m_addComponentSearch.data(),
                                static_cast<uint32_t>(m_addComponentSearch.size()));
    // The length stops at the first zero or at the end of the buffer, so the view never runs past
    // it.
    const std::string_view search(m_addComponentSearch.data(), strnlen(m_addComponentSearch.data(), m_addComponentSearch.size()));
    gui.BeginChild("##AddComponentList", {0.0f, 0.0f});
    const char* lastCategory = nullptr;
    for (size_t row = 0; row < kComponentTypeCount; ++row) {
        const ComponentTypeEntry& kind = kComponentTypes[row];
        if (kind.has(world, entity) || !ui::SearchMatches(kind.name, search)) continue;
        // A heading appears when the category differs from that of the last listed row, not once
        // per category. With nothing filtered out, Rendering heads rows 0 to 3 and again rows 8 to
        // 10, because other categories lie between them.
        if (!lastCategory || std::strcmp(lastCategory, kind.category) != 0) {
            if (lastCategory) gui.Separator();
            gui.TextDisabled(kind.category);
            lastCategory = kind.category;
        }
        // The row number tells the two entries titled Material apart.
        gui.PushId(static_cast<int>(row));
        const bool chosen = gui.Selectable(kind.name, false);
        gui.PopId();
        if (chosen) {
            kind.addDefault(world, entity);
            gui.CloseCurrentPopup();
        }
    }
    // Registered descriptors the entity lacks, under their own headings.
    const std::string* lastHeading = nullptr;
    for (const ComponentDescriptor& descriptor : ComponentDescriptorRegistry::Instance()) {
        // A descriptor without has is left out, as there is no way to ask whether the entity
        // already carries it.
        if (!descriptor.has || descriptor.has(world, entity) || !ui::SearchMatches(descriptor.name, search)) continue;
        if (!lastHeading || *lastHeading != descriptor.category) {
            gui.Separator();
            gui.TextDisabled(descriptor.category);
            lastHeading = &descriptor.category;
        }
        gui.PushId(descriptor.name);
        const bool chosen = gui.Selectable(descriptor.name, false);
        gui.PopId();
        if (chosen) {
            // A missing add still closes the popup and leaves the entity as it was.
            if (descriptor.add) descriptor.add(world, entity);
            gui.CloseCurrentPopup();
        }
    }
    gui.EndChild();
    gui.EndPopup();
}

void DetailsPanel::DrawDescriptorSections(core::World& world, EntityID entity, ui::Gui& gui) {
    // Holds the descriptor to remove until the loop is done, so the sections are drawn before it
    // goes. The pointer leads into the registry's vector: a Register call from an inspector that
    // appends could move the elements and break both this pointer and the loop.
    const ComponentDescriptor* pending = nullptr;
    for (const ComponentDescriptor& descriptor : ComponentDescriptorRegistry::Instance()) {
        if (!descriptor.has || !descriptor.has(world, entity)) continue;
        gui.PushId(descriptor.name);
        gui.PushStyleColor(kHeaderColor, CategoryTint(descriptor.category.c_str()));
        const bool open = gui.CollapsingHeader(descriptor.name, kOpenAtFirst);
        gui.PopStyleColor();
        char removeId[80];
        std::snprintf(removeId, sizeof(removeId), "##remove_%s", descriptor.name.c_str());
        gui.SameLine(gui.GetAvailableRegion().x - 22.0f);
        gui.PushStyleColor(kIconColor, {0.8f, 0.3f, 0.3f, 1.0f});
        if (gui.IconButton(removeId, static_cast<uint8_t>(ui::IconId::Close), kIconSize)) pending = &descriptor;
        gui.PopStyleColor();
        if (gui.IsItemHovered()) gui.SetTooltip("Remove Component");
        if (open && descriptor.drawInspector) descriptor.drawInspector(world, entity, gui);
        gui.PopId();
    }
    // Without a remove callback the button has no effect.
    if (pending && pending->remove) pending->remove(world, entity);
}

void DetailsPanel::ResetComponent(core::World& world, EntityID entity, size_t row) {
    if (row >= kComponentTypeCount || !kComponentTypes[row].has(world, entity)) return;
    // Goes through the kind's own remove and add, so their further steps happen too: a rigid
    // body's simulated body is destroyed and its box measured again from the current scale, and a
    // replicated component passes through net id assignment again.
    kComponentTypes[row].remove(world, entity);
    kComponentTypes[row].addDefault(world, entity);
}

void DetailsPanel::CopyComponent(EntityID entity, size_t row) {
    if (row >= kComponentTypeCount) return;
    // Stores the row and the entity, not the values. A paste reads the source as it is then: copy
    // a light at intensity 2, change it to 5, and 5 is pasted.
    m_clipboard = {static_cast<int32_t>(row), entity};
    core::Log<"Editor">(LogLevel::Info, "Copied {} from entity {}", kComponentTypes[row].name, entity.Value());
}

// Returns false and changes nothing when the clipboard is empty, either entity is dead, the source
// has lost the component, source and target are the same, or the kind has no copy function. A
// component already on the target is overwritten.
bool DetailsPanel::PasteComponent(core::World& world, EntityID entity) {
    if (m_clipboard.row < 0 || m_clipboard.entity.generation == 0) return false;
    // CopyComponent checked the row's range before storing it, so it can index the table here.
    const ComponentTypeEntry& kind = kComponentTypes[static_cast<size_t>(m_clipboard.row)];
    const EntityID source = m_clipboard.entity;
    if (!world.IsAlive(source) || !world.IsAlive(entity) || !kind.has(world, source) || SameEntity(source, entity) || !kind.copy) {
        return false;
    }
    kind.copy(world, source, entity);
    core::Log<"Editor">(LogLevel::Info, "Pasted {} onto entity {}", kind.name, entity.Value());
    return true;
}

// Builds the verbs from nested wrappers: look finds the selected entity, edit adds the two
// snapshots and the history step, and component and transform parse the words. The wrappers
// capture each other by value because the command outlives this function; verbs that capture this
// also need the panel to live as long as the command.
std::vector<EditorConsoleCommand> DetailsPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    using Run = std::function<std::string(const Call&, core::World&, EntityID)>;
    // The selected entity, alive; its generation is 0 while there is none.
    const auto selected = [](const Call& call) {
        // The world is used without a null test here and in look; the guard set on the table is
        // what replies "no world" in that case.
        const EntityID e = call.context.Editing().selection.Primary();
        return e.generation != 0 && call.context.World()->IsAlive(e) ? e : EntityID{};
    };
    const auto look = [selected](Run run) {
        return [selected, run = std::move(run)](const Call& call) -> std::string {
            const EntityID e = selected(call);
            // Past this point the entity is alive, so the verbs do not test it again.
            if (e.generation == 0) return "nothing selected";
            return run(call, *call.context.World(), e);
        };
    };
    // One gesture, one step of the history, as the window's own edits.
    const auto edit = [look](Run run) {
        return look([run = std::move(run)](const Call& call, core::World& world, EntityID e) -> std::string {
            const std::string before = EntityStateText(world, e);
            std::string reply = run(call, world, e);
            const std::string after = EntityStateText(world, e);
            // The copy verb alters only the clipboard, so its two texts are equal and the history
            // stays as it is.
            if (after != before) call.context.Edits().Record(std::make_unique<EntityEditCommand>(world, e, "Edit Properties", before, after));
            return reply;
        });
    };
    // A word on the section its kind names; `add` looks for a kind the entity has not.
    using SectionRun = std::function<std::string(core::World&, EntityID, size_t)>;
    const auto component = [edit](bool add, SectionRun run) {
        return edit([add, run = std::move(run)](const Call& call, core::World& world, EntityID e) -> std::string {
            // The first word is the verb itself. The kind is taken from Rest() rather than one
            // word, since titles such as Point Light contain spaces.
            if (call.args.size() < 2) return call.usage;
            const std::string kindName = call.Rest();
            const std::optional<size_t> row = FindRow(world, e, kindName, !add);
            if (!row) return (add ? "cannot add " : "no section ") + kindName;
            return run(world, e, *row);
        });
    };
    // position, rotation and scale: the three numbers `set` puts into the transform.
    const auto transform = [edit](std::function<void(Transform&, const glm::vec3&)> set) {
        return edit([set = std::move(set)](const Call& call, core::World& world, EntityID e) -> std::string {
            if (call.args.size() != 4) return call.usage;
            if (!world.HasComponent<Transform>(e)) return "no transform";
            glm::vec3 v;
            // All three numbers are parsed before set runs, so "position 1 2 x" replies with the
            // usage and leaves the transform as it was.
            for (int i = 0; i < 3; ++i) {
                const std::optional<float> value = core::ParseWhole<float>(call.args[1 + i]);
                if (!value) return call.usage;
                v[i] = *value;
            }
            set(world.GetComponent<Transform>(e), v);
            world.MarkTransformDirty(e);
            return call.args[0] + " set";
        });
    };
    AssetEditorVerbTable table;
    table.command = "editor.details";
    table.help =
        "The Details window on the selected entity, as its widgets would: editor.details sections | add <kind> | "
        "reset <kind> | copy <kind> | paste <kind> | remove <kind> | name <text> | position|rotation|scale <x> <y> <z> | "
        "layer <0-31> | clips | animate <clip>. A kind is its section title or #<row>.";
    table.guard = [](const AssetEditorVerbCall& call) { return call.context.World() ? std::string() : std::string("no world"); };
    table.unknownReply = [selected](const Call& call) { return selected(call).generation == 0 ? "nothing selected" : call.usage; };
    // Rows with joined words, such as add|reset|copy|paste|remove, carry the argument text and
    // have no callback; each of those verbs has a row of its own with a callback and no argument
    // text.
    table.verbs = {
        {"sections", "",
         look([](const Call& call, core::World& world, EntityID e) -> std::string {
             if (call.args.size() != 1) return call.usage;
             // Transform is no entry of kComponentTypes, so it is put in by hand. Sections of
             // registered descriptors are not listed. A reply reads like "Transform, Mesh, Point
             // Light".
             std::string list = world.HasComponent<Transform>(e) ? "Transform" : "";
             for (const ComponentTypeEntry& kind : kComponentTypes) {
                 if (kind.has(world, e)) list += (list.empty() ? "" : ", ") + std::string(kind.name);
             }
             return list.empty() ? std::string("no sections") : list;
         })},
        {"add|reset|copy|paste|remove", "<kind>", {}},
        {"add", "",
         component(true,
                   [](core::World& world, EntityID e, size_t row) {
                       // FindRow returned a row the entity lacks, so the add does not meet an
                       // existing component.
                       kComponentTypes[row].addDefault(world, e);
                       return std::string("added ") + kComponentTypes[row].name;
                   }),
         false, false},
        {"reset", "",
         component(false,
                   [this](core::World& world, EntityID e, size_t row) {
                       ResetComponent(world, e, row);
                       return std::string("reset ") + kComponentTypes[row].name;
                   }),
         false, false},
        {"copy", "",
         component(false,
                   [this](core::World&, EntityID e, size_t row) {
                       CopyComponent(e, row);
                       return std::string("copied ") + kComponentTypes[row].name;
                   }),
         false, false},
        {"paste", "",
         component(false,
                   [this](core::World& world, EntityID e, size_t) {
                       // The row found from the word is only a condition: the entity must have
                       // that section, just as the gear menu needs one to open from, while the
                       // pasted kind comes from the clipboard. The held row is used as an index
                       // only after PasteComponent returned true, which rules out a negative one.
                       const int32_t held = m_clipboard.row;
                       return PasteComponent(world, e) ? std::string("pasted ") + kComponentTypes[static_cast<size_t>(held)].name
                                                       : std::string("nothing pasted");
                   }),
         false, false},
        {"remove", "",
         component(false,
                   [](core::World& world, EntityID e, size_t row) {
                       // Removal needs no delay here, unlike in DrawSections, because no loop is
                       // drawing sections from these components.
                       kComponentTypes[row].remove(world, e);
                       return std::string("removed ") + kComponentTypes[row].name;
                   }),
         false, false},
        {"name", "<text>",
         edit([this](const Call& call, core::World& world, EntityID e) -> std::string {
             if (call.args.size() < 2) return call.usage;
             if (!world.HasComponent<NameComponent>(e)) return "no name component";
             // Fills the window's buffer and marks it as this entity's; otherwise the field would
             // go on showing the old name while the entity stays selected. The reply is built from
             // the stored name, so it shows any cut.
             std::snprintf(m_nameBuffer, sizeof(m_nameBuffer), "%.127s", call.Rest().c_str());
             m_nameEntity = e;
             NameComponent& name = world.GetComponent<NameComponent>(e);
             std::snprintf(name.name, sizeof(name.name), "%.63s", m_nameBuffer);
             return std::string("named ") + name.name;
         })},
        {"position|rotation|scale", "<x> <y> <z>", {}},
        {"position", "", transform([](Transform& t, const glm::vec3& v) { t.position = v; }), false, false},
        {"rotation", "", transform([](Transform& t, const glm::vec3& v) { t.rotation = QuatFromDegrees(v); }), false, false},
        {"scale", "", transform([](Transform& t, const glm::vec3& v) { t.scale = v; }), false, false},
        {"layer", "<0-31>",
         edit([](const Call& call, core::World& world, EntityID e) -> std::string {
             if (call.args.size() != 2) return call.usage;
             // The upper bound is inclusive, so EditorLayers::kCount itself is refused with the
             // usage.
             const std::optional<uint32_t> layer = core::ParseWhole<uint32_t>(call.args[1], 0, EditorLayers::kCount - 1);
             if (!layer) return call.usage;
             if (world.HasComponent<LayerComponent>(e)) world.GetComponent<LayerComponent>(e).layer = *layer;
             else world.AddComponent(e, LayerComponent{*layer});
             return "layer " + std::to_string(*layer);
         })},
        {"clips", "",
         look([](const Call& call, core::World& world, EntityID e) -> std::string {
             // Listing clips is wrapped in look rather than edit, so it takes no snapshots and
             // adds no history step.
             if (call.args.size() != 1) return call.usage;
             const std::string model =
                 world.HasComponent<MeshAssetComponent>(e) ? std::string(core::TextOf(world.GetComponent<MeshAssetComponent>(e).path)) : "";
             std::string list;
             for (const std::string& clip : RiggedModelClips(model)) list += (list.empty() ? "" : ", ") + clip;
             return list.empty() ? std::string("no clips") : list;
         })},
        {"animate", "<clip>",
         edit([this](const Call& call, core::World& world, EntityID e) -> std::string {
             if (call.args.size() < 2) return call.usage;
             const std::string clip = call.Rest();
             std::string blueprint, why;
             // The blueprint text is used on success and why on failure. The edit wrapper compares
             // the state in both cases, so a change made before a failure would still become a
             // history step.
             if (!AnimateWithClip(world, e, clip, blueprint, why)) return "not animated: " + why;
             return "animated with " + clip + " through " + blueprint;
         })},
    };
    // The whole table becomes a single console command, editor.details, with the verbs as its
    // first word.
    return {WindowVerbCommand(std::move(table))};
}

}  // namespace zorv::editor
