/*
 * Shows and sets the tool mode held by the EditorToolModes object that the context gives out. The
 * buttons in Draw and the editor.mode command only store a mode there; Update compares it with the
 * mode seen last and brings up the Landscape or Foliage window, so a change by another route is
 * noticed too. Start has to run before the panel's accessors report the stored values, as they
 * answer 0 until m_modes is set.
 */
#include "editor/shell/windows/ModesPanel.h"

#include <cstdio>
#include <string>

#include "editor/shell/registry/EditorContext.h"
#include "ui/Gui.h"

namespace zorv::editor {

using ui::StyleColor;

namespace {
constexpr ui::Color kCurrent{0.29f, 0.56f, 1.0f, 1.0f};

// A button drawn in the highlight colour when it shows the current choice.
bool ChoiceButton(ui::Gui& gui, const char* label, bool current, ui::Vec2 size) {
    // The push and the pop test the same flag, so the style stack is balanced whether or not the
    // button is highlighted.
    if (current) gui.PushStyleColor(static_cast<uint32_t>(StyleColor::Button), kCurrent);
    const bool clicked = gui.SizedButton(label, size);
    if (current) gui.PopStyleColor();
    return clicked;
}
}  // namespace

// The buttons and the console command offer modes 0 to 3; 4 and 5 have names here but neither
// route sets them.
const char* EditorModeName(uint8_t mode) {
    static constexpr const char* kNames[6] = {"Select", "Modeling", "Landscape", "Foliage", "Mesh Paint", "Brush"};
    return mode < 6 ? kNames[mode] : "?";
}

// Keeps only the address, so the context's tool modes must outlive this panel's use of it.
void ModesPanel::Start(EditorContext& context) { m_modes = &context.ToolModes(); }

void ModesPanel::Update(EditorContext& context) {
    const EditorToolModes& modes = context.ToolModes();
    // Acts once per change instead of every frame, so a tool window the user closes is not
    // reopened while the mode stays the same. The stored mode starts at 0, so a first update in
    // mode 0 does nothing.
    if (modes.Mode() == m_lastToolMode) return;
    m_lastToolMode = modes.Mode();
    if (modes.Is(EditorToolMode::Landscape)) (void)context.ShowPanel("Landscape", "Details");
    if (modes.Is(EditorToolMode::Foliage)) (void)context.ShowPanel("Foliage", "Details");
}

std::vector<EditorConsoleCommand> ModesPanel::ConsoleCommands() {
    return {{"editor.mode", "Switch the editor mode: editor.mode <select|modeling|landscape|foliage>.",
             [](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 static constexpr const char* kModes[4] = {"select", "modeling", "landscape", "foliage"};
                 if (args.empty()) return "usage: editor.mode <select|modeling|landscape|foliage>";
                 // The index into kModes is the mode number itself, so its order must match
                 // EditorModeName: "foliage" at index 3 sets mode 3.
                 for (uint8_t mode = 0; mode < 4; ++mode) {
                     if (args[0] != kModes[mode]) continue;
                     context.ToolModes().SetMode(mode);
                     return "mode " + args[0];
                 }
                 return "unknown mode " + args[0];
             }}};
}

void ModesPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    EditorToolModes& modes = context.ToolModes();
    gui.Text("Editor Mode");
    gui.Separator();
    static constexpr const char* kTooltips[4] = {"Standard selection / transform",
                                                 "Edit a mesh asset's verts / edges / faces (Phase 9)",
                                                 "Sculpt the editor landscape (Raise/Lower/Flatten/Smooth via LMB drag)",
                                                 "Paint foliage instances in the viewport (LMB paint / Shift+LMB erase)"};
    for (uint8_t mode = 0; mode < 4; ++mode) {
        const char* label = EditorModeName(mode);
        // The button is as wide as its text plus padding on both sides: a label 60 wide with a
        // padding of 8 gives 76.
        const float width = gui.CalcTextSize(label).x + gui.style.windowPaddingX * 2.0f;
        if (ChoiceButton(gui, label, modes.Mode() == mode, {width, 26.0f})) modes.SetMode(mode);
        if (gui.IsItemHovered()) gui.SetTooltip(kTooltips[mode]);
    }
    gui.Separator();
    char active[96];
    std::snprintf(active, sizeof(active), "Active: %s", EditorModeName(modes.Mode()));
    gui.TextDisabled(active);
    if (modes.Is(EditorToolMode::Modeling)) {
        gui.Spacing();
        gui.Separator();
        gui.Text("Selection");
        static constexpr const char* kKinds[3] = {"Vert", "Edge", "Face"};
        for (uint8_t kind = 0; kind < 3; ++kind) {
            if (kind) gui.SameLine();
            if (ChoiceButton(gui, kKinds[kind], modes.MeshElementKind() == kind, {64.0f, 22.0f})) modes.SetMeshElementKind(kind);
        }
        gui.Spacing();
        gui.Separator();
        gui.Text("Tools");
        static constexpr const char* kOperations[4] = {"Extrude", "Subdivide", "Smooth", "Flip Normals"};
        for (uint8_t op = 0; op < 4; ++op) {
            // Operation numbers start at 1 because 0 means none is pending: Extrude sends 1 and
            // Flip Normals sends 4.
            if (gui.SizedButton(kOperations[op], {110.0f, 22.0f})) modes.RequestMeshOperation(static_cast<uint8_t>(op + 1));
        }
        gui.TextDisabled("Open a mesh asset (Window > Visual Editors > Mesh Modeling)");
        gui.TextDisabled("for the full canvas + statistics pane.");
    }
    gui.Spacing();
    gui.Separator();
    gui.TextDisabled("Not yet implemented:");
    gui.TextDisabled("  - Mesh Paint (vertex colors)");
    gui.TextDisabled("  - Brush (CSG editing)");
}

}  // namespace zorv::editor
