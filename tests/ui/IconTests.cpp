// The icon painter's geometry and the built-in icons as draw commands and buttons.

#include <algorithm>
#include <cmath>

#include "ui/IconPainter.h"
#include "ui/Icons.h"

#include "tests/ui/GuiTestFixture.h"

namespace zorv::ui::test {
namespace {

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Checks the painter's raw vertices before any drawing is involved. The vertices pile up over
// calls, so they are cleared between steps; otherwise the counts and extremes would include
// earlier strokes.
TEST(IconPainter, StrokesArcsMirrorAndFlush) {
    IconPainter p(0, 0, 16);  // one pixel per grid unit, half width 0.75
    p.Stroke({{0, 0}, {10, 0}}, false);
    EXPECT_EQ(p.vertices.size(), 6u) << "two triangles";
    p.vertices.clear();
    p.Stroke({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // Closing adds the segment from the last point back to the first: four segments of two
    // triangles, with three vertices each, make 24.
    EXPECT_EQ(p.vertices.size(), 24u) << "a closed square: eight triangles";
    // The right-angle corner at (10, 0) is offset by h / cos 45 degrees.
    bool mitre = false;
    for (const Vec2& v : p.vertices) mitre = mitre || std::abs(Distance(v, {10, 0}) - 0.75f * std::sqrt(2.0f)) < 1e-4f;
    EXPECT_TRUE(mitre);
    p.vertices.clear();
    // A fold back on itself sharper than about 151 degrees is capped at four half widths.
    p.Stroke({{0, 0}, {10, 0}, {0, 0.5f}}, false);
    // The filter keeps the vertices around the fold and leaves out those at the stroke's two ends,
    // about 10 units away. Uncapped, the corner would stand 0.75 / cos 88.6 degrees, about 30
    // units, from the fold.
    float farthest = 0.0f;
    for (const Vec2& v : p.vertices)
        if (Distance(v, {10, 0}) < 5.0f) farthest = std::max(farthest, Distance(v, {10, 0}));
    EXPECT_NEAR(farthest, 4.0f * 0.75f, 1e-3f);
    p.vertices.clear();
    // Coincident points: no division by zero, nothing non-finite.
    p.Stroke({{5, 5}, {5, 5}, {5, 5}}, false);
    for (const Vec2& v : p.vertices) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    p.vertices.clear();

    std::vector<Vec2> arc;
    AppendArc(arc, 0, 0, 1, 0, 1.5707963f);
    // Seven points make six segments for a quarter turn. An arc of 0.1 radians still gets four, so
    // the number of segments does not shrink in proportion to the angle.
    EXPECT_EQ(arc.size(), 7u);
    arc.clear();
    AppendArc(arc, 0, 0, 1, 0, 0.1f);
    EXPECT_EQ(arc.size(), 5u);

    // Mirroring maps x to 16 - x across the grid, so a rectangle from 1 to 3 comes out from 13 to
    // 15.
    p.mirror = true;
    p.FillRect(1, 1, 2, 2);
    float minX = 99, maxX = -99;
    for (const Vec2& v : p.vertices) minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    EXPECT_FLOAT_EQ(minX, 13.0f);
    EXPECT_FLOAT_EQ(maxX, 15.0f);

    UIDrawContext list;
    // Flush moves everything gathered so far into one command and leaves the painter empty, which
    // is why a second call has nothing to add.
    p.Flush(list, {1, 1, 1, 1});
    EXPECT_EQ(list.commands.size(), 1u);
    p.Flush(list, {1, 1, 1, 1});
    EXPECT_EQ(list.commands.size(), 1u) << "an empty painter adds nothing";
}

TEST_F(GuiFrames, IconsDrawAsOneCommandRedoMirrorsUndoAndIconButtonsAreBoxes) {
    Frame([&] {
        // Valid icon ids run from 1 to 59. The ids 0 and 60 just outside must draw nothing, so
        // adding an icon means moving both this bound and the 60 below.
        for (int id = 1; id <= 59; ++id) {
            const size_t before = gui.drawList.commands.size();
            gui.DrawIcon(static_cast<uint8_t>(id), {0, 0}, 16, {1, 1, 1, 1});
            ASSERT_EQ(gui.drawList.commands.size(), before + 1) << "icon " << id;
        }
        const size_t before = gui.drawList.commands.size();
        gui.DrawIcon(0, {0, 0}, 16, {1, 1, 1, 1});
        gui.DrawIcon(60, {0, 0}, 16, {1, 1, 1, 1});
        EXPECT_EQ(gui.drawList.commands.size(), before);
    });
    // Empties the list so that the two icons are commands 0 and 1. The references taken below
    // point into it, and they are done with before the next Frame call builds a new list.
    gui.drawList.Clear();
    gui.DrawIcon(static_cast<uint8_t>(IconId::Undo), {0, 0}, 16, {1, 1, 1, 1});
    gui.DrawIcon(static_cast<uint8_t>(IconId::Redo), {0, 0}, 16, {1, 1, 1, 1});
    const auto& undo = gui.drawList.commands[0].As<TrianglesCmd>().vertices;
    const auto& redo = gui.drawList.commands[1].As<TrianglesCmd>().vertices;
    ASSERT_EQ(undo.size(), redo.size());
    // Mirroring swaps the two sides of every stroke: compare the point sets.
    auto sorted = [](std::vector<Vec2> v, bool mirror) {
        for (Vec2& p : v) {
            if (mirror) p.x = 16.0f - p.x;
            // Rounding keeps float noise from changing the sort order of points that share an x.
            // Two nearly equal values can still round to neighbours 0.001 apart, which the
            // tolerance of 0.002 below allows.
            p.x = std::round(p.x * 1000.0f) / 1000.0f;
            p.y = std::round(p.y * 1000.0f) / 1000.0f;
        }
        std::sort(v.begin(), v.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        // Triangles share corners, so points repeat; unique drops neighbouring duplicates only,
        // hence the sort before it.
        v.erase(std::unique(v.begin(), v.end(), [](Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }), v.end());
        return v;
    };
    const std::vector<Vec2> a = sorted(undo, true), b = sorted(redo, false);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].x, b[i].x, 2e-3f) << i;
        EXPECT_NEAR(a[i].y, b[i].y, 2e-3f) << i;
    }

    bool clicked = false;
    Rect box;
    // One frame with the button in a window. clicked and box are overwritten each time, so after a
    // press and a release they hold what the release frame gave, the one in which a click is
    // reported.
    auto frame = [&](bool toggled, bool disabled) {
        Frame([&] {
            gui.Begin("W", {0, 0, 400, 300}, 1 | 2);
            if (disabled) gui.BeginDisabled();
            clicked = gui.IconButton("##play", static_cast<uint8_t>(IconId::Play), 16, toggled);
            box = gui.lastItemRect;
            if (disabled) gui.EndDisabled();
            gui.End();
        });
    };
    MoveMouse(15, 15);
    Press();
    frame(false, false);
    Release();
    frame(false, false);
    EXPECT_TRUE(clicked);
    // The 16 pixel icon has 4 pixels of padding on each side.
    EXPECT_FLOAT_EQ(box.w, 24.0f);
    EXPECT_FLOAT_EQ(box.h, 24.0f);
    // Points into the current draw list, so it has to be read before another frame runs.
    const TrianglesCmd* icon = nullptr;
    for (const auto& c : gui.drawList.commands)
        if (c.Kind() == DrawCommandKind::Triangles) icon = &c.As<TrianglesCmd>();
    ASSERT_NE(icon, nullptr);
    const auto& tri = icon->vertices;
    float left = 1e9f;
    for (const Vec2& v : tri) left = std::min(left, v.x);
    EXPECT_NEAR(left, box.x + 4.0f + 4.0f, 1e-4f) << "the icon (Play starts at grid x 4) sits 4 pixels into the box";
    // The same press and release as above, at the same spot, so the disabled state alone accounts
    // for the missing click.
    Press();
    frame(true, true);
    Release();
    frame(true, true);
    EXPECT_FALSE(clicked) << "disabled: never clicked";
    bool dark = false;
    for (const auto& c : gui.drawList.commands) {
        // Compares the blue channel alone, so a different alpha on the disabled button does not
        // matter here.
        dark = dark || (c.Kind() == DrawCommandKind::FillRoundedRect &&
                        c.As<FillRoundedRectCmd>().color.b == gui.style[StyleColor::AccentDark].b);
    }
    EXPECT_TRUE(dark) << "a toggled button keeps its background while disabled";
}

}  // namespace
}  // namespace zorv::ui::test
