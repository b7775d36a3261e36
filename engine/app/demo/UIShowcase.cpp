/*
 * Draws one of two fixed widget scenes, picked by name, into a UI frame that the caller has
 * already opened. Each scene is a pair of window functions placed side by side in absolute
 * coordinates. The values behind the widgets are locals or literals set afresh on every call, so
 * an edit made by the user does not carry over to the next call. All functions work on the same
 * Gui, so each must close the windows, bars and ids it opens.
 */
#include "app/demo/UIShowcase.h"

#include <array>
#include <iterator>

#include "ui/Gui.h"
#include "ui/Icons.h"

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
    // The label is plain text, not derived from the fraction: 0.65 and "65%" have to be changed
    // together.
    gui.ProgressBar(0.65f, {0.0f, 0.0f}, "65%");
    gui.TextWrapped("Wrapped text runs on to the next line at the edge.");
    // EndChild runs whatever BeginChild returns; only the rows depend on the result. The table,
    // tab items and popup further down differ: their End call sits inside the if.
    if (gui.BeginChild("##list", {0.0f, 44.0f}, true)) {
        for (int i = 0; i < 8; ++i) gui.Text(i % 2 == 0 ? "Child row (even)" : "Child row (odd)");
    }
    gui.EndChild();
    gui.End();
}

void DrawEditorsWindow(ui::Gui& gui) {
    // Starts 12 to the right of the Widgets window, whose right edge is 12 + 300 = 312. The menu
    // strip below has absolute coordinates too, with the same x and width and a y 30 under this
    // window's top, so both must be moved together.
    gui.Begin("Editors", {324.0f, 12.0f, 304.0f, 336.0f});
    // A menu bar's items take the height of the window they sit in: a strip of their own.
    gui.Begin("##menubar", {324.0f, 42.0f, 304.0f, 26.0f}, 1 | 2);
    gui.BeginMenuBar();
    (void)gui.BeginMenu("File");
    (void)gui.BeginMenu("Edit");
    (void)gui.BeginMenu("View");
    gui.EndMenuBar();
    gui.End();
    // The strip is a separate window and takes no room in this one, so the space it covers is
    // skipped by hand before the first slider.
    gui.Dummy({0.0f, 22.0f});
    float level = 6.5f, speed = 2.25f;
    std::array<float, 3> position{1.0f, -2.5f, 0.75f};
    (void)gui.SliderFloat("Level", &level, 0.0f, 10.0f);
    (void)gui.DragFloat("Speed", &speed, 0.1f);
    (void)gui.DragFloat3("Position", position.data(), 0.1f);
    // The whole buffer size is passed: "Player" and its terminator use 7 of the 32 bytes, and the
    // rest is zeroed.
    std::array<char, 32> name{"Player"};
    (void)gui.InputText("Name", name.data(), static_cast<uint32_t>(name.size()));
    std::array<char, 32> search{};
    (void)gui.InputTextWithHint("##search", "Search...", search.data(), static_cast<uint32_t>(search.size()));
    // Zero-based index into items, so 1 selects "Medium". The count of 3 passed to Combo must
    // match the array.
    int32_t quality = 1;
    const char* const items[] = {"Low", "Medium", "High"};
    (void)gui.Combo("Quality", &quality, items, 3);
    std::array<float, 4> tint{0.9f, 0.45f, 0.2f, 1.0f};
    (void)gui.ColorEdit4("Tint", tint.data());
    int32_t count = 12;
    (void)gui.InputInt("Count", &count, 1, 10);
    gui.End();
}

void DrawStructureWindow(ui::Gui& gui) {
    gui.Begin("Structure", {12.0f, 12.0f, 360.0f, 336.0f});
    gui.BeginTabBar("##tabs");
    if (gui.BeginTabItem("Table")) {
        // The column count must agree with the three TableColumn calls and with the three cells in
        // each row below.
        if (gui.BeginTable("##props", 3, 1 | 2 | 0x10, {0.0f, 120.0f})) {
            gui.TableColumn("Name", 1, 110.0f);
            gui.TableColumn("Value");
            gui.TableColumn("Kind");
            gui.TableHeaderRow();
            const char* rows[3][3] = {{"Mass", "12.5", "float"}, {"Visible", "true", "bool"}, {"Tag", "Enemy", "text"}};
            for (const auto& row : rows) {
                gui.TableNextRow();
                for (const char* cell : row) {
                    if (gui.TableNextCell()) gui.Text(cell);
                }
            }
            gui.EndTable();
        }
        gui.SeparatorText("Scene");
        // Acts on the next item only, so it has to stay directly before the World node, whose
        // children then show without a click.
        gui.SetNextItemOpen(true);
        if (gui.TreeNode("World")) {
            (void)gui.TreeNode("Camera", 2);
            (void)gui.TreeNode("Sun", 2 | 4);
            gui.TreePop();
        }
        (void)gui.CollapsingHeader("Rendering");
        gui.EndTabItem();
    }
    if (gui.BeginTabItem("Details")) gui.EndTabItem();
    bool open = true;
    if (gui.BeginTabItem("Log", &open)) gui.EndTabItem();
    gui.EndTabBar();
    gui.End();
}

void DrawChoicesWindow(ui::Gui& gui) {
    gui.Begin("Choices", {384.0f, 12.0f, 244.0f, 336.0f});
    (void)gui.RadioButton("Perspective", true);
    (void)gui.RadioButton("Orthographic", false);
    bool snap = true, grid = false;
    (void)gui.ToggleSwitch("Snap", &snap);
    (void)gui.ToggleSwitch("Grid", &grid);
    gui.BulletText("Bullet text");
    constexpr ui::IconId kTools[] = {ui::IconId::Play, ui::IconId::Pause, ui::IconId::Move, ui::IconId::Rotate,
                                     ui::IconId::Scale, ui::IconId::Magnet, ui::IconId::Save};
    for (size_t i = 0; i < std::size(kTools); ++i) {
        if (i > 0) gui.SameLine(0.0f, 2.0f);
        // The seven buttons share the label "##tool", so the pushed index is what keeps their ids
        // apart. The last IconButton argument is true only for i == 2, the Move icon.
        gui.PushId(static_cast<int>(i));
        (void)gui.IconButton("##tool", static_cast<uint8_t>(kTools[i]), 16.0f, i == 2);
        gui.PopId();
    }
    (void)gui.ColorButton("##swatch", {0.2f, 0.6f, 0.9f, 0.5f});
    const char* const items[] = {"Mesh", "Light", "Camera", "Decal"};
    int32_t current = 1;
    (void)gui.ListBox("##kinds", &current, items, 4, 3);
    gui.End();
    // A modal over both windows: opened in the first frame, drawn from the next.
    gui.OpenPopup("Confirm");
    if (gui.BeginPopupModal("Confirm", nullptr, 1)) {
        gui.Text("Apply the changes?");
        (void)gui.Button("OK");
        gui.EndPopup();
    }
}

}  // namespace

// Names are compared exactly, case included. In "structure" the choices window has to come second,
// because it ends by opening the modal that lies over both windows.
bool DrawUIShowcase(ui::Gui& gui, std::string_view scene) {
    if (scene == "widgets") {
        DrawBasicWindow(gui);
        DrawEditorsWindow(gui);
        return true;
    }
    if (scene == "structure") {
        DrawStructureWindow(gui);
        DrawChoicesWindow(gui);
        return true;
    }
    return false;
}

}  // namespace zorv::app
