#include "app/UIShowcase.h"

#include "ui/Gui.h"

namespace zorv::app {

namespace {

void DrawWidgetsWindow(ui::Gui& gui) {
    gui.Begin("Widgets", {24.0f, 16.0f, 420.0f, 328.0f});
    gui.Text("Immediate-mode UI over the scene");
    gui.TextColored({0.95f, 0.75f, 0.25f, 1.0f}, "Coloured text");
    gui.TextDisabled("Disabled text");
    gui.Separator();
    (void)gui.Button("Button");
    gui.SameLine();
    (void)gui.SizedButton("Wide button", {150.0f, 0.0f});
    bool on = true, off = false;
    (void)gui.Checkbox("Checked", &on);
    gui.SameLine();
    (void)gui.Checkbox("Unchecked", &off);
    (void)gui.Selectable("Selected row", true);
    (void)gui.Selectable("Plain row", false);
    gui.ProgressBar(0.65f, {0.0f, 0.0f}, "65%");
    gui.TextWrapped("Wrapped text runs on to the next line when it meets the edge of the window.");
    if (gui.BeginChild("##list", {0.0f, 44.0f}, true)) {
        for (int i = 0; i < 8; ++i) gui.Text(i % 2 == 0 ? "Child row (even)" : "Child row (odd)");
    }
    gui.EndChild();
    gui.End();
}

}  // namespace

bool DrawUIShowcase(ui::Gui& gui, std::string_view scene) {
    if (scene == "widgets") {
        DrawWidgetsWindow(gui);
        return true;
    }
    return false;
}

}  // namespace zorv::app
