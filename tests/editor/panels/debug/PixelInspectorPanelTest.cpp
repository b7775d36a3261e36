// The Pixel Inspector window over a probe the test fills as the renderer
// would: the texts without a renderer or a pixel, the cursor followed over the
// viewport (and mapped into the scene image) unless locked, a white pixel's
// luminance and swatch, sky pixels, the smallest-box pick with its margin,
// a destroyed pick, the Select button; and inside the editor, the window
// opened and driven by "editor.pixel".

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/panels/debug/PixelInspectorPanel.h"
#include "editor/shell/settings/EditorSettings.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/viewport/GizmoGeometry.h"
#include "rhi/PixelProbe.h"
#include "core/ConsoleSystem.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/ui/GuiTestFixture.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// Boxes of position +- scale / 2, as a stand-in for the editor's mesh bounds.
bool ScaleBox(core::World& world, EntityID e, glm::vec3& minimum, glm::vec3& maximum) {
    // An entity that is dead or has no Transform has no box, and both corners are left as the
    // caller passed them.
    if (!world.IsAlive(e) || !world.HasComponent<Transform>(e)) return false;
    const Transform& t = world.GetComponent<Transform>(e);
    // The scale counts as the full size, half to each side: position x 1 with scale 1 spans 0.5 to
    // 1.5. Rotation is ignored, and a scale of 0 gives a box with no thickness on that axis.
    minimum = t.position - t.scale * 0.5f;
    maximum = t.position + t.scale * 0.5f;
    return true;
}

// Draws the panel alone in a bare GUI window, with no editor around it. The panel gets pointers to
// the probe, the viewport and the selection, so a test changes those members in place and the next
// Draw() sees it.
class PixelInspectorFrames : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        // The window is 800 x 600. The panel takes x 0 to 380 and the viewport x 400 to 800, so
        // the cursor is over one or the other, not both.
        width = 800.0f;
        height = 600.0f;
        panel.SetProbe(&probe);
        panel.SetViewport(&viewport);
        panel.SetBoundsProvider(ScaleBox);
        panel.SetSelection(&selection);
        MoveMouse(5.0f, 5.0f);  // over the panel, off the viewport
    }
    void Draw() {
        Frame([&] {
            // The GUI window is begun and ended around the panel in each frame, because the panel
            // draws only its contents.
            gui.Begin("Pixel Inspector", {0.0f, 0.0f, 380.0f, height}, 1 | 2);
            panel.Draw(world, gui);
            gui.End();
        });
    }
    // Copies the strings of the last drawn frame, so that a test can compare the whole list with
    // == and also notice rows that should not be there.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const ui::TextCmd* t : Texts()) texts.push_back(t->text);
        return texts;
    }
    // Makes an entity with what the pick and the rows need: a Transform for ScaleBox, a mesh with
    // its visible flag, and a name. Material components are left to the tests that want those
    // rows.
    EntityID Box(const char* name, glm::vec3 position, glm::vec3 scale, bool visible = true) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = position;
        t.scale = scale;
        world.AddComponent(e, t);
        world.AddComponent(e, MeshComponent{0, 0, visible, true});
        NameComponent n;
        // snprintf cuts a name that is too long for the fixed array and still ends it with a zero.
        std::snprintf(n.name, sizeof(n.name), "%s", name);
        world.AddComponent(e, n);
        return e;
    }
    // A readback as the renderer hands it over: the next sequence number.
    void Answer(glm::vec3 color, bool hit, glm::vec3 position = glm::vec3(0.0f), bool normal = true) {
        // Only the result side of the probe is written; the request side belongs to the panel.
        // Nothing on screen changes until the next Draw().
        rhi::PixelProbeResult& r = probe.result;
        r.valid = 1;
        r.pixelX = 12;
        r.pixelY = 34;
        r.colorR = color.r;
        r.colorG = color.g;
        r.colorB = color.b;
        r.geometryHit = hit ? 1 : 0;
        r.normalValid = normal ? 1 : 0;
        // The normal points straight up whenever it is shown. The normal argument changes only the
        // valid flag, not the direction.
        r.normalY = 1.0f;
        r.depth = 0.25f;
        r.worldX = position.x;
        r.worldY = position.y;
        r.worldZ = position.z;
        // The panel picks an entity only when this number changes. Without the step, a second
        // Answer() would leave the earlier pick in place.
        ++r.sequence;
    }

    // Members are destroyed in reverse order, so the panel, declared last, goes before the objects
    // it points to.
    core::World world;
    rhi::PixelProbe probe;
    // Left, top, width and height. A cursor at (x, y) is u = (x - 400) / 400 and v = (y - 100) /
    // 400, so one pixel is 1/400 of either axis.
    ViewportRect viewport{400.0f, 100.0f, 400.0f, 400.0f};
    EntitySelection selection;
    PixelInspectorPanel panel;
};

TEST_F(PixelInspectorFrames, WithoutARendererOrAPixelItOnlySaysSo) {
    panel.SetProbe(nullptr);
    Draw();
    // Comparing the full list also proves that the lock box and the pixel rows are absent without
    // a probe.
    EXPECT_EQ(Shown(), (std::vector<std::string>{PixelInspectorPanel::kNoRenderer}));
    panel.SetProbe(&probe);
    Draw();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Lock to this pixel", "last pixel under the cursor",
                                                 PixelInspectorPanel::kMoveCursor}));
    EXPECT_EQ(probe.request.active, 0) << "nothing is asked before a pixel is chosen";
}

TEST_F(PixelInspectorFrames, TheCursorIsFollowedOverTheViewportAndMappedIntoTheSceneImageUnlessLocked) {
    MoveMouse(500.0f, 400.0f);  // a quarter across, three quarters down the viewport
    Draw();
    // u = (500 - 400) / 400 = 0.25 and v = (400 - 100) / 400 = 0.75, with v counted downwards from
    // the top edge.
    EXPECT_FLOAT_EQ(panel.U(), 0.25f);
    EXPECT_FLOAT_EQ(panel.V(), 0.75f);
    EXPECT_NE(FindText("following the cursor"), nullptr);
    // The probe has been asked but not answered, since no Answer() has run, so the panel says it
    // is still reading.
    EXPECT_NE(FindText(PixelInspectorPanel::kReading), nullptr);
    // The scene image is the viewport's own picture.
    EXPECT_EQ(probe.request.active, 1);
    EXPECT_FLOAT_EQ(probe.request.u, 0.25f);
    EXPECT_FLOAT_EQ(probe.request.v, 0.75f);

    MoveMouse(5.0f, 5.0f);
    Draw();
    EXPECT_NE(FindText("last pixel under the cursor"), nullptr);
    EXPECT_FLOAT_EQ(panel.U(), 0.25f) << "the last pixel stays";

    panel.LockPixel(0.5f, 0.5f);
    // Cleared by hand, so that a 1 after the next Draw() can only come from that frame.
    probe.request.active = 0;
    // Inside the viewport on purpose: an unlocked panel would move to u 0.75, v 0.125 here.
    MoveMouse(700.0f, 150.0f);
    Draw();
    EXPECT_FLOAT_EQ(panel.U(), 0.5f);
    EXPECT_FLOAT_EQ(panel.V(), 0.5f);
    EXPECT_NE(FindText("locked"), nullptr);
    EXPECT_EQ(probe.request.active, 1) << "asked every frame, locked too";

    // The far edges are the viewport's last pixels, not the panel's first ones beside it.
    panel.LockPixel(1.0f, 1.0f);
    Draw();
    // A u of 1.0 would name the column just past the image, so the request is held to the last
    // one: pixel 399 of 400, which is 0.9975.
    EXPECT_FLOAT_EQ(probe.request.u, 399.0f / 400.0f);
    EXPECT_FLOAT_EQ(probe.request.v, 399.0f / 400.0f);
}

TEST_F(PixelInspectorFrames, AViewportOfOnePixelOrLessNeverTakesTheCursor) {
    // One pixel wide, one pixel high, empty, and of negative width. The same panel runs through
    // all four, so a pixel taken by one case would still show in the later ones.
    for (const ViewportRect& thin : std::vector<ViewportRect>{{400.0f, 100.0f, 1.0f, 400.0f},
                                                              {400.0f, 100.0f, 400.0f, 1.0f},
                                                              {400.0f, 100.0f, 0.0f, 0.0f},
                                                              {400.0f, 100.0f, -50.0f, 400.0f}}) {
        viewport = thin;
        // Half a pixel inside the top left corner. It lies within the two one-pixel rectangles, so
        // a plain "is the cursor inside" test would accept it there.
        MoveMouse(400.5f, 100.5f);
        Draw();
        EXPECT_FALSE(panel.HasPixel()) << thin.width << " x " << thin.height;
        EXPECT_NE(FindText(PixelInspectorPanel::kMoveCursor), nullptr);
    }
}

TEST_F(PixelInspectorFrames, AWhitePixelReadsLuminanceOneWithAToneMappedSwatch) {
    const EntityID crate = Box("Crate", {0.0f, 0.5f, 0.0f}, glm::vec3(1.0f));
    // Left at its defaults, which are the white base color, metallic 0 and roughness 0.5 expected
    // in the rows below.
    world.AddComponent(crate, MaterialParamsComponent{});
    MaterialComponent material;
    std::snprintf(material.path, sizeof(material.path), "%s", "Materials/Crate.zorvmat");
    world.AddComponent(crate, material);
    panel.LockPixel(0.5f, 0.5f);
    // Straight in front of the point answered next: from z -3 to z -0.5 is the distance of 2.50 m
    // in the position row.
    panel.SetCameraPosition({0.0f, 0.5f, -3.0f});
    // The point lies on the crate's front face, as the box spans z -0.5 to 0.5. The readback must
    // be in place before Draw(), which reads it.
    Answer(glm::vec3(1.0f), true, {0.0f, 0.5f, -0.5f});
    Draw();
    const std::vector<std::string> shown = Shown();
    for (const char* line : {"Pixel (12, 34) of the scene image",
                             "Scene color (linear)  R 1.000  G 1.000  B 1.000   luminance 1.000",
                             "(swatch: simple tone map)", "World position  (0.00, 0.50, -0.50)   distance 2.50 m",
                             "Depth  0.250000", "Normal  (0.000, 1.000, 0.000)", "Entity  Crate",
                             "Material  Materials/Crate.zorvmat",
                             "Base color (1.00, 1.00, 1.00)  metallic 0.00  roughness 0.50"}) {
        EXPECT_NE(FindText(line), nullptr) << line;
    }
    EXPECT_EQ(FindText("Model  "), nullptr) << "no model component, no model line";
    // The swatch has no text of its own, so it is looked for among the filled rectangles by its
    // size, 48 x 16. The flag makes the test fail if none is drawn, as the color checks would then
    // not run at all.
    bool swatch = false;
    for (const ui::DrawCommand& c : gui.drawList.commands) {
        if (c.Kind() != ui::DrawCommandKind::FillRect) continue;
        const ui::FillRectCmd& f = c.As<ui::FillRectCmd>();
        if (f.rect.w == 48.0f && f.rect.h == 16.0f) {
            swatch = true;
            // Linear 1 is brought down to 0.5 and then raised to 1 / 2.2, about 0.7297. The next
            // check states that number outright, so it does not rest on the same formula.
            EXPECT_NEAR(f.color.r, std::pow(0.5f, 1.0f / 2.2f), 1e-4f);
            EXPECT_NEAR(f.color.r, 0.7297f, 1e-3f);
            EXPECT_FLOAT_EQ(f.color.a, 1.0f);
        }
    }
    EXPECT_TRUE(swatch);
    EXPECT_FLOAT_EQ(PixelInspectorPanel::SwatchChannel(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(PixelInspectorPanel::SwatchChannel(-0.5f), 0.0f) << "negative colour is black";
    // A curve like x / (1 + x) turns around below -1: -5 / -4 is 1.25, which would show as white.
    // Negative input therefore has to be stopped before the curve.
    EXPECT_FLOAT_EQ(PixelInspectorPanel::SwatchChannel(-5.0f), 0.0f) << "and not white below -1";
    EXPECT_FLOAT_EQ(PixelInspectorPanel::SwatchChannel(std::nanf("")), 0.0f) << "a broken readback is black";

    // The click helper is handed Draw() as its way of drawing frames, because this fixture's panel
    // appears only through that method.
    ASSERT_TRUE(ClickFirstMatching([](const ui::TextCmd& t) { return t.text == "Select"; }, [this] { Draw(); }));
    EXPECT_EQ(selection.Primary(), crate);
    // One selected entity, so the button selects the picked entity and nothing beside it.
    EXPECT_EQ(selection.Selected().size(), 1u);
}

TEST_F(PixelInspectorFrames, SkyPixelsShowTheFarPlaneNoNormalAndPickNothing) {
    // This box holds the origin, which is also the position Answer() fills in by default. Only the
    // missing geometry hit can keep the pick empty.
    Box("Everything", glm::vec3(0.0f), glm::vec3(1000.0f));
    panel.LockPixel(0.1f, 0.1f);
    Answer(glm::vec3(0.2f, 0.3f, 0.9f), false);
    Draw();
    EXPECT_NE(FindText(PixelInspectorPanel::kSky), nullptr);
    // rfind with start 0 gives 0 only when the text begins with "Normal", so each row may say
    // anything except that.
    for (const std::string& t : Shown()) EXPECT_NE(t.rfind("Normal", 0), 0u) << t;
    EXPECT_NE(FindText(PixelInspectorPanel::kNoEntity), nullptr);
    // Generation 0 is how an empty EntityID is told from a real one.
    EXPECT_EQ(panel.Picked().generation, 0u);

    // Now something is hit but its normal is not valid: the row stays and gives the reason in
    // place of a vector.
    Answer(glm::vec3(0.5f), true, glm::vec3(0.0f), false);
    Draw();
    EXPECT_NE(FindText("Normal  (not a lit PBR surface)"), nullptr);
}

TEST_F(PixelInspectorFrames, ThePickTakesTheSmallestBoxHoldingThePointWithinItsMargin) {
    // Spans -5 to 5 on each axis, so it holds the small, hidden, first and second boxes. The flat
    // ones at z 10 are well outside it.
    const EntityID big = Box("Big", glm::vec3(0.0f), glm::vec3(10.0f));
    const EntityID small = Box("Small", glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    // Spans x 0.75 to 1.25 and has the least volume at that spot, so it would win if the pick did
    // not check visibility.
    const EntityID hidden = Box("Hidden", glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.5f), false);
    // First and Second have the same box, so neither is smaller and the order in which they are
    // found decides.
    const EntityID first = Box("First", glm::vec3(-3.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    (void)Box("Second", glm::vec3(-3.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    // No height, so the plain volume of this box and of the wide one would both be 0. With a floor
    // on each extent, the area tells them apart: 1 x 1 against 4 x 4.
    const EntityID flat = Box("Flat", glm::vec3(3.0f, 0.0f, 10.0f), glm::vec3(1.0f, 0.0f, 1.0f));
    const EntityID wide = Box("Wide", glm::vec3(3.0f, 0.0f, 10.0f), glm::vec3(4.0f, 0.0f, 4.0f));
    struct Case {
        glm::vec3 point;
        EntityID expected;
        const char* why;
    };
    // The small box ends at x 1.5. A point at 1.54 still counts and one at 1.56 does not, which
    // puts the margin between 0.04 and 0.06.
    for (const Case& c : std::vector<Case>{
             {{1.0f, 0.0f, 0.0f}, small, "nested: the small box, and never the invisible one inside it"},
             {{1.54f, 0.0f, 0.0f}, small, "0.04 outside the small box still picks it"},
             {{1.56f, 0.0f, 0.0f}, big, "beyond the margin: the big box"},
             {{-3.0f, 0.0f, 0.0f}, first, "equal volumes: the first found"},
             {{3.2f, 0.0f, 10.2f}, flat, "flat boxes count with a floor on their extents"},
             {{5.04f, 0.0f, 0.0f}, big, "0.04 outside the big box still picks it"},
             {{4.5f, 0.0f, 11.5f}, wide, "only the wide flat box holds it"},
             {{50.0f, 0.0f, 0.0f}, EntityID{}, "outside everything"}}) {
        // Pick() is called directly, with no readback or frame, so only the choice of box is
        // tested.
        EXPECT_EQ(panel.Pick(world, c.point), c.expected) << c.why;
    }
    (void)hidden;
    panel.SetBoundsProvider({});
    EXPECT_EQ(panel.Pick(world, glm::vec3(1.0f, 0.0f, 0.0f)), EntityID{}) << "no bounds provider, no pick";
}

TEST_F(PixelInspectorFrames, ADestroyedPickLeavesItsRowsUntilTheNextReadbackPicksAgain) {
    const EntityID crate = Box("Crate", glm::vec3(0.0f), glm::vec3(1.0f));
    panel.LockPixel(0.5f, 0.5f);
    Answer(glm::vec3(0.5f), true, glm::vec3(0.0f));
    Draw();
    EXPECT_NE(FindText("Entity  Crate"), nullptr);
    // The readback stays the same here, so the panel must notice by itself that the entity it
    // remembers is gone.
    world.DestroyEntity(crate);
    Draw();
    EXPECT_EQ(FindText("Entity  Crate"), nullptr);
    EXPECT_NE(FindText(PixelInspectorPanel::kNoEntity), nullptr);
    const EntityID other = Box("Other", glm::vec3(0.0f), glm::vec3(1.0f));
    Draw();
    EXPECT_NE(FindText(PixelInspectorPanel::kNoEntity), nullptr) << "the pick runs on a new readback only";
    // Same color and point as before. The higher sequence number alone makes the panel pick again
    // and find the new box.
    Answer(glm::vec3(0.5f), true, glm::vec3(0.0f));
    Draw();
    EXPECT_EQ(panel.Picked(), other);
    // Unnamed entities are labelled by index.
    world.RemoveComponent<NameComponent>(other);
    Draw();
    // The first "Entity" is the row's title and the second starts the fallback name, hence the
    // doubled word.
    EXPECT_NE(FindText("Entity  Entity " + std::to_string(other.index)), nullptr);
}

// Inside the editor: the command opens the window, locks the pixel, and the
// docked window reads the probe and picks through the editor's entity boxes.
class PixelInspectorWindow : public frames::EditorFrames {};

TEST_F(PixelInspectorWindow, EditorPixelLocksOpensTheWindowAndItPicksThroughTheEditorsBounds) {
    ASSERT_EQ(frames::Console("editor.open " + scenePath).rfind("opened", 0), 0u);
    auto* panel = app->Registry().FindPanelAs<PixelInspectorPanel>("Pixel Inspector");
    ASSERT_NE(panel, nullptr);
    rhi::PixelProbe probe;
    core::ConsoleSystem::Instance().RegisterBuiltinCommands();
    EXPECT_NE(frames::Console("help").find("  editor.pixel \xE2\x80\x94 Pixel Inspector: inspect a viewport point (0..1, "
                                           "top-left origin) and lock there: editor.pixel <u> <v> | status.\n"),
              std::string::npos);
    // The editor in this fixture has no renderer, so the panel starts without a probe until the
    // test hands it one.
    EXPECT_EQ(frames::Console("editor.pixel status"), PixelInspectorPanel::kNoRenderer);
    panel->SetProbe(&probe);
    EXPECT_EQ(frames::Console("editor.pixel status"), PixelInspectorPanel::kMoveCursor);
    EXPECT_FALSE(panel->Locked());
    struct Case {
        const char* line;
        const char* reply;
        float u, v;
    };
    // The rows run in order on one panel. The two usage replies expect 0.5, 0.5, the panel's
    // starting values, and so must come before any row that sets a pixel. Too large a number,
    // 1e40, ends at 1, while nan and -inf end at 0.
    for (const Case& c : std::vector<Case>{
             {"editor.pixel", "usage: editor.pixel <u> <v> | status", 0.5f, 0.5f},
             {"editor.pixel 0.3", "usage: editor.pixel <u> <v> | status", 0.5f, 0.5f},
             {"editor.pixel 0.25 0.75", "inspecting 0.25 0.75", 0.25f, 0.75f},
             // Clamped to the image; the reply repeats the words as typed.
             {"editor.pixel 1.5 -2", "inspecting 1.5 -2", 1.0f, 0.0f},
             // Words that are not numbers read as 0; a number's leading digits count.
             {"editor.pixel abc 0.5", "inspecting abc 0.5", 0.0f, 0.5f},
             {"editor.pixel nan 0.5x", "inspecting nan 0.5x", 0.0f, 0.5f},
             {"editor.pixel 1e40 -inf", "inspecting 1e40 -inf", 1.0f, 0.0f},
             {"editor.pixel 0.5 0.5 3", "inspecting 0.5 0.5", 0.5f, 0.5f}}) {
        EXPECT_EQ(frames::Console(c.line), c.reply) << c.line;
        EXPECT_FLOAT_EQ(panel->U(), c.u) << c.line;
        EXPECT_FLOAT_EQ(panel->V(), c.v) << c.line;
    }
    // The lock comes from the command, as it was off before the table ran.
    EXPECT_TRUE(panel->Locked());
    EXPECT_TRUE(app->Context().Settings().dock.HasPanel("Pixel Inspector"));
    // A pixel is chosen now but the result is not valid yet, so the status has moved on from
    // asking for the cursor.
    EXPECT_EQ(frames::Console("editor.pixel status"), PixelInspectorPanel::kReading);

    // The crate (a cube mesh, its box a 1 m cube without a renderer's bounds) under the pixel.
    probe.result.valid = 1;
    probe.result.geometryHit = 1;
    probe.result.worldX = 0.2f;
    probe.result.worldY = 0.9f;
    probe.result.worldZ = 0.0f;
    probe.result.colorR = probe.result.colorG = probe.result.colorB = 1.0f;
    // Any number the panel has not seen would do; the change is what starts the pick.
    probe.result.sequence = 7;
    ASSERT_TRUE(app->ShowPanel("Pixel Inspector", "Details"));
    Step();
    EXPECT_NE(FindText("Entity  Crate"), nullptr);
    EXPECT_EQ(probe.request.active, 1);
    const std::string status = frames::Console("editor.pixel status");
    // The pixel reads (0, 0) because the test leaves those fields unset. The check stops before
    // the distance, whose value depends on the editor's camera, and the end of the line is checked
    // separately.
    EXPECT_EQ(status.rfind("pixel (0, 0) at u 0.500 v 0.500 (locked); color 1.000 1.000 1.000 luminance 1.000; world "
                           "(0.20, 0.90, 0.00) distance ", 0), 0u) << status;
    EXPECT_TRUE(status.ends_with("; entity Crate")) << status;
    EXPECT_TRUE(ClickFirstText("Select"));
    // The button acts on the editor's own selection, which this test did not hand to the panel.
    EXPECT_EQ(app->Selection().Primary(), Find("Crate"));
}

}  // namespace
}  // namespace zorv::editor
