/*
 * Builds the strip's buttons anew from the editor's current state and runs their actions.
 * Buttons() turns undo counts, gizmo settings, piloting and the play session into a list of
 * descriptions, each with its own action. Draw() lays that list out, records what it drew in
 * m_items and runs the clicked action once the window has ended. Press() builds the same list but
 * draws nothing, so a press by name meets the same conditions and runs the same action as a click.
 * The actions hold references to the app and the world, so a list is used up within the call that
 * built it.
 */
#include "editor/shell/app/EditorToolbar.h"

#include <cmath>
#include <functional>
#include <utility>

#include "core/BuildInfo.h"
#include "editor/shell/app/BareWindow.h"
#include "editor/shell/app/EditorApp.h"
#include "ui/Gui.h"
#include "ui/GuiStyle.h"
#include "ui/Icons.h"

namespace zorv::editor {

using ui::IconId;
using ui::StyleColor;

namespace {
constexpr float kIconSize = 16.0f;
// Shared by the button ids below: Press() strips it from a caller's id and skips that many
// characters of a button's own id, so an id without this prefix would not be matched correctly.
constexpr std::string_view kPrefix = "##tb_";
constexpr ui::Color kStopRed{1.0f, 0.3f, 0.3f, 1.0f};

enum class IconTint : uint8_t { None, Play, Stop };

uint8_t Icon(IconId id) { return static_cast<uint8_t>(id); }

// Plain hit test for buttons the Gui reports no hover on. The right and bottom edges are excluded:
// a rect at x 10 with width 20 takes 10 up to, but not including, 30. A popup lying over the point
// hides the button.
bool MouseOver(const ui::Gui& gui, const ui::Rect& r) {
    const float x = gui.input.mouseX, y = gui.input.mouseY;
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h && !gui.IsMouseOverPopup(x, y);
}
}  // namespace

// One button as it stands at this moment. Buttons() fills it by position, so a field added or
// moved here shifts the values of every push_back there. The id and tooltip are views and must
// refer to text that outlives the list, as the string literals do.
struct EditorToolbar::Button {
    std::string_view id;
    uint8_t icon = 0;
    bool toggled = false;
    bool enabled = true;
    std::string_view tooltip;  // empty: none
    bool groupBreakBefore = false;
    IconTint tint = IconTint::None;
    bool platformTextAfter = false;
    std::function<void()> action;
};

// The order of the push_back calls is the order on screen. Actions capture the state that chose
// their icon and tooltip (piloting, paused) by value, so a click does what the drawn button
// offered.
std::vector<EditorToolbar::Button> EditorToolbar::Buttons(core::World& world) const {
    EditorApp& app = m_app;
    GizmoSettings& gizmo = app.Gizmo();
    const bool undoable = app.Edits().UndoCount() > 0, redoable = app.Edits().RedoCount() > 0;
    std::vector<Button> b;
    b.push_back({"##tb_save", Icon(IconId::Save), false, true, "Save Scene (Ctrl+S)", false, {}, false,
                 [&app, &world] { (void)app.Documents().SaveScene(world); }});
    b.push_back({"##tb_undo", Icon(IconId::Undo), false, undoable, undoable ? "Undo (Ctrl+Z)" : "", false, {}, false,
                 [&app] { app.Undo(); }});
    b.push_back({"##tb_redo", Icon(IconId::Redo), false, redoable, "Redo (Ctrl+Y)", false, {}, false, [&app] { app.Redo(); }});
    static constexpr std::string_view kModeIds[3] = {"##tb_move", "##tb_rotate", "##tb_scale"};
    static constexpr std::string_view kModeTips[3] = {"Translate (W)", "Rotate (E)", "Scale (R)"};
    static constexpr IconId kModeIcons[3] = {IconId::Move, IconId::Rotate, IconId::Scale};
    // The loop index is itself the gizmo's mode value: 0 moves, 1 rotates, 2 scales. The three
    // tables above must keep that order. Mode 0 also opens the group, which puts a separator
    // before it.
    for (uint8_t mode = 0; mode < 3; ++mode) {
        // A tool button sets its mode; it never toggles it off.
        b.push_back({kModeIds[mode], Icon(kModeIcons[mode]), gizmo.mode == mode, true, kModeTips[mode], mode == 0, {}, false,
                     [&gizmo, mode] { gizmo.mode = mode; }});
    }
    b.push_back({"##tb_space", Icon(gizmo.worldSpace ? IconId::Globe : IconId::Cube), false, true,
                 gizmo.worldSpace ? "World Space (click for Local)" : "Local Space (click for World)", false, {}, false,
                 [&gizmo] { gizmo.worldSpace = !gizmo.worldSpace; }});
    b.push_back({"##tb_snap", Icon(IconId::Magnet), gizmo.snapEnabled, true, "Toggle Grid Snap", false, {}, false,
                 [&gizmo] { gizmo.snapEnabled = !gizmo.snapEnabled; }});
    const bool piloting = app.IsPiloting();
    b.push_back({"##tb_pilot", Icon(piloting ? IconId::Eject : IconId::Crosshair), piloting, true,
                 piloting ? "Eject (Esc) \u2014 restore pre-pilot camera"
                          : "Pilot selected entity \u2014 viewport camera follows its Transform",
                 true, {}, false, [&app, piloting] {
                     if (piloting) app.EjectPilot();
                     else (void)app.PilotSelection();
                 }});
    const bool session = app.Play().IsPlaying();
    // Stop and Step are also shown without a session of the editor's own, as long as the
    // multiplayer side is not empty; otherwise Play would take their place and nothing here could
    // stop what still runs.
    if (session || !app.Multiplayer().Empty()) {
        // The group's separator belongs to whichever button comes first: Pause during a session,
        // or Stop when only multiplayer is running.
        bool first = true;
        if (session) {
            const bool paused = app.Play().IsPaused();
            b.push_back({"##tb_pause", Icon(IconId::Pause), paused, true, paused ? "Resume (F6)" : "Pause (F6)", true, {}, false,
                         [&app, paused] {
                             if (paused) app.Play().session.Resume();
                             else app.Play().session.Pause();
                         }});
            first = false;
        }
        b.push_back({"##tb_stop", Icon(IconId::Stop), false, true, "Stop (Shift+F5)", first, IconTint::Stop, false,
                     [&app, &world] { app.StopPlayInEditor(world); }});
        b.push_back({"##tb_step", Icon(IconId::StepForward), false, app.Play().IsPaused(), "Step Frame", false, {}, false,
                     [&app] { app.Play().session.StepFrame(); }});
    } else {
        const bool multiplayer = app.MultiplayerSettings().mode != 0;
        b.push_back({"##tb_play", Icon(IconId::Play), false, true,
                     multiplayer ? "Play multiplayer (F5; Play > Play Settings)" : "Play in Editor (F5)", true,
                     IconTint::Play, false, [&app, &world] { app.StartPlayInEditor(world); }});
    }
    // The last flag makes Draw() write the platform's name right after this button.
    b.push_back({"##tb_build", Icon(IconId::Hammer), false, true, "Build All (navigation + reflection captures)", true, {}, true,
                 [&app, &world] { app.BuildAll(world); }});
    b.push_back({"##tb_search", Icon(IconId::Search), false, true, "Command Palette (Ctrl+Shift+P)", true, {}, false,
                 [&app] { app.OpenCommandPalette(); }});
    return b;
}

// Lists names from both play states, so "play" and "stop" both appear though they are never shown
// together; Press() returns false for the one not shown. A button added to Buttons() needs its
// name here too.
std::vector<std::string_view> EditorToolbar::ButtonNames() {
    return {"save", "undo", "redo", "move", "rotate", "scale", "space", "snap", "pilot", "pause", "stop", "step", "play", "build",
            "search"};
}

// Both spellings end up alike: "##tb_undo" loses its prefix and "undo" is taken as it is, then
// either is compared with "undo" from the button's id. The action runs at once, inside this call.
bool EditorToolbar::Press(core::World& world, std::string_view id) {
    if (id.starts_with(kPrefix)) id.remove_prefix(kPrefix.size());
    for (Button& button : Buttons(world)) {
        if (button.id.substr(kPrefix.size()) != id) continue;
        if (!button.enabled) return false;
        button.action();
        return true;
    }
    return false;
}

void EditorToolbar::Draw(core::World& world, ui::Gui& gui, float width, float height) {
    m_items.clear();
    // Sizes follow the UI scale so that the strip lays out alike at every scale.
    const float iconSize = std::round(kIconSize * gui.dpiScale * gui.uiScale);
    gui.PushStyleColor(static_cast<uint32_t>(StyleColor::WindowBg), gui.StyleColorOf(StyleColor::ToolbarBg));
    gui.Begin("##Toolbar", {0.0f, gui.style.menuBarHeight, width, height}, kBareWindow);
    gui.PopStyleColor();
    std::vector<Button> buttons = Buttons(world);
    // The click acts after the strip is drawn, so every button shows the state it was drawn with.
    std::function<void()> clicked;
    std::string_view tooltip;
    bool first = true;
    for (Button& button : buttons) {
        // The Gui moves to a new line after each item, so every item but the first asks to stay on
        // the row; a separator needs it on both sides.
        if (!first) gui.SameLine();
        if (!first && button.groupBreakBefore) {
            gui.Separator();
            m_items.push_back({"|", gui.lastItemRect});
            gui.SameLine();
        }
        first = false;
        if (!button.enabled) gui.BeginDisabled();
        int pushed = 0;
        // The number of pushed colours is kept so that the same number is popped after the button;
        // a mismatch would tint the items that follow.
        if (button.tint != IconTint::None) {
            // Both icon colours of the button, plain and hovered.
            const ui::Color colour = button.tint == IconTint::Play ? gui.StyleColorOf(StyleColor::Spare36) : kStopRed;
            gui.PushStyleColor(static_cast<uint32_t>(StyleColor::Text), colour);
            gui.PushStyleColor(static_cast<uint32_t>(StyleColor::TextDim), colour);
            pushed = 2;
        }
        if (gui.IconButton(button.id, button.icon, iconSize, button.toggled) && button.enabled) clicked = button.action;
        if (pushed) gui.PopStyleColor(pushed);
        // Taken before the platform text is drawn, which replaces lastItemRect with its own.
        const ui::Rect rect = gui.lastItemRect;
        // A disabled button takes no hover, but the redo button still explains itself.
        if (!button.tooltip.empty() && (gui.IsItemHovered() || (!button.enabled && MouseOver(gui, rect)))) tooltip = button.tooltip;
        if (!button.enabled) gui.EndDisabled();
        // Disabled buttons are recorded as well, with their state, so Items() shows the whole
        // strip and not just what can be clicked.
        m_items.push_back({std::string(button.id), rect, button.enabled, button.toggled});
        if (button.platformTextAfter) {
            gui.SameLine();
            gui.TextDisabled(core::BuildInfo::GetPlatform());
            m_items.push_back({"platform", gui.lastItemRect});
        }
    }
    if (!tooltip.empty()) gui.SetTooltip(tooltip);
    gui.End();
    if (clicked) clicked();
}

void EditorApp::DrawToolbar(core::World& world, ui::Gui& gui, float width, float height) { m_toolbar.Draw(world, gui, width, height); }

}  // namespace zorv::editor
