// EditorApp: the workspace (menu bar, toolbar, dock windows, status bar),
// the viewport window with navigation, picking and the gizmo, and the toasts.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "editor/shell/app/EditorApp.h"
#include "editor/shell/viewport/SceneCursor.h"
#include "editor/shell/commands/EntityEditCommand.h"
#include "platform/InputCodes.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

using platform::KeyCode;
using ui::StyleColor;

namespace {
constexpr int kNoTitleNoBorder = 1 | 2;
constexpr int kTransparent = 1 | 2 | 4;
}  // namespace

void EditorApp::DrawWorkspace(core::World& world, ui::Gui& gui) {
    EnsureDockLayout();
    const float w = gui.displayWidth, h = gui.displayHeight;
    const float menu = gui.style.menuBarHeight, tools = gui.style.toolbarHeight, status = gui.style.statusBarHeight;
    m_menuBar.Draw(world, gui, w, menu);
    DrawToolbar(world, gui, w, tools);
    const ui::Rect area{0.0f, menu + tools, w, std::max(0.0f, h - menu - tools - status)};
    if (!m_viewport.fullscreen) {
        m_settings.dock.Update(gui, area);
        for (const std::string& name : m_registry.DockWindowNames()) DrawDockWindow(world, gui, name);
        m_settings.dock.DrawDragOverlay(gui);
    } else {
        DrawViewportWindow(world, gui, area);
        if (gui.input.keyPressed[static_cast<int>(KeyCode::Escape)]) m_viewport.fullscreen = false;
    }
    OpenRequestedFiles();
    ApplyMaterialDrop(world);
    m_statusBar.Draw(gui, w, h, status);
}

void EditorApp::TogglePanel(std::string_view panel, std::string_view anchor) {
    EnsureDockLayout();
    if (m_settings.dock.HasPanel(panel)) {
        m_settings.dock.RemovePanel(panel);
        return;
    }
    m_settings.dock.AddPanel(m_settings.dock.HasPanel(anchor) ? anchor : std::string_view(), panel);
    (void)m_settings.dock.ActivatePanel(panel);
}

void EditorApp::DrawDockWindow(core::World& world, ui::Gui& gui, std::string_view name) {
    const ui::DockPanelRect panel = m_settings.dock.GetPanelRect(name);
    if (!panel.found || !panel.active || panel.rect.w < 1.0f || panel.rect.h < 1.0f) return;
    if (name == "Viewport") return DrawViewportWindow(world, gui, panel.rect);
    // A long body scrolls with the wheel, as a floating window's region does.
    gui.Begin(name, panel.rect, kNoTitleNoBorder | ui::Gui::kWindowScrolls);
    if (EditorPanel* body = m_registry.FindPanel(name)) {
        body->Draw(m_context, gui, panel.rect);
    } else {
        // The window's own body comes with its tool; until then it shows its name.
        gui.TextDisabled(name);
    }
    gui.End();
}

void EditorApp::DrawViewportWindow(core::World& world, ui::Gui& gui, const ui::Rect& rect) {
    m_viewport.rect = {rect.x, rect.y, rect.w, rect.h};
    gui.Begin("Viewport", rect, kTransparent);
    RunViewport(world, gui);
    AcceptViewportDrops(world, gui);
    DrawViewportMenu(world, gui);
    // A possessed play session shows the game alone: its HUD sits where the editor's marks would.
    m_viewport.toolbarPieces.clear();
    m_viewport.axisGizmoBox = {};
    m_viewport.statsBox = {};
    if (!GameHasViewport()) {
        // The gizmo's place follows the strip and the realtime button; the stats lines keep clear of it.
        m_chrome.DrawToolbar(gui, rect);
        m_chrome.DrawRealtimeButton(gui, rect);
        m_chrome.DrawAxisGizmo(gui, rect);
        m_chrome.DrawStats(world, gui, rect);
    }
    if (m_viewport.gameView) {
        gui.End();
        return;
    }
    float y = rect.y + m_viewport.toolbarHeight + 6.0f;
    auto line = [&](const std::string& text) {
        gui.drawList.DrawText(text, {m_viewport.TextLeftClearOfAxisGizmo(y, gui.style.fontSize + 2.0f), y}, gui.style.fontSize,
                              gui.StyleColorOf(StyleColor::Text));
        y += gui.style.fontSize + 2.0f;
    };
    // The loop's figures, as the status bar and the Profiler show them, and the renderer's.
    for (const ViewportStatsOverlay::Line& stat :
         m_viewport.stats.Lines(m_frame.rate.displayFps, m_frame.rate.displayMs, world.GetEntityCount(), world.GetArchetypeCount())) {
        gui.drawList.DrawText(stat.text, {m_viewport.TextLeftClearOfAxisGizmo(y, gui.style.fontSize + 2.0f), y}, gui.style.fontSize,
                              stat.colour);
        y += gui.style.fontSize + 2.0f;
    }
    if (m_play.session.playing) line(m_play.session.paused ? "Paused" : "Playing");
    for (const std::unique_ptr<EditorPanel>& panel : m_registry.Panels()) panel->DrawViewportOverlay(m_context, gui, rect.x, rect.y);
    gui.End();
}

void EditorApp::RunViewport(core::World& world, ui::Gui& gui) {
    const ui::GuiInput& in = gui.input;
    const bool uiBusy = gui.activeId != 0;
    const bool looking = m_view.navigation.Mode() == ViewportDragMode::FlyLook;
    m_view.navigation.Update(in, m_viewport.rect, uiBusy, m_settings.prefs.cameraSpeed, m_frame.delta, m_view.camera);
    // Only on a change: a game in play may hold the pointer for its own mouse look.
    if (looking != (m_view.navigation.Mode() == ViewportDragMode::FlyLook) && m_host.captureMouse) m_host.captureMouse(!looking);
    // The scene is drawn into the viewport window's rectangle at its aspect.
    const ViewportRect& display = m_viewport.rect;
    // While the scene's own camera is shown (a game view, a possessed play session) the tools that aim
    // through the editor camera are off: their marks and rays would not match the picture.
    const bool editorCameraShown = !m_viewport.gameView && !GameHasViewport();
    GizmoFrameInput gizmo;
    gizmo.viewProjection = SceneViewProjection(m_view.camera, display);
    gizmo.cameraPosition = m_view.camera.position;
    gizmo.viewport = display;
    gizmo.area = m_viewport.rect;
    gizmo.mouseX = in.mouseX;
    gizmo.mouseY = in.mouseY;
    if (editorCameraShown) QueueMaterialDrop(in, display);
    // Alt+left orbits the camera; the gizmo only sees a plain left button.
    // The toolbar's buttons lie over the scene; a press on them is theirs.
    const bool onChrome = m_chrome.OverChrome(in.mouseX, in.mouseY);
    gizmo.mouseDown = in.mouseDown[0] && !in.alt && m_view.navigation.Mode() == ViewportDragMode::None && editorCameraShown &&
                      (m_view.gizmo.Dragging() || !onChrome);
    gizmo.escapeDown = in.keyDown[static_cast<int>(KeyCode::Escape)] != 0;
    const bool wasDragging = m_view.gizmo.Dragging();
    if (editorCameraShown) m_view.gizmo.Update(world, Edits(), m_editing.selection, m_view.gizmoSettings, gizmo);
    // A click on the scene (not on a handle, not over a widget, not starting a camera move) picks.
    const bool overViewport = m_viewport.rect.Contains(in.mouseX, in.mouseY) && !gui.IsMouseOverPopup(in.mouseX, in.mouseY);
    // In landscape and foliage mode a drag over the scene brushes (the Landscape and Foliage windows) instead.
    const bool brushing = m_domains.toolModes.Brushing();
    // A possessed game's picture is its own camera's: the editor camera's rays would miss what is drawn.
    if (in.mousePressed[0] && !in.alt && overViewport && !onChrome && editorCameraShown && !wasDragging &&
        !m_view.gizmo.Dragging() && gui.activeId == 0 && !brushing) {
        const Ray ray = SceneCursorRay(m_view.camera, display, {in.mouseX, in.mouseY});
        ViewportNavigation::ApplyClick(world, m_editing.layers, m_editing.selection, m_view.camera, ray, in.shift != 0, in.ctrl != 0,
                                       MeshBounds());
        m_input.box = {true, false, {in.mouseX, in.mouseY}, in.shift != 0, in.ctrl != 0};
    }
    if (m_input.box.armed) {
        const glm::vec2 mouse(in.mouseX, in.mouseY);
        if (m_view.gizmo.Dragging()) {
            m_input.box = {};
        } else if (in.mouseDown[0]) {
            if (glm::length(mouse - m_input.box.start) > 4.0f) m_input.box.dragging = true;
            if (m_input.box.dragging) {
                const glm::vec2 low = glm::min(mouse, m_input.box.start), high = glm::max(mouse, m_input.box.start);
                ui::Color edge = gui.StyleColorOf(StyleColor::Accent);
                ui::Color fill = edge;
                fill.a = 0.15f;
                gui.drawList.FillRect({low.x, low.y, high.x - low.x, high.y - low.y}, fill);
                gui.drawList.DrawLine({low.x, low.y}, {high.x, low.y}, edge, 1.0f);
                gui.drawList.DrawLine({high.x, low.y}, {high.x, high.y}, edge, 1.0f);
                gui.drawList.DrawLine({high.x, high.y}, {low.x, high.y}, edge, 1.0f);
                gui.drawList.DrawLine({low.x, high.y}, {low.x, low.y}, edge, 1.0f);
            }
        } else {
            if (m_input.box.dragging) {
                (void)ViewportNavigation::ApplyBox(world, m_editing.layers, m_editing.selection, gizmo.viewProjection, display, m_input.box.start, mouse,
                                                   m_input.box.shift, m_input.box.ctrl);
            }
            m_input.box = {};
        }
    }
    if (editorCameraShown) DrawGizmo(gui, world, gizmo);
}

void EditorApp::DrawGizmo(ui::Gui& gui, core::World& world, const GizmoFrameInput& frame) {
    if (!m_view.gizmo.IsActive(world, m_editing.selection, m_view.gizmoSettings)) return;
    const EntityID primary = PrimarySelectedEntity(world, m_editing.selection);
    if (!primary.IsValid()) return;
    const Transform& t = world.GetComponent<Transform>(primary);
    glm::vec2 centre;
    if (!ProjectToScreen(m_view.gizmo.Pivot(), frame.viewProjection, frame.viewport, centre)) return;
    for (uint8_t axis = 1; axis <= 3; ++axis) {
        const glm::vec4 rgba = GizmoAxisColor(axis, m_view.gizmo.HoveredHandle(), m_view.gizmo.ActiveHandle());
        const ui::Color colour{rgba.r, rgba.g, rgba.b, rgba.a};
        const glm::vec3 direction = GizmoAxisDirection(axis, t, m_view.gizmoSettings.worldSpace);
        if (m_view.gizmoSettings.mode == 1) {
            glm::vec3 u, v;
            PerpendicularBasis(direction, u, v);
            glm::vec2 previous{0.0f};
            bool previousVisible = false;
            for (int k = 0; k <= 32; ++k) {
                const float a = static_cast<float>(k) / 32.0f * 6.2831853f;
                glm::vec2 p;
                const bool visible = ProjectToScreen(m_view.gizmo.Pivot() + (u * std::cos(a) + v * std::sin(a)) * m_view.gizmo.Scale(),
                                                     frame.viewProjection, frame.viewport, p);
                if (visible && previousVisible) gui.drawList.DrawLine({previous.x, previous.y}, {p.x, p.y}, colour, 2.0f);
                previous = p;
                previousVisible = visible;
            }
            continue;
        }
        glm::vec2 end;
        if (!ProjectToScreen(m_view.gizmo.Pivot() + direction * m_view.gizmo.Scale(), frame.viewProjection, frame.viewport, end)) continue;
        gui.drawList.DrawLine({centre.x, centre.y}, {end.x, end.y}, colour, 3.0f);
        gui.drawList.FillRect({end.x - 4.0f, end.y - 4.0f, 8.0f, 8.0f}, colour);
    }
    // The pivot's cross, flat across the view, over the axes' meeting point.
    std::vector<DebugLine> cross;
    AppendCrossMarker(m_view.gizmo.Pivot(), m_view.gizmo.Pivot() - frame.cameraPosition, m_view.gizmo.Scale(),
                      {1.0f, 1.0f, 1.0f, 1.0f}, cross);
    for (const DebugLine& line : cross) {
        glm::vec2 a, b;
        if (ProjectToScreen(line.from, frame.viewProjection, frame.viewport, a) &&
            ProjectToScreen(line.to, frame.viewProjection, frame.viewport, b))
            gui.drawList.DrawLine({a.x, a.y}, {b.x, b.y}, {line.color.r, line.color.g, line.color.b, line.color.a}, 2.0f);
    }
}

void EditorApp::DrawUnsavedChangesPrompt(ui::Gui& gui) {
    if (m_documents.TakePromptRequest()) {
        const char* reason = "continuing";
        switch (m_documents.Pending()) {
            case PendingSceneAction::NewScene: reason = "creating a new scene"; break;
            case PendingSceneAction::OpenScene: reason = "opening another scene"; break;
            case PendingSceneAction::OpenProject: reason = "opening another project"; break;
            case PendingSceneAction::CloseEditor: reason = "closing the editor"; break;
            case PendingSceneAction::None: break;
        }
        m_confirm.Open("Unsaved Changes", std::string("The scene has unsaved changes. Save them before ") + reason + "?",
                       "Save", "Don't Save", "Cancel", &m_documents);
    }
    m_confirm.Draw(gui);
    if (!m_documents.IsPromptOpen() || m_documents.PromptAnswer() != UnsavedChangesAnswer::None) return;
    // Another question took the dialog's place: the scene's counts as cancelled.
    if (m_confirm.Asker() != &m_documents) {
        m_documents.SetPromptAnswer(UnsavedChangesAnswer::Cancel);
        return;
    }
    if (m_confirm.Answer() == 0) return;
    m_documents.SetPromptAnswer(static_cast<UnsavedChangesAnswer>(m_confirm.Answer()));
    m_confirm.ClearAnswer();
}

}  // namespace zorv::editor
