// The Widget Reflector window: what it reports for the item under the mouse,
// and pick mode, which pins an item only on a press after the one that ticked it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/shell/windows/WidgetReflectorPanel.h"
#include "tests/ui/GuiTestFixture.h"

namespace zorv::editor {
namespace {

class WidgetReflectorFrames : public ui::test::GuiFrames {
protected:
    WidgetReflectorPanel panel;

    // A button, a slider and a plain text line (no item), then the window.
    void Step() {
        // lastItemRect belongs to the latest item, so each rectangle is copied before the next
        // widget replaces it. The window is drawn last and can look at the items of the same
        // frame.
        Frame([&] {
            (void)gui.SizedButton("Go", {80, 0});
            goRect = gui.lastItemRect;
            (void)gui.SliderFloat("Speed", &speed, 0.0f, 10.0f);
            sliderRect = gui.lastItemRect;
            gui.Text("plain");
            panel.Draw(gui);
        });
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const ui::TextCmd* t : Texts()) lines.push_back(t->text);
        return lines;
    }
    bool Shows(const std::string& line) const {
        for (const std::string& l : Lines())
            if (l == line) return true;
        return false;
    }
    // ASSERT macros need a void function, so a missing text is reported with ADD_FAILURE and the
    // test goes on with the origin.
    ui::Vec2 TextAt(const std::string& text) const {
        for (const ui::TextCmd* t : Texts())
            if (t->text == text) return t->position;
        ADD_FAILURE() << "no text " << text;
        return {};
    }
    // Pads to eight upper-case digits: 0x1A2B gives "0x00001A2B", ten characters and the
    // terminator in a buffer of 16.
    static std::string Hex(uint32_t id) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "0x%08X", id);
        return buffer;
    }
    static ui::Vec2 Centre(const ui::Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    float speed = 2.0f;
    ui::Rect goRect, sliderRect;
};

TEST_F(WidgetReflectorFrames, ReportsTheKindLabelIdAndStateOfTheInspectedItem) {
    Step();
    const ui::Vec2 go = Centre(goRect);
    const ui::Vec2 slider = Centre(sliderRect);
    const ui::Vec2 plain = TextAt("plain");
    struct Case {
        const char* what;
        ui::Vec2 at;
        bool held;
        std::vector<std::string> lines;
    };
    // Lines are compared whole, so the blank after "hovered" counts: it is written with the word,
    // and "active" follows it when the item is held.
    const std::vector<Case> cases = {
        {"button", go, false,
         {"  Type:   Button", "  Label:  Go", "  ID:     " + Hex(gui.GetId("Go")), "  State:  hovered "}},
        {"held button", go, true, {"  Type:   Button", "  State:  hovered active"}},
        {"slider", slider, false, {"  Type:   Slider"}},
        {"nothing", {plain.x + 2, plain.y + 4}, false, {"  (none)"}},
    };
    for (const Case& c : cases) {
        MoveMouse(c.at.x, c.at.y);
        if (c.held) Press();
        Step();
        Step();
        for (const std::string& line : c.lines) EXPECT_TRUE(Shows(line)) << c.what << ": " << line;
        // Without the release the button would stay active into the next case, where the slider
        // has to be the item reported.
        if (c.held) {
            Release();
            Step();
        }
    }
    EXPECT_TRUE(Shows("  Btns: L0 R0 M0"));
}

TEST_F(WidgetReflectorFrames, PickModePinsOnTheNextSeparatePressOverAnItem) {
    Step();
    const ui::Vec2 box = TextAt("Pick Mode (next click pins target)");
    const ui::Vec2 go = Centre(goRect);
    const ui::Vec2 plain = TextAt("plain");
    // The tick box lies to the left of its caption, so the click goes 12 pixels before the text.
    MoveMouse(box.x - 12, box.y + 6);
    Press();
    Step();
    Release();
    Step();
    ASSERT_TRUE(panel.PickMode()) << "the click ticked the box";
    EXPECT_EQ(panel.PinnedId(), 0u) << "the ticking click pins nothing";

    // A press over empty space keeps pick mode and pins nothing.
    MoveMouse(plain.x + 2, plain.y + 4);
    Press();
    Step();
    Release();
    Step();
    EXPECT_TRUE(panel.PickMode());
    EXPECT_EQ(panel.PinnedId(), 0u);

    MoveMouse(go.x, go.y);
    Press();
    // One frame after the press is enough: the pin is set by the press, not by the release, and
    // setting it ends pick mode.
    Step();
    EXPECT_FALSE(panel.PickMode());
    ASSERT_EQ(panel.PinnedId(), gui.GetId("Go"));
    // The button is still held, hence "(active)" in the pinned line and L1 in the mouse line.
    Step();
    EXPECT_TRUE(Shows("Pinned: Button \"Go\"  " + Hex(gui.GetId("Go")) + "  (active)"));
    // What the console reads is what was drawn.
    ASSERT_FALSE(panel.Shown().empty());
    EXPECT_EQ(panel.Shown().front(), "Pinned: Button \"Go\"  " + Hex(gui.GetId("Go")) + "  (active)");
    EXPECT_EQ(panel.Shown().back(), "  Btns: L1 R0 M0");
    Release();
    MoveMouse(plain.x + 2, plain.y + 4);
    Step();
    Step();
    // The mouse is over plain text by now, yet the pin keeps its item. Since the whole line must
    // match, this also shows that "(active)" is gone.
    EXPECT_TRUE(Shows("Pinned: Button \"Go\"  " + Hex(gui.GetId("Go"))));
}

}  // namespace
}  // namespace zorv::editor
