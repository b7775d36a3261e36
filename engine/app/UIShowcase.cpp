/*
 * Draws fixed sample widgets, chosen by scene name, through immediate-mode calls on the given Gui.
 * The widget values are locals that start from the same constants on each call, so no edited value
 * carries over to the next frame.
 */
#include "app/UIShowcase.h"

#include <array>

#include "ui/Gui.h"

namespace zorv::app {

namespace {

void DrawBasicWindow(ui::Gui& gui) {
    gui.Begin("Widgets", {12.0f, 12.0f, 300.0f, 336.0f});
    gui.Text("Immediate-mode UI");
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
    gui.TextWrapped("Wrapped text runs on to the next line at the edge.");
    // Only the rows depend on the result; EndChild is called either way.
    if (gui.BeginChild("##list", {0.0f, 44.0f}, true)) {
        for (int i = 0; i < 8; ++i) gui.Text(i % 2 == 0 ? "Child row (even)" : "Child row (odd)");
    }
    gui.EndChild();
    gui.End();
}

void DrawEditorsWindow(ui::Gui& gui) {
    // This window stays open while the menu strip begins and ends inside it: the first End closes
    // the strip, the last one this window.
    gui.Begin("Editors", {324.0f, 12.0f, 304.0f, 336.0f});
    // A menu bar's items take the height of the window they sit in: a strip of their own.
    gui.Begin("##menubar", {324.0f, 42.0f, 304.0f, 26.0f}, 1 | 2);
    gui.BeginMenuBar();
    (void)gui.BeginMenu("File");
    (void)gui.BeginMenu("Edit");
    (void)gui.BeginMenu("View");
    gui.EndMenuBar();
    gui.End();
    // Back in Editors, takes up height so that the widgets below start lower and leave room for
    // the strip.
    gui.Dummy({0.0f, 22.0f});
    float level = 6.5f, speed = 2.25f;
    std::array<float, 3> position{1.0f, -2.5f, 0.75f};
    (void)gui.SliderFloat("Level", &level, 0.0f, 10.0f);
    (void)gui.DragFloat("Speed", &speed, 0.1f);
    (void)gui.DragFloat3("Position", position.data(), 0.1f);
    // The rest of the array is zero-filled, so the text is terminated.
    std::array<char, 32> name{"Player"};
    (void)gui.InputText("Name", name.data(), static_cast<uint32_t>(name.size()));
    std::array<char, 32> search{};
    (void)gui.InputTextWithHint("##search", "Search...", search.data(), static_cast<uint32_t>(search.size()));
    int32_t quality = 1;
    // The 3 passed to Combo has to match the length of this list.
    const char* const items[] = {"Low", "Medium", "High"};
    (void)gui.Combo("Quality", &quality, items, 3);
    std::array<float, 4> tint{0.9f, 0.45f, 0.2f, 1.0f};
    (void)gui.ColorEdit4("Tint", tint.data());
    int32_t count = 12;
    (void)gui.InputInt("Count", &count, 1, 10);
    gui.End();
}

}  // namespace

bool DrawUIShowcase(ui::Gui& gui, std::string_view scene) {
    if (scene == "widgets") {
        DrawBasicWindow(gui);
        DrawEditorsWindow(gui);
        return true;
    }
    return false;
}

}  // namespace zorv::app
