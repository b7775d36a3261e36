// The level viewport's overlay in the editor, driven by the mouse: the
// toolbar's buttons and what they change (the gizmo's snapping as a drag
// shows it), the stats lines, the realtime button, the world-axis gizmo, game
// view (no picking, menu or overlays, drops still land) and a dropped effect
// file with and without an effects manager.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "effects/VFXManager.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/Transform.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using frames::Console;
using ui::LineCmd;
using ui::TextCmd;

// Helpers move the mouse, run a frame with Step and then read what that frame drew. The found
// texts are pointers, which the tests use before the next Step and look up again afterwards.
class ViewportToolbar : public frames::EditorFrames {
protected:
    void SetUp() override {
        frames::EditorFrames::SetUp();
        ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
        Step();
        // Read after a frame has run with the scene loaded. This is a copy, so a test that changes
        // the window size or the UI scale has to fetch it again before it uses any helper below.
        rect = app->ViewportRectangle();
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on to
        // aim its clicks into a viewport too small for them.
        ASSERT_GT(rect.width, 300.0f);
        ASSERT_GT(rect.height, 200.0f);
    }
    // Slides the mouse along each row of the toolbar band until `tooltip` shows; the point, or none.
    std::optional<glm::vec2> FindToolbarItem(const std::string& tooltip) {
        // One probe per 30 px row, 14 px below the row's top. A 30 px strip is probed at 14 alone,
        // a 60 px strip at 14 and 44.
        for (float y = rect.y + 14.0f; y < rect.y + app->ViewportToolbarHeight(); y += 30.0f) {
            // Steps of 5 px set the narrowest item the sweep is sure to meet; anything slimmer can
            // fall between two probes.
            for (float x = rect.x + 4.0f; x < rect.x + rect.width; x += 5.0f) {
                MoveMouse(x, y);
                // The tooltip belongs to the frame drawn with the mouse in its new place, so a
                // frame has to run between the move and the search.
                Step();
                if (FindText(tooltip)) return glm::vec2(x, y);
            }
        }
        return std::nullopt;
    }
    // Goes by tooltip, so it also reaches buttons that draw no label of their own. False means
    // that the sweep found nothing and no click was made.
    bool ClickToolbarItem(const std::string& tooltip) {
        const std::optional<glm::vec2> at = FindToolbarItem(tooltip);
        if (!at) return false;
        ClickAt(*at);
        return true;
    }
    const TextCmd* TextStarting(const std::string& prefix) const {
        // rfind with position 0 can match at the very start and nowhere else, which makes it a
        // plain "starts with" test.
        for (const TextCmd* t : Texts())
            if (t->text.rfind(prefix, 0) == 0) return t;
        return nullptr;
    }
    // A text drawn in the toolbar's band.
    const TextCmd* ToolbarText(const std::string& text) const {
        // The band is bounded by height alone, top edge included and bottom edge excluded. Windows
        // docked beside the viewport share these heights, so the text asked for should be one that
        // they don't draw.
        for (const TextCmd* t : Texts())
            if (t->text == text && t->position.y >= rect.y && t->position.y < rect.y + app->ViewportToolbarHeight()) return t;
        return nullptr;
    }
    // The axis gizmo's centre: the middle of its box, 50 px in from the view's right edge.
    ui::Vec2 AxisCentre() const {
        const ui::Rect& box = app->AxisGizmoBox();
        // The height follows the box the app reports, so the centre moves down with the strip when
        // it takes a second row.
        return {rect.x + rect.width - 50.0f, box.y + box.h * 0.5f};
    }
    // The lines are copied out of the draw list in the order they were drawn, which the tests take
    // as X, Y, Z.
    std::vector<LineCmd> AxisLines() const {
        const ui::Vec2 c = AxisCentre();
        std::vector<LineCmd> lines;
        for (const ui::DrawCommand& command : gui.drawList.commands) {
            if (command.Kind() != ui::DrawCommandKind::Line) continue;
            const LineCmd& line = command.As<LineCmd>();
            // Thickness and starting point together pick out the axes: the transform gizmo's
            // handles are 3 px thick, and other 2 px lines don't start at this centre.
            if (line.thickness == 2.0f && std::abs(line.from.x - c.x) < 0.01f && std::abs(line.from.y - c.y) < 0.01f) lines.push_back(line);
        }
        return lines;
    }
    ViewportRect rect;
};

TEST_F(ViewportToolbar, EachButtonChangesWhatTheShellReadsAndShowsItsOtherState) {
    const ViewportOverlayState start = app->ViewportOverlay();
    EXPECT_EQ(start.gizmoMode, 0);
    EXPECT_FALSE(start.snap);
    EXPECT_TRUE(start.worldSpace);
    EXPECT_TRUE(start.pivotAtSelectionCentre) << "a run starts with the pivot at the selection's centre";
    // The order of the cases matters. The mode starts at 0, so Translate comes after Rotate and
    // Scale; pressed first, it would pass without having changed anything.
    struct Case {
        const char* tooltip;
        const char* afterTooltip;  // what the same button says once pressed
        std::function<bool(const ViewportOverlayState&)> pressed;
    } cases[] = {
        {"Rotate (E)", "Rotate (E)", [](const ViewportOverlayState& s) { return s.gizmoMode == 1; }},
        {"Scale (R)", "Scale (R)", [](const ViewportOverlayState& s) { return s.gizmoMode == 2; }},
        {"Translate (W)", "Translate (W)", [](const ViewportOverlayState& s) { return s.gizmoMode == 0; }},
        {"Snap transforms to grid/rotate/scale steps", "Snap transforms to grid/rotate/scale steps",
         [](const ViewportOverlayState& s) { return s.snap; }},
        {"Gizmo space: World (click for Local)", "Gizmo space: Local (click for World)",
         [](const ViewportOverlayState& s) { return !s.worldSpace; }},
        {"Pivot: Selection center (click for Each object)", "Pivot: Each object (click for Selection center)",
         [](const ViewportOverlayState& s) { return !s.pivotAtSelectionCentre; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tooltip);
        const std::optional<glm::vec2> at = FindToolbarItem(c.tooltip);
        ASSERT_TRUE(at.has_value());
        ClickAt(*at);
        EXPECT_TRUE(c.pressed(app->ViewportOverlay()));
        // A toggle's tooltip names the current state, so the mouse returns to the clicked point
        // and a new frame is drawn before the text is read. "World (click for Local)" has to have
        // become "Local (click for World)".
        MoveMouse(at->x, at->y);
        Step();
        EXPECT_NE(FindText(c.afterTooltip), nullptr);
    }
    // What the gizmo reads is what the buttons set.
    EXPECT_TRUE(app->Gizmo().snapEnabled);
    // Nothing is reset between the cases, so the presses add up: snapping on, local space and a
    // pivot for each object all still hold here.
    EXPECT_FALSE(app->Gizmo().worldSpace);
    EXPECT_FALSE(app->Gizmo().commonPivot);

    ASSERT_TRUE(ClickText("Grid"));
    EXPECT_FALSE(app->Preferences().showGrid);
    ASSERT_TRUE(ClickText("RT: ON"));
    EXPECT_FALSE(app->ViewportRealtime());
    // The setting has changed with the click, but the label changes when the button is next drawn.
    Step();
    EXPECT_NE(FindText("RT: OFF"), nullptr);
    EXPECT_EQ(FindText("RT: ON"), nullptr);
    ASSERT_TRUE(ClickText("RT: OFF"));
    EXPECT_TRUE(app->ViewportRealtime());

    // The combos show the choice the console made, and the camera takes the viewpoint.
    EXPECT_NE(Console("editor.viewport toolbar viz normals").find("viz Normals"), std::string::npos);
    EXPECT_NE(Console("editor.viewport toolbar view top").find("view Top"), std::string::npos);
    // The combo labels searched for next are those of the last frame drawn, so frames run after
    // the commands.
    Step();
    Step();
    EXPECT_NE(FindText("Normals"), nullptr);
    EXPECT_NE(FindText("Top"), nullptr);
    EXPECT_EQ(app->Context().View().requests.EffectiveViewPreset(), ViewPreset::Top);
    // A number out of range is accepted and clamped, 500 to 120, whereas a word that is no number
    // or no known mode is refused with the usage line, as the last two checks show.
    EXPECT_NE(Console("editor.viewport toolbar fov 500").find("fov 120"), std::string::npos);
    EXPECT_FLOAT_EQ(app->Camera().fovDegrees, 120.0f) << "the field of view is kept in its range";
    EXPECT_EQ(Console("editor.viewport toolbar speed x").rfind("usage:", 0), 0u);
    EXPECT_EQ(Console("editor.viewport toolbar viz Shiny").rfind("usage:", 0), 0u);
}

// Each toolbar item from the console, its word in any case, answers with the
// state line; a line in any other form gets the one usage line.
TEST_F(ViewportToolbar, EachConsoleItemAnswersWithTheStateAndAnyOtherFormWithTheUsageLine) {
    // Compared in full, so adding an item or changing a range in the command's help means changing
    // this text as well.
    const std::string usage =
        "usage: editor.viewport toolbar move|rotate|scale|snap|space|pivot|grid|stats|game|realtime | "
        "viz <Lit|Unlit|Wireframe|Normals> | view <Perspective|Top|Front|Right> | speed <0.5-200> | fov <20-120>";
    struct Case {
        const char* line;
        const char* reply;  // a piece of the state line; empty: the usage line
    };
    // Numbers out of range are pulled to the nearest limit: speed 0.1 gives 0.5, speed 300 gives
    // 200.0 and fov 10 gives 20. Infinity is refused instead of clamped. So are an extra word, as
    // in "snap on" or "speed 1 2", and a missing value, as in "viz". The comma after the speeds
    // pins the end of the number.
    const Case cases[] = {
        {"rotate", "gizmo rotate"},    {"SCALE", "gizmo scale"},          {"Move", "gizmo translate"},
        {"speed 0.1", "speed 0.5,"},   {"speed 300", "speed 200.0,"},     {"fov 10", "fov 20"},
        {"viz wireframe", "viz Wireframe"}, {"VIEW front", "view Front"}, {"", ""},
        {"bogus", ""},                 {"snap on", ""},                   {"viz", ""},
        {"speed", ""},                 {"speed 1 2", ""},                 {"fov inf", ""},
        {"view Side", ""},
    };
    for (const Case& c : cases) {
        const std::string reply = Console(std::string("editor.viewport toolbar ") + c.line);
        // An empty reply string begins with its terminating zero, so this test sends those cases
        // to the exact comparison with the usage line.
        if (*c.reply) EXPECT_NE(reply.find(c.reply), std::string::npos) << c.line << ": " << reply;
        else EXPECT_EQ(reply, usage) << c.line;
    }
}

TEST_F(ViewportToolbar, SnapFromTheToolbarRoundsAGizmoDragToTheGridStep) {
    const EntityID crate = Find("Crate");
    ASSERT_TRUE(world.IsAlive(crate));
    // The scene spans the window and the viewport shows its top: the crate goes to the ground under the view's middle.
    const std::string point = Console("editor.viewport point " + std::to_string(rect.x + rect.width * 0.4f) + " " +
                                      std::to_string(rect.y + rect.height * 0.6f));
    glm::vec3 ground(0.0f);
    // All three numbers must be read; with fewer, the rest of `ground` would stay 0 and the crate
    // would land somewhere else.
    ASSERT_EQ(std::sscanf(point.c_str(), "point %f %f %f", &ground.x, &ground.y, &ground.z), 3) << point;
    world.GetComponent<Transform>(crate).position = ground;
    // The position was written straight into the component, so the world has to be told that the
    // transform changed.
    world.MarkTransformDirty(crate);
    // One drag of the X handle by `pixels`: how far the crate went along x, then undone.
    const auto drag = [&](float pixels) {
        // Selecting at the start of each drag makes both runs begin alike, with the gizmo on the
        // crate, whatever the undo before it did to the selection.
        Console("editor.select Crate");
        Step();
        // The gizmo's handles are the 3 px lines; the first is X.
        std::optional<LineCmd> handle;
        for (const ui::DrawCommand& command : gui.drawList.commands) {
            if (command.Kind() == ui::DrawCommandKind::Line && command.As<LineCmd>().thickness == 3.0f) {
                // Copied, not pointed to, because the Steps below draw new frames while the
                // handle's ends are still needed.
                handle = command.As<LineCmd>();
                break;
            }
        }
        EXPECT_TRUE(handle.has_value());
        // ASSERT can't be used in a lambda that returns a value, so a missing handle is reported
        // above and 0 returned. That 0 then fails the callers' checks for movement too.
        if (!handle) return 0.0f;
        const glm::vec2 from(handle->from.x, handle->from.y), to(handle->to.x, handle->to.y);
        // The direction is taken from the handle as drawn, so the drag follows the X axis
        // whichever way the camera shows it on screen.
        const glm::vec2 along = glm::normalize(to - from);
        // Gripped at four fifths of the length, well away from the origin where the handles meet.
        // A handle from (100, 100) to (200, 100) is gripped at (180, 100).
        const glm::vec2 grip = from + (to - from) * 0.8f;
        MoveMouse(grip.x, grip.y);
        // One frame with the mouse resting on the handle before the button goes down, so hover and
        // press fall in separate frames.
        Step();
        Press();
        Step();
        for (int i = 1; i <= 4; ++i) {
            // Each position is measured from the grip, not from the one before, so no error adds
            // up. For 37 px the offsets are 9.25, 18.5, 27.75 and 37.
            const glm::vec2 p = grip + along * (pixels * static_cast<float>(i) / 4.0f);
            MoveMouse(p.x, p.y);
            Step();
        }
        Release();
        Step();
        const float moved = world.GetComponent<Transform>(crate).position.x - ground.x;
        // The move is measured before this undo, which has to take back the whole four-step drag
        // at once. Otherwise the next drag would start away from `ground.x` and its result would
        // include what was left over.
        Console("editor.undo");
        return moved;
    };
    const float free = drag(37.0f);
    // The two tolerances leave a gap: a free drag must end more than 1 cm from a whole metre, a
    // snapped one within 1 mm of it. The same 37 px are used for both, so snapping alone makes the
    // difference.
    EXPECT_GT(std::abs(free - std::round(free)), 0.01f) << "without snap the crate follows the mouse: " << free;
    EXPECT_GT(std::abs(free), 0.5f) << "the drag moves it";
    ASSERT_TRUE(ClickToolbarItem("Snap transforms to grid/rotate/scale steps"));
    ASSERT_TRUE(app->Gizmo().snapEnabled);
    const float snapped = drag(37.0f);
    EXPECT_NEAR(snapped, std::round(snapped), 1e-3f) << "moved by whole 1 m grid steps";
    // Without this check a crate that never moved would pass as snapped, since 0 is its own
    // rounded value.
    EXPECT_GT(std::abs(snapped), 0.5f) << "and it did move";
}

TEST_F(ViewportToolbar, StatsLinesSitAboveTheBottomAndNameTheSelection) {
    const ui::Color green{0.3f, 0.9f, 0.3f, 0.9f};
    // Without a name the command clears the selection, which the check for no "Selected" line
    // below relies on.
    Console("editor.select");
    Step();
    const TextCmd* fps = TextStarting("FPS: ");
    ASSERT_NE(fps, nullptr);
    EXPECT_NE(fps->text.find(" ms)"), std::string::npos);
    EXPECT_EQ(fps->color.r, green.r);
    EXPECT_EQ(fps->color.a, green.a);
    // The first line hangs from the bottom edge: in a viewport that starts at y 80 and is 500 high
    // it is drawn at 510, leaving 70 px for it and the lines after it.
    EXPECT_NEAR(fps->position.y, rect.y + rect.height - 70.0f, 0.01f);
    EXPECT_NEAR(fps->position.x, rect.x + 8.0f, 0.01f);
    // Chosen to show the rounding: 1.25 lies halfway between two tenths and is expected as 1.2, a
    // yaw of 0.5 radians is 28.6 degrees and shows as 29, and a pitch of -0.25 is -14.3 and shows
    // as -14.
    app->Camera().position = {1.25f, 2.0f, -3.0f};
    app->Camera().yaw = 0.5f;
    app->Camera().pitch = -0.25f;
    Step();
    EXPECT_NE(FindText("Camera: (1.2, 2.0, -3.0)  Yaw=29 Pitch=-14"), nullptr) << "yaw and pitch in degrees";
    EXPECT_EQ(TextStarting("Selected: Entity "), nullptr) << "nothing selected";
    Console("editor.select Crate");
    Step();
    EXPECT_NE(FindText("Selected: Entity " + std::to_string(Find("Crate").index)), nullptr);

    ASSERT_TRUE(ClickText("Stats"));
    EXPECT_FALSE(app->Preferences().showStats);
    // The preference is off already, but the lines are gone from the draw list once a new frame
    // has been drawn.
    Step();
    EXPECT_EQ(TextStarting("FPS: "), nullptr);
    EXPECT_EQ(TextStarting("Camera: ("), nullptr);
}

TEST_F(ViewportToolbar, TheAxisGizmoTurnsWithTheCamera) {
    const ui::Vec2 c = AxisCentre();
    // The strip is one row of 30 px here, so the centre lies 72 px below the viewport's top.
    EXPECT_EQ(c.y, rect.y + app->ViewportToolbarHeight() + 42.0f) << "just below the toolbar strip";
    // Offsets are in screen pixels with y growing downward, so {0, -30} points up. Looking
    // straight ahead, X runs right, Y up and Z along the line of sight, with no length on screen.
    // A quarter turn in both yaw and pitch sends X up and Z left and leaves Y end-on.
    struct Case {
        float yaw, pitch;
        ui::Vec2 x, y, z;  // where each axis ends, from the centre
    } cases[] = {
        {0.0f, 0.0f, {30.0f, 0.0f}, {0.0f, -30.0f}, {0.0f, 0.0f}},
        {1.5707964f, 1.5707964f, {0.0f, -30.0f}, {0.0f, 0.0f}, {-30.0f, 0.0f}},
    };
    for (const Case& k : cases) {
        app->Camera().yaw = k.yaw;
        app->Camera().pitch = k.pitch;
        Step();
        const std::vector<LineCmd> lines = AxisLines();
        // An axis seen end-on must still be drawn, as a line of no length; were it skipped, the
        // indices below would pair the wrong axis with the wrong end and colour.
        ASSERT_EQ(lines.size(), 3u);
        const ui::Vec2 ends[3] = {k.x, k.y, k.z};
        const ui::Color colours[3] = {{0.95f, 0.35f, 0.35f, 1.0f}, {0.35f, 0.95f, 0.35f, 1.0f}, {0.35f, 0.55f, 0.95f, 1.0f}};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // The quarter turn is a rounded float whose cosine is not quite 0, so the ends are
            // compared with a small tolerance.
            EXPECT_NEAR(lines[i].to.x - c.x, ends[i].x, 1e-3f);
            EXPECT_NEAR(lines[i].to.y - c.y, ends[i].y, 1e-3f);
            EXPECT_EQ(lines[i].color.r, colours[i].r);
            EXPECT_EQ(lines[i].color.g, colours[i].g);
            EXPECT_EQ(lines[i].color.b, colours[i].b);
        }
    }
}

// In a narrower window the strip takes a second row: the texts it draws stay
// inside the viewport, the axis gizmo hangs below the strip, and the buttons
// moved to the second row are found and work.
TEST_F(ViewportToolbar, ANarrowViewportWrapsTheStripAndTheAxisGizmoHangsBelowIt) {
    EXPECT_EQ(app->ViewportToolbarHeight(), 30.0f) << "one row in the 1280 px window";
    // These are the fixture's window size, which the frames that follow are laid out for.
    width = 1024.0f;
    height = 576.0f;
    Step();
    Step();
    // The rectangle from SetUp belongs to the 1280 px window, so it is fetched again once frames
    // of the new size have run.
    rect = app->ViewportRectangle();
    const float strip = app->ViewportToolbarHeight();
    EXPECT_EQ(strip, 60.0f);
    size_t inBand = 0;
    for (const TextCmd* t : Texts()) {
        // The docked windows beside the viewport draw at these heights too.
        if (t->position.y < rect.y || t->position.y >= rect.y + strip || t->position.x < rect.x || t->position.x >= rect.x + rect.width)
            continue;
        ++inBand;
        // The filter above has shown that the text starts inside the viewport; this checks where
        // it ends. In a viewport from x 200 to 800, a 30 px text starting at 780 would end at 810
        // and fail.
        EXPECT_LE(t->position.x + gui.CalcTextSize(t->text, t->size).x, rect.x + rect.width) << t->text;
    }
    // Keeps the loop from passing on nothing: with no text in the band, no width would have been
    // checked.
    EXPECT_GE(inBand, 7u) << "Grid, Stats, dividers, Lit, Spd, FOV, Game, Perspective";
    EXPECT_GE(app->AxisGizmoBox().y, rect.y + strip);
    EXPECT_EQ(AxisLines().size(), 3u);
    const TextCmd* game = ToolbarText("Game");
    ASSERT_NE(game, nullptr);
    EXPECT_GE(game->position.y, rect.y + 30.0f) << "on the second row";
    ASSERT_TRUE(ClickToolbarItem("Field of view (degrees)"));
    ASSERT_TRUE(ClickText("Game"));
    EXPECT_TRUE(app->InGameView());
    Step();
    // A width of 0 is how the app reports that no axis gizmo is drawn, so other code should look
    // at the width before it uses the box.
    EXPECT_EQ(app->AxisGizmoBox().w, 0.0f) << "no axis gizmo in game view";
}

// In small windows and at both UI scales the speed and field-of-view fields draw
// their values whole inside the field, and the axis gizmo's box, wherever the
// strip leaves it room, lies inside the viewport clear of the stats lines, which
// end above the viewport's bottom edge.
TEST_F(ViewportToolbar, TheNumberFieldsShowWholeValuesAndTheStatsLinesKeepClearOfTheAxisGizmo) {
    // The comparisons are strict, so rectangles that merely touch don't overlap: one that ends at
    // x 100 is clear of one that starts there.
    const auto overlap = [](const ui::Rect& a, const ui::Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    struct Case {
        float width, height, scale;
    };
    Console("editor.select Crate");  // the third stats line names it
    for (const Case& c : {Case{1280, 720, 1.0f}, Case{640, 360, 1.0f}, Case{1024, 576, 2.0f}, Case{1280, 720, 2.0f}}) {
        // The second pair holds the top of both ranges, which gives the longest texts the fields
        // have to fit: "200.00" and "120.00".
        for (const auto& [speed, fov] : {std::pair{10.0f, 60.0f}, std::pair{200.0f, 120.0f}}) {
            SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)) + " at UI scale " +
                         std::to_string(int(c.scale)) + ", speed " + std::to_string(int(speed)));
            width = c.width;
            height = c.height;
            // The scale is set in the preferences and in the GUI, so that both agree in the frames
            // drawn next.
            app->Preferences().uiScale = c.scale;
            gui.SetUiScale(c.scale);
            app->Preferences().cameraSpeed = speed;
            app->Camera().fovDegrees = fov;
            Step();
            Step();
            rect = app->ViewportRectangle();
            char shown[2][16];
            // ToolbarText compares whole texts, so this format has to be the one the fields use;
            // 10 is looked for as "10.00".
            std::snprintf(shown[0], sizeof(shown[0]), "%.2f", static_cast<double>(speed));
            std::snprintf(shown[1], sizeof(shown[1]), "%.2f", static_cast<double>(fov));
            for (const char* value : shown) {
                const TextCmd* t = ToolbarText(value);
                ASSERT_NE(t, nullptr) << value;
                // `owner` is the rectangle of the field that the text was drawn for. Start and end
                // are both checked against it, since a value too wide could stick out on either
                // side.
                EXPECT_GE(t->position.x, t->owner.x) << value;
                EXPECT_LE(t->position.x + gui.CalcTextSize(t->text, t->size).x, t->owner.x + t->owner.w) << "the field cuts " << value;
            }
            const ui::Rect& box = app->AxisGizmoBox();
            ASSERT_GT(box.w, 0.0f);
            EXPECT_GE(box.x, rect.x);
            EXPECT_GE(box.y, rect.y);
            EXPECT_LE(box.x + box.w, rect.x + rect.width);
            EXPECT_LE(box.y + box.h, rect.y + rect.height);
            // Each line drawn ends inside the viewport; where the viewport is too short for all three, the last
            // ones are left out.
            size_t lines = 0;
            bool leftOut = false;
            for (const char* prefix : {"FPS: ", "Camera: (", "Selected: Entity "}) {
                const TextCmd* t = TextStarting(prefix);
                // Once a line is missing the flag stays set for the rest of the loop, so a later
                // line that is drawn fails the check below. FPS alone is fine; FPS and Selected
                // without Camera is not.
                leftOut |= t == nullptr;
                if (t == nullptr) continue;
                EXPECT_FALSE(leftOut) << prefix << " drawn after a line before it was left out";
                ++lines;
                const ui::Vec2 size = gui.CalcTextSize(t->text, t->size);
                EXPECT_FALSE(overlap(box, {t->position.x, t->position.y, size.x, size.y})) << t->text << " under the axis gizmo";
                EXPECT_LE(t->position.y + size.y, rect.y + rect.height) << t->text << " runs below the viewport";
            }
            // At scale 1 all three lines have to fit, even in the 640x360 window. At scale 2 their
            // number is left open and just their order and place are checked.
            if (c.scale == 1.0f) EXPECT_EQ(lines, 3u);
        }
    }
}

TEST_F(ViewportToolbar, GameViewHidesOverlaysAndStopsPickingAndTheMenuButNotDrops) {
    ASSERT_TRUE(ClickText("Game"));
    ASSERT_TRUE(app->InGameView());
    // The click has switched the view already; this frame draws the strip with its new label and
    // without the overlays.
    Step();
    const TextCmd* back = ToolbarText("Editor");
    ASSERT_NE(back, nullptr) << "the button now returns to the editor's view";
    EXPECT_EQ(TextStarting("FPS: "), nullptr);
    EXPECT_TRUE(AxisLines().empty());

    // Cleared first, so that an empty selection after the click proves that the click picked
    // nothing.
    Console("editor.select");
    const glm::vec2 middle(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f);
    ClickAt(middle);  // the crate sits in the middle of the view
    EXPECT_TRUE(app->Selection().Empty()) << "no picking in game view";
    MoveMouse(middle.x, middle.y);
    // Button 1 goes down in one frame and up in the next, a full click, so a menu that opens on
    // either edge would be open by the time of the check.
    next.mouseDown[1] = 1;
    next.mousePressed[1] = 1;
    Step();
    next.mouseDown[1] = 0;
    next.mouseReleased[1] = 1;
    Step();
    Step();
    EXPECT_FALSE(gui.IsPopupOpen("##ViewportCtx")) << "no context menu in game view";

    fs::create_directories("Models");
    // One triangle is enough to make a model. The stream is a temporary that closes at the end of
    // the statement, so the file is complete on disk before the drop reads it.
    std::ofstream("Models/Rock.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    EXPECT_EQ(Console("editor.viewport drop asset " + std::to_string(middle.x) + " " + std::to_string(middle.y) + " Models/Rock.obj"),
              "dropped Models/Rock.obj");
    // The new entity takes the file's name without folder and extension.
    EXPECT_TRUE(world.IsAlive(Find("Rock")));

    // Many frames have been drawn since the first lookup, so the label is searched for again. The
    // click then goes to the one found in the strip, not to some other "Editor" on screen.
    back = ToolbarText("Editor");
    ASSERT_NE(back, nullptr);
    ClickAt({back->position.x + 3.0f, back->position.y + back->size * 0.5f});
    EXPECT_FALSE(app->InGameView());
    Step();
    EXPECT_NE(TextStarting("FPS: "), nullptr);
    EXPECT_EQ(AxisLines().size(), 3u);
}

TEST_F(ViewportToolbar, APossessedPlaySessionShowsTheGameWithoutTheEditorsMarks) {
    // True while even one mark is left, so a false result means that all four are gone. It is
    // asserted before play starts, since otherwise its turning false would show nothing.
    const auto marks = [&] { return ToolbarText("Grid") != nullptr || FindText("RT: ON") || TextStarting("FPS: ") || !AxisLines().empty(); };
    ASSERT_TRUE(marks());
    ASSERT_EQ(Console("editor.play"), "playing");
    Step();
    EXPECT_FALSE(marks()) << "the game's HUD has the viewport";
    EXPECT_EQ(Console("editor.eject"), "ejected");
    Step();
    // After ejecting, the marks must all be back, so this joins them with "and" where `marks` uses
    // "or". The session is still running at this point and is stopped below.
    EXPECT_TRUE(ToolbarText("Grid") && FindText("RT: ON") && TextStarting("FPS: ") && AxisLines().size() == 3u);
    Console("editor.stop");
}

TEST_F(ViewportToolbar, ADroppedEffectFileWithoutAManagerPlacesNothingAndSaysWhy) {
    const glm::vec2 at(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.75f);
    EXPECT_EQ(Console("editor.viewport drop asset " + std::to_string(at.x) + " " + std::to_string(at.y) + " FX/fire.zorvvfx"),
              "nothing dropped: FX/fire.zorvvfx");
    EXPECT_FALSE(world.IsAlive(Find("fire"))) << "no entity with nothing to show";
    // The console reply says just that nothing was dropped; the reason goes to the status text,
    // which names the missing effects rather than a bad file.
    EXPECT_EQ(app->StatusText(), "Nothing placed for 'FX/fire.zorvvfx': no effects run here (the editor has no renderer)");
}

// The same drop with the program's effects manager: a file that loads plays
// as the entity's effect, one that does not places nothing.
class ViewportEffectDrop : public ViewportToolbar {
protected:
    void SetUp() override {
        // Set before the base SetUp, which loads the scene and runs a frame, so the source is in
        // place by then. It hands out a pointer to the fixture's own manager, which stays with the
        // fixture.
        vfxSource = [this] { return &vfx; };
        ViewportToolbar::SetUp();
    }
    // Entered when the fixture is constructed, before SetUp, so the relative FX paths below land
    // in a folder of this test's own. Declared ahead of the manager, it is also left after the
    // manager is destroyed.
    test::InTemporaryFolder cwd{"viewport_effects"};
    rhi::VFXManager vfx;
};

TEST_F(ViewportEffectDrop, ALoadedEffectBecomesTheEntitysEffectAndABrokenOneDoesNot) {
    fs::create_directories("FX");
    std::ofstream("FX/fire.zorvvfx") << R"({"emitters": [{"name": "Flame"}]})";
    // Not valid JSON, so the file exists and can be opened but its effect can't be loaded.
    std::ofstream("FX/broken.zorvvfx") << "{ not json";
    const glm::vec2 at(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.75f);
    const std::string where = std::to_string(at.x) + " " + std::to_string(at.y) + " ";
    EXPECT_EQ(Console("editor.viewport drop asset " + where + "FX/fire.zorvvfx"), "dropped FX/fire.zorvvfx");
    const EntityID fire = Find("fire");
    ASSERT_TRUE(world.IsAlive(fire));
    ASSERT_TRUE(world.HasComponent<VFXComponent>(fire));
    const VFXComponent& effect = world.GetComponent<VFXComponent>(fire);
    EXPECT_EQ(core::TextOf(effect.path), "FX/fire.zorvvfx");
    // Having a slot is not enough: the manager must also give the dropped path for it, which ties
    // the entity to the system loaded from this very file.
    EXPECT_NE(effect.system, rhi::kNoVFXSlot);
    EXPECT_EQ(vfx.GetSystemPath(effect.system), "FX/fire.zorvvfx");
    EXPECT_TRUE(effect.active);
    // The drop is recorded under this name, so the user can undo it as one action.
    EXPECT_EQ(app->History().GetUndoNames().front(), "Drop Asset");

    EXPECT_EQ(Console("editor.viewport drop asset " + where + "FX/broken.zorvvfx"), "nothing dropped: FX/broken.zorvvfx");
    // A failed load must not leave an empty entity behind, and its status text differs from the
    // one given when there is no effects manager at all.
    EXPECT_FALSE(world.IsAlive(Find("broken")));
    EXPECT_EQ(app->StatusText(), "Nothing placed for 'FX/broken.zorvvfx': the effect did not load (see the log)");
}

}  // namespace
}  // namespace zorv::editor
