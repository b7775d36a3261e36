// EditorApp: what lands on the level viewport: "ASSET" and "PLACE_ACTOR"
// drops, placements from the Place Actors window, and the viewport's
// right-click menu. Every world change here is one undo step.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "asset/AssetKindRegistry.h"
#include "core/Log.h"
#include "editor/shell/viewport/ActorPlacement.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "rhi/assets/ModelLoader.h"
#include "editor/shell/viewport/SceneCursor.h"
#include "editor/shell/commands/SceneEditScope.h"
#include "editor/shell/viewport/ViewportPlacement.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

namespace {

constexpr uint32_t kViewportDropItem = 0x56505444u;  // the viewport's area as a drop target
// The most PayloadText reads of a payload; a longer text is cut here.
constexpr size_t kMaxPayloadBytes = 4096;

// One row of the Place Entity submenu. The label is what the menu shows, what a console line must
// match and what the undo step is named after; the id is what SpawnActor gets.
struct MenuRow {
    const char* label;
    const char* id;
    bool separatorAfter;
};

// RunViewportMenuItem searches these labels before its own items, so a row labelled like one of
// those, "Paste" say, would hide it.
constexpr MenuRow kPlaceMenu[] = {
    {"Empty Entity", "empty", true},       {"Cube", "cube", false},
    {"Sphere", "sphere", false},           {"Cylinder", "cylinder", false},
    {"Plane", "plane", true},              {"Point Light", "light_point", false},
    {"Spot Light", "light_spot", false},   {"Directional Light", "light_dir", true},
    {"Camera", "camera", false},           {"Audio Source", "audio_source", false},
    {"Trigger Volume", "trigger", false},  {"Particle System", "particles", false},
    {"Reflection Probe", "reflection_probe", false},
};

// Text from the last "." to the end, lower-cased; empty without a ".".
std::string ExtensionOf(const std::string& path) {
    // The search covers the whole path, folders included: "Props/Tree.GLTF" gives ".gltf", but
    // "a/b.c/readme" gives ".c/readme", which NothingToPlace recognises by its slash.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = path.substr(dot);
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// After the last "/" or "\", cut before the last "." when the path has one.
std::string StemOf(const std::string& path) {
    // The folder part goes first, so a dot in a folder's name cannot cut the result:
    // "a/b.c/tree.old.glb" gives "tree.old".
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

// Why a file of a kind the level has no use for places nothing.
std::string NothingToPlace(const std::string& dropped, const std::string& ext, const AssetKindBinding* binding) {
    // Asked first because it gives the most useful answer: a model format the renderer cannot draw
    // comes with advice on what to export instead.
    if (const std::string format = rhi::UndrawableModelFormat(dropped); !format.empty())
        return "the level cannot draw " + format +
               " models; it draws glTF (.gltf, .glb), FBX (.fbx) and OBJ (.obj): export it as one of those";
    // "a/b.c/readme": the last dot is a folder's, not the file's.
    if (ext.empty() || ext.find_first_of("/\\") != std::string::npos) return "it has no extension, so nothing tells what it holds";
    const asset::AssetKindDescription* kind = asset::FindAssetKind(ext);
    if (!kind) return ext + " is no kind of file the editor knows";
    // The binding's own name for the kind wins over the registry's; a file can be of a known kind
    // and still have no binding.
    return "the level places no " + std::string(binding ? binding->kind : kind->name) +
           " files, only models, prefabs, sounds, scripts and effects";
}

// A payload's text up to its first NUL; the sender's size bounds it.
std::string PayloadText(const ui::DragDropPayload& payload) {
    // The bytes need not end in a NUL: the search below stops at this size and then takes
    // everything up to it.
    const size_t size = std::min<size_t>(payload.size, kMaxPayloadBytes);
    const char* data = reinterpret_cast<const char*>(payload.data);
    if (data == nullptr) return {};
    return std::string(data, std::find(data, data + size, '\0'));
}

}  // namespace

glm::vec3 EditorApp::SpawnPoint() const { return PlacementFallback(m_view.camera); }

// Shared by the Place Entity menu and by dropped actors. The label only names the undo step; the
// id decides what is spawned. An invalid id comes back when a play session refuses the placement.
EntityID EditorApp::PlaceActor(core::World& world, std::string_view id, std::string_view undoLabel, const glm::vec3& position) {
    // A session the user has ejected from does not block editing; only a possessed one does.
    if (m_play.session.playing && !m_play.ejected) {
        core::Log<"Editor">(LogLevel::Warning, "Place '{}': refused while a play session has the world", id);
        m_toasts.SetStatusMessage("Stop playing to place actors");
        return {};
    }
    // The scope is opened before the spawn and committed after the entity is recorded, which makes
    // the placement one undo step. Selecting comes after the commit.
    SceneEditScope scope(world, Edits(), "Place " + std::string(undoLabel));
    const EntityID e = SpawnActor(world, id, position);
    scope.RecordCreated(e);
    (void)scope.Commit();
    m_editing.selection.Select(e);
    return e;
}

// Takes both kinds of drop, from the mouse and from the console. True means an entity was placed
// or a drop onto something was queued; false means nothing was taken, with a message in the log
// for each refused asset.
bool EditorApp::DropOnViewport(core::World& world, std::string_view type, const std::string& data, glm::vec2 mouse) {
    if (type == "PLACE_ACTOR") {
        const glm::vec3 at = editor::PlacementPoint(m_view.camera, m_viewport.rect, mouse);
        // The id doubles as the label here, so a dropped cube's undo step reads "Place cube" where
        // the menu's reads "Place Cube".
        return PlaceActor(world, data, data, at).IsValid();
    }
    if (type != "ASSET") return false;
    if (data.empty()) {
        core::Log<"Editor">(LogLevel::Warning, "Viewport drop: an asset payload without a path was ignored");
        return false;
    }
    const std::string ext = ExtensionOf(data);
    const std::string relative = platform::RelativeToCurrentDirectory(data);
    const AssetKindBinding* binding = FindAssetKindBinding(ext);
    // Without a binding the handler stays empty, so the file runs through to the NothingPlaced
    // branch.
    const AssetDropHandler drop = binding ? binding->drop : AssetDropHandler{};
    // An asset that goes onto something already in the level is only noted here. DrawWorkspace
    // calls ApplyMaterialDrop later in the frame, after the dock windows. This branch stands
    // before the play check, so such a drop is queued even during a session.
    if (drop.onto) {
        // Cleared first so that the ray of an earlier drop cannot be paired with the new path.
        m_viewport.materialDrop = {};
        m_viewport.materialDrop.path = relative;
        // A ray is stored only when the rectangle has an area, the pointer lies inside it and the
        // editor camera's picture is the one shown. Otherwise hasRay stays unset and the drop
        // carries just its path.
        if (m_viewport.rect.width > 0.0f && m_viewport.rect.height > 0.0f && m_viewport.rect.Contains(mouse.x, mouse.y) &&
            !GameHasViewport()) {
            const Ray ray = SceneCursorRay(m_view.camera, m_viewport.rect, mouse);
            m_viewport.materialDrop.origin = ray.origin;
            m_viewport.materialDrop.direction = ray.direction;
            m_viewport.materialDrop.hasRay = true;
        }
        return true;
    }
    if (m_play.session.playing && !m_play.ejected) {
        core::Log<"Editor">(LogLevel::Warning, "Viewport drop: '{}' refused while a play session has the world", data);
        return false;
    }
    // What the level has no use for places nothing: an entity with only a name would show nothing.
    if (!drop.place && !drop.fill) {
        NothingPlaced(relative, NothingToPlace(data, ext, binding));
        return false;
    }
    // The ground under a point over the viewport window, else the point in front of the camera.
    const AssetDropSite site{m_context, world, data, relative, editor::PlacementPoint(m_view.camera, m_viewport.rect, mouse)};
    SceneEditScope scope(world, Edits(), "Drop Asset");
    std::string why;
    // A handler with place builds its own entity and hands back the root; one with fill gets a
    // named entity made here to put its content on. When both are set, place wins.
    if (drop.place) {
        const EntityID root = drop.place(site, why);
        // The id must be valid and still name a living entity before it is recorded and selected;
        // otherwise the handler's reason goes to the user and the scope is left uncommitted.
        if (!root.IsValid() || !world.IsAlive(root)) {
            NothingPlaced(relative, why);
            return false;
        }
        scope.RecordCreated(root);
        (void)scope.Commit();
        m_editing.selection.Select(root);
        return true;
    }
    // The entity is named after the file: "props/tree.glb" becomes "tree".
    const std::string stem = StemOf(data);
    const EntityID e = world.CreateEntity();
    Transform transform;
    transform.position = site.at;
    world.AddComponent(e, transform);
    NameComponent name;
    core::CopyText(name.name, stem);
    world.AddComponent(e, name);
    // What the file brings did not come (a model that does not load): the entity goes again, unrecorded.
    if (!drop.fill(site, e, why)) {
        world.DestroyEntity(e);
        NothingPlaced(relative, why);
        return false;
    }
    // Recorded only after fill has succeeded, when the entity already carries its transform, its
    // name and what the file brought.
    scope.RecordCreated(e);
    (void)scope.Commit();
    m_editing.selection.Select(e);
    core::Log<"Editor">(LogLevel::Info, "Spawned entity '{}' from drag-drop: {}", core::TextOf(name.name), data);
    return true;
}

// Sends one text to the log, the status line and a toast, so a drop that does nothing still gives
// its reason on screen.
void EditorApp::NothingPlaced(const std::string& dropped, const std::string& why) {
    const std::string text = "Nothing placed for '" + dropped + "': " + why;
    core::Log<"Editor">(LogLevel::Warning, "Viewport drop: {}", text);
    m_toasts.SetStatusMessage(text);
    m_toasts.PushToast(text, 2, 6.0f);
}

void EditorApp::AcceptViewportDrops(core::World& world, ui::Gui& gui) {
    // The viewport is no widget, so its id and rectangle are set by hand as the last item. Both
    // must be in place before BeginDragDropTarget, which works on that item.
    gui.lastItemId = kViewportDropItem;
    gui.lastItemRect = {m_viewport.rect.x, m_viewport.rect.y, m_viewport.rect.width, m_viewport.rect.height};
    if (!gui.BeginDragDropTarget()) return;
    const glm::vec2 mouse(gui.input.mouseX, gui.input.mouseY);
    for (const char* type : {"ASSET", "PLACE_ACTOR"}) {
        if (const ui::DragDropPayload* payload = gui.AcceptDragDropPayload(type)) {
            // The payload is copied into a string before the drop runs, so the handling does not
            // depend on the GUI's own buffer.
            const std::string text = PayloadText(*payload);
            (void)DropOnViewport(world, type, text, mouse);
        }
    }
}

// The span points at a static array and stays valid after the return. The names must equal the
// ones RunViewportMenuItem compares with; the placing rows are not part of it.
std::span<const std::string_view> EditorApp::ViewportMenuItems() {
    static constexpr std::string_view kItems[] = {"Frame Selection", "Move Camera Here", "Paste", "Select All"};
    return kItems;
}

// Both the popup and the console's "menu" verb end here, and the text returned is the console's
// reply. Matching is exact, capitals included.
std::string EditorApp::RunViewportMenuItem(core::World& world, std::string_view item) {
    for (const MenuRow& row : kPlaceMenu) {
        if (item != row.label) continue;
        // Uses the point stored when the menu was opened, not where the pointer is now, which by
        // then is on the menu entry.
        const EntityID e = PlaceActor(world, row.id, row.label, m_viewport.contextMenuPoint);
        return e.IsValid() ? "placed " + std::string(row.label) : "not placed: " + std::string(row.label);
    }
    if (item == "Frame Selection") {
        // The popup greys this entry out without a selection, but a console line can still ask for
        // it.
        if (!m_editing.selection.Primary().IsValid()) return "nothing selected";
        m_view.requests.PostRequest(CameraRequestKind::FrameSelection);
        return "framing selection";
    }
    if (item == "Move Camera Here") {
        m_view.requests.PostRequest(CameraRequestKind::LookAt, {}, m_viewport.contextMenuPoint);
        return "moving camera";
    }
    if (item == "Paste") {
        m_editing.clipboard.Paste(world);
        // The reply is whatever the status line says after the paste.
        return m_toasts.StatusText();
    }
    if (item == "Select All") {
        // Toggle would take out an entity that is already selected, so the selection has to start
        // empty.
        m_editing.selection.Clear();
        for (uint32_t index = 0; index < world.GetSlotCount(); ++index) {
            const EntityID e = world.GetEntity(index);
            // Slots can be without a living entity; those are passed over, and the count returned
            // is that of the selection itself.
            if (e.IsValid() && world.IsAlive(e)) m_editing.selection.Toggle(e);
        }
        return "selected " + std::to_string(m_editing.selection.Selected().size());
    }
    return "no viewport menu item '" + std::string(item) + "'";
}

void EditorApp::OpenViewportMenu(glm::vec2 mouse) {
    // The point is worked out once, at opening, so a camera that moves while the menu is up does
    // not shift where an item places.
    m_viewport.contextMenuPoint = editor::PlacementPoint(m_view.camera, m_viewport.rect, mouse);
    m_viewport.openMenu = true;
}

// Tracks a right press over several frames, opens the popup when it ends as a click, then draws
// the popup and runs the chosen item.
void EditorApp::DrawViewportMenu(core::World& world, ui::Gui& gui) {
    const ui::GuiInput& in = gui.input;
    const glm::vec2 mouse(in.mouseX, in.mouseY);
    // A right click opens the menu; a right drag is the camera's look. A possessed game keeps the mouse.
    const bool gameHasMouse = m_play.session.playing && !m_play.ejected;
    if (in.mousePressed[1] && !gameHasMouse && !m_viewport.gameView && m_viewport.rect.Contains(mouse.x, mouse.y) &&
        !m_chrome.OverChrome(mouse.x, mouse.y)) {
        // Keeps where the press began and the camera as it was, since later frames compare with
        // both to tell a click from a drag.
        m_input.rightPress = {true, false, mouse, glm::vec2(0.0f), m_view.camera};
    } else if (m_input.rightPress.pressed) {
        // Mouse look holds the pointer still: the motion it turned the camera by counts as the drag.
        m_input.rightPress.look += glm::vec2(in.mouseDeltaX, in.mouseDeltaY);
        const glm::vec2 moved = mouse - m_input.rightPress.at;
        // Compares squared lengths, so 16 stands for 4 pixels: a move of (2, 3) gives 13 and is
        // still a click, (3, 3) gives 18 and is a drag.
        if (glm::dot(moved, moved) > 16.0f || glm::dot(m_input.rightPress.look, m_input.rightPress.look) > 16.0f)
            m_input.rightPress.dragged = true;
        const EditorCameraState& before = m_input.rightPress.camera;
        // A camera that moved or turned by any other means while the button was down also rules
        // out the menu.
        if (glm::length(m_view.camera.position - before.position) > 1e-4f || std::abs(m_view.camera.yaw - before.yaw) > 1e-5f ||
            std::abs(m_view.camera.pitch - before.pitch) > 1e-5f)
            m_input.rightPress.dragged = true;
        if (in.mouseReleased[1]) {
            // Opens where the button went down, not where it came up; the two can differ by up to
            // 4 pixels.
            if (!m_input.rightPress.dragged) OpenViewportMenu(m_input.rightPress.at);
            m_input.rightPress = {};
        }
    }
    // The flag lets OpenViewportMenu be called outside the drawing code, as the console does. It
    // is cleared at once so that the popup is opened a single time.
    if (m_viewport.openMenu) {
        gui.OpenPopup("##ViewportCtx");
        m_viewport.openMenu = false;
    }
    if (!gui.BeginPopup("##ViewportCtx", 1)) return;
    // The choice is only noted while the popup is drawn and is run after EndPopup, so the world
    // and the selection do not change halfway through the menu.
    std::string chosen;
    if (gui.BeginMenu("Place Entity")) {
        for (const MenuRow& row : kPlaceMenu) {
            if (gui.MenuItem(row.label)) chosen = row.label;
            if (row.separatorAfter) gui.Separator();
        }
        gui.EndMenu();
    }
    gui.Separator();
    if (gui.MenuItem("Frame Selection", "F", false, m_editing.selection.Primary().IsValid())) chosen = "Frame Selection";
    if (gui.MenuItem("Move Camera Here")) chosen = "Move Camera Here";
    gui.Separator();
    if (gui.MenuItem("Paste", "Ctrl+V")) chosen = "Paste";
    gui.Separator();
    if (gui.MenuItem("Select All", "Ctrl+A")) chosen = "Select All";
    gui.EndPopup();
    if (!chosen.empty()) (void)RunViewportMenuItem(world, chosen);
}

}  // namespace zorv::editor
