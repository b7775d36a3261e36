// The viewport camera's requests and presets, the Go to Location dialog, the
// Edit menu's selection by type, and the Help menu's two windows.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <glm/geometric.hpp>

#include "editor/content/AboutDialog.h"
#include "editor/shell/app/EditorApp.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;
namespace fs = std::filesystem;

// Drives the editor through console commands, key chords, mouse input and direct calls, then
// checks the camera, selection, status line and drawn text. Most camera work goes through one
// pending request that a later Step carries out, so a test queues it, steps, and only then reads
// the camera; FrameBounds moves the camera at once. Tests that need entities load the fixture's
// scene or build their own in its world. EditorAbout adds known texts to the same setup for the
// About window.
class EditorView : public EditorFrames {
protected:
    // Compares the whole text of a draw command, so a label that merely contains the words does
    // not count.
    bool Drawn(const std::string& text) const {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == text) return true;
        }
        return false;
    }
    // Framing is judged by how far the camera stands from the point it looks at, whichever way it
    // faces.
    float Distance() const { return glm::length(app->Camera().position - app->Camera().target); }
};

TEST_F(EditorView, FramingKeepsTheDirectionAndFitsTheBox) {
    struct Case {
        float fov;
        glm::vec3 minimum, maximum;
        float distance;
    };
    // Half the diagonal of a box with sides of 2 is 1.732; divided by the sine of half the 60
    // degree view it gives 3.464, and the 1.1 margin makes it about 3.81.
    const float box = std::sqrt(12.0f) * 0.5f / std::sin(glm::radians(30.0f)) * 1.1f;
    const Case cases[] = {
        {60.0f, glm::vec3(3.0f), glm::vec3(3.0f), 1.5f},  // a point: 1.1, raised to the minimum
        {5.0f, glm::vec3(0.0f), glm::vec3(0.0f), 0.5f / std::sin(glm::radians(5.0f)) * 1.1f},  // treated as 10 degrees
        {60.0f, glm::vec3(-1.0f), glm::vec3(1.0f), box},
    };
    for (const Case& c : cases) {
        app->Camera().fovDegrees = c.fov;
        // Taken before the framing call, which moves the camera; each case starts from where the
        // previous one left it.
        const glm::vec3 forward = app->Camera().Forward();
        app->Context().View().requests.FrameBounds(c.minimum, c.maximum);
        EXPECT_NEAR(Distance(), c.distance, 1e-4f) << c.fov;
        EXPECT_EQ(app->Camera().target, (c.minimum + c.maximum) * 0.5f);
        // Both vectors have unit length, so a dot product of 1 means the camera only slid along
        // its line of sight and did not turn.
        EXPECT_NEAR(glm::dot(glm::normalize(app->Camera().target - app->Camera().position), forward), 1.0f, 1e-5f);
    }
}

TEST_F(EditorView, CameraRequestsRunInTheNextFrameAndTheNewestWins) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    // With an empty selection the command answers at once and has nothing to frame; the same
    // command succeeds after the select below.
    EXPECT_EQ(Console("editor.frame"), "nothing selected");
    Console("editor.select Crate");
    EXPECT_EQ(Console("editor.frame"), "framing selection");
    EXPECT_EQ(Console("editor.goto 4 5 6"), "looking at 4 5 6") << "replaces the frame request";
    // Still waiting, because no frame has run since the two commands. Only the goto point is left,
    // which the target after Step confirms.
    EXPECT_TRUE(app->Context().View().requests.PendingRequest().pending);
    Step();
    EXPECT_FALSE(app->Context().View().requests.PendingRequest().pending);
    EXPECT_EQ(app->Camera().target, glm::vec3(4.0f, 5.0f, 6.0f));

    // F frames the crate (centre (0, 0.5, 0), scale 2).
    Chord(KeyCode::F, false);
    Step();
    EXPECT_EQ(app->Camera().target, glm::vec3(0.0f, 0.5f, 0.0f));
    // Frame All takes the ground too: the same centre height, further away.
    const float crateDistance = Distance();
    EXPECT_EQ(Console("editor.frame all"), "framing all");
    Step();
    // The ground is much wider than the crate, so a distance over four times larger shows that its
    // extent was counted.
    EXPECT_GT(Distance(), crateDistance * 4.0f);
    // One bad coordinate refuses the command, and the answer names the argument that failed.
    EXPECT_EQ(Console("editor.goto 1 x 2"), "not a number: x");
}

TEST_F(EditorView, FramingNothingSaysSoAndPlayDropsTheRequest) {
    const glm::vec3 start = app->Camera().position;
    EXPECT_EQ(Console("editor.frame all"), "framing all");
    // The command is accepted even with no entities; the empty scene is noticed when the request
    // runs, which reports it and leaves the camera alone.
    Step();
    EXPECT_EQ(app->StatusText(), "The scene is empty");
    EXPECT_EQ(app->Camera().position, start);

    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Console("editor.play");
    ASSERT_TRUE(app->Play().IsPlaying());
    EXPECT_EQ(Console("editor.frame all"), "framing all");
    Step();
    // The frame consumes the request without acting on it. Were it merely postponed, it would
    // still be pending here and would move the camera after Stop.
    EXPECT_FALSE(app->Context().View().requests.PendingRequest().pending);
    EXPECT_EQ(app->Camera().position, start) << "a request made while playing is dropped";
    Console("editor.stop");
    Step();
    EXPECT_EQ(app->Camera().position, start) << "and not run after the session";
}

TEST_F(EditorView, GoToLocationStartsAtTheLookAtPointAndCancelLeavesTheCamera) {
    app->Camera().target = glm::vec3(7.0f, 0.0f, 2.0f);
    app->Context().View().requests.OpenGoToLocation();
    // The dialog holds (7, 0, 2) from the moment it opened, so the two points differ and the check
    // can tell a copy from a live reading.
    app->Camera().target = glm::vec3(9.0f);  // moved after opening: the dialog keeps what it took
    Step();
    Step();
    EXPECT_EQ(app->Context().View().requests.GoToLocationTarget(), glm::vec3(7.0f, 0.0f, 2.0f));
    ASSERT_TRUE(Drawn("World position (metres) to look at:"));
    ASSERT_TRUE(ClickText("Cancel"));
    EXPECT_FALSE(app->Context().View().requests.PendingRequest().pending);
    EXPECT_EQ(app->Camera().target, glm::vec3(9.0f));

    app->Context().View().requests.OpenGoToLocation();
    Step();
    // The dialog took (9, 9, 9) when it opened. With the camera now aimed at the origin, a final
    // target of 9 can only come from the dialog.
    app->Camera().target = glm::vec3(0.0f);
    ASSERT_TRUE(ClickText("Go"));
    Step();  // the request runs in the frame after the click
    EXPECT_FALSE(Drawn("World position (metres) to look at:"));
    EXPECT_EQ(app->Camera().target, glm::vec3(9.0f)) << "Go looks at the dialog's point";
}

TEST_F(EditorView, ViewPresetsTurnAboutThePivotAndLookingAroundReturnsToPerspective) {
    // Kept to compare with after two presets in a row: perspective must return to these angles,
    // not to those of the top view.
    const float yaw = app->Camera().yaw, pitch = app->Camera().pitch;
    EXPECT_EQ(Console("editor.view top"), "view top");
    Step();
    EXPECT_EQ(app->Context().View().requests.EffectiveViewPreset(), ViewPreset::Top);
    // This is a quarter turn less 0.001 radians, so the view stops just short of straight down.
    EXPECT_FLOAT_EQ(app->Camera().pitch, 1.5697963f);
    EXPECT_GT(app->Camera().position.y, 4.9f) << "above the pivot, at least the smallest radius";
    EXPECT_EQ(Console("editor.view right"), "view right");
    Step();
    EXPECT_FLOAT_EQ(app->Camera().yaw, -1.5707963f);
    EXPECT_FLOAT_EQ(app->Camera().pitch, 0.0f);
    EXPECT_EQ(Console("editor.view perspective"), "view perspective");
    Step();
    EXPECT_FLOAT_EQ(app->Camera().yaw, yaw) << "the angles from before the first preset";
    EXPECT_FLOAT_EQ(app->Camera().pitch, pitch);

    Console("editor.view front");
    Step();
    // Changing the yaw directly stands in for mouse look. The next frame finds the angles no
    // longer match the front preset and reports perspective.
    app->Camera().yaw += 0.2f;  // the user looks around
    Step();
    EXPECT_EQ(app->Context().View().requests.EffectiveViewPreset(), ViewPreset::Perspective);
    EXPECT_EQ(Console("editor.view sideways"), "usage: editor.view <perspective|top|front|right>");
}

TEST_F(EditorView, ABoxDragSelectsWhatLiesInsideAndModifiersKeepTheRest) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    const EntityID crate = Find("Crate");
    app->Context().View().requests.FrameBounds(glm::vec3(-1.0f, -0.5f, -1.0f), glm::vec3(1.0f, 1.5f, 1.0f));  // the crate mid-window
    Step();
    const ViewportRect rect = app->ViewportRectangle();
    ASSERT_GT(rect.width, 100.0f);
    // Plays one drag over separate frames: hover, press, halfway, end, release. The modifier is
    // set before the press and cleared only after the release frame, so it holds for the whole
    // drag.
    const auto drag = [&](glm::vec2 from, glm::vec2 to, bool shift) {
        next.shift = shift;
        MoveMouse(from.x, from.y);
        Step();
        Press();
        Step();
        // Clears the press event so that the following frames read as a held button, not as new
        // clicks.
        next.mousePressed[0] = 0;
        MoveMouse((from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f);
        Step();
        MoveMouse(to.x, to.y);
        Step();
        Release();
        Step();
        next.shift = 0;
    };
    // Below the viewport's toolbar band, whose presses are its buttons'.
    const glm::vec2 corner(rect.x + 5.0f, rect.y + 35.0f);
    // Five pixels inside the far edges, so the release still falls within the viewport.
    const glm::vec2 farCorner(rect.x + rect.width - 5.0f, rect.y + rect.height - 5.0f);
    drag(corner, farCorner, false);
    EXPECT_EQ(app->Selection().Selected(), std::vector<EntityID>{crate}) << "the ground has no mesh to pick";
    // An empty box with shift keeps the selection; without a modifier it clears it.
    const glm::vec2 empty = corner + glm::vec2(30.0f, 30.0f);
    // The box is 30 pixels on a side near the corner, well away from the crate framed in the
    // middle.
    drag(corner, empty, true);
    EXPECT_EQ(app->Selection().Selected(), std::vector<EntityID>{crate});
    drag(corner, empty, false);
    EXPECT_TRUE(app->Selection().Selected().empty());
    // A hidden layer's entities are neither boxed nor clicked.
    EXPECT_EQ(Console("editor.layer 0 hide"), "Default hidden");
    drag(corner, farCorner, false);
    EXPECT_TRUE(app->Selection().Selected().empty());
    // Shown again before the camera turns; otherwise the last empty result could be due to the
    // hidden layer.
    Console("editor.layer 0 show");
    // Behind the camera nothing projects into the box.
    app->Camera().yaw += 3.14159f;
    Step();
    drag(corner, farCorner, false);
    EXPECT_TRUE(app->Selection().Selected().empty());
}

TEST_F(EditorView, PlainLetterShortcutsLeaveThePossessedGameItsKeys) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    // The starting value. The first G flips it, the one during play must leave it flipped, and the
    // one after ejecting flips it back.
    const bool grid = app->Preferences().showGrid;
    Chord(KeyCode::G, false);
    EXPECT_NE(app->Preferences().showGrid, grid);
    Console("editor.play");
    ASSERT_TRUE(app->Play().IsPlaying());
    Chord(KeyCode::G, false);
    EXPECT_NE(app->Preferences().showGrid, grid) << "the game has the keyboard";
    // Ejecting gives the keyboard back to the editor while the play session goes on, so the same
    // key works again before Stop.
    EXPECT_EQ(Console("editor.eject"), "ejected");
    Chord(KeyCode::G, false);
    EXPECT_EQ(app->Preferences().showGrid, grid);
    Console("editor.stop");
}

TEST_F(EditorView, SelectAllByTypeAndInvertSelection) {
    // Builds a named entity with a transform and one component of the given type. The name is
    // written into the stored component, and snprintf cuts it to fit and ends it with a zero.
    const auto make = [&](const char* name, auto component) {
        const EntityID e = world.CreateEntity();
        world.AddComponent(e, NameComponent{});
        std::snprintf(world.GetComponent<NameComponent>(e).name, sizeof(NameComponent::name), "%s", name);
        world.AddComponent(e, Transform{});
        world.AddComponent(e, component);
        return e;
    };
    const EntityID point = make("Point", PointLightComponent{});
    const EntityID sun = make("Sun", DirectionalLightComponent{});
    const EntityID spot = make("Spot", SpotLightComponent{});
    const EntityID mesh = make("Mesh", MeshComponent{});
    const EntityID camera = make("Camera", CameraComponent{});
    struct Case {
        int type;
        std::vector<EntityID> expected;
    };
    // Each call replaces the selection of the one before, so type 3, which matches nothing here,
    // must also clear the camera left by type 2.
    for (const Case& c : {Case{0, {point, sun}}, Case{1, {mesh}}, Case{2, {camera}}, Case{3, {}}}) {
        app->Context().Editing().SelectAllByType(world, c.type);
        EXPECT_EQ(app->Selection().Selected(), c.expected) << c.type;
    }
    app->Context().Editing().SelectAllByType(world, 0);
    // Of the five entities, point and sun are selected, so inverting gives the other three in
    // creation order; a second inversion restores the first two.
    app->Context().Editing().InvertSelection(world);
    EXPECT_EQ(app->Selection().Selected(), (std::vector<EntityID>{spot, mesh, camera}));
    app->Context().Editing().InvertSelection(world);
    EXPECT_EQ(app->Selection().Selected(), (std::vector<EntityID>{point, sun}));
    EXPECT_EQ(app->Selection().Primary(), sun) << "the last one added";
}

TEST_F(EditorView, TheShortcutsWindowListsEveryGroupAndCloses) {
    EXPECT_EQ(Console("editor.shortcuts"), "Keyboard Shortcuts open");
    Step();
    Step();
    for (const char* text : {"Scene", "Selection", "Viewport", "Play", "Blueprints", "Text fields", "Ctrl+O", "Open scene",
                             "Shortcuts act when no text field has focus."}) {
        EXPECT_TRUE(Drawn(text)) << text;
    }
    ASSERT_TRUE(ClickText("Close"));
    Step();
    // The footer sentence serves as the sign that the window is gone, as short words such as Scene
    // or Play could also be drawn elsewhere.
    EXPECT_FALSE(Drawn("Shortcuts act when no text field has focus."));
}

class EditorAbout : public EditorView {
protected:
    // The base setup runs first because About() reaches the dialog through app.
    void SetUp() override {
        EditorView::SetUp();
        // The heading mark and the mixed line endings tell the two outputs apart: the window draws
        // Licence, while the written file must keep the mark and the carriage return.
        About().SetTexts("# Licence\r\nUse it well.\n", "");
    }
    // The lookup result is dereferenced unchecked, so the dialog must already be registered as a
    // window.
    AboutDialog& About() { return *app->Registry().FindWindowAs<AboutDialog>(); }
};

TEST_F(EditorAbout, TheTextsExpandInTurnAndAnEmptyOneSaysSo) {
    EXPECT_EQ(Console("editor.about license"), "About open");
    Step();
    Step();
    EXPECT_TRUE(Drawn("Licence")) << "a heading without its marks";
    EXPECT_TRUE(Drawn("Use it well."));
    EXPECT_EQ(About().ShownText(), AboutDialog::License);
    // The notices replace the licence directly; this build has none embedded here.
    ASSERT_TRUE(ClickText("Third-Party Notices"));
    EXPECT_EQ(About().ShownText(), AboutDialog::Notices);
    EXPECT_TRUE(Drawn("(not embedded in this build)"));
    EXPECT_FALSE(Drawn("Use it well."));
    ASSERT_TRUE(ClickText("Hide"));
    EXPECT_EQ(About().ShownText(), AboutDialog::None);
    ASSERT_TRUE(ClickText("Close"));
    EXPECT_FALSE(About().IsOpen());

    // Any other argument opens it collapsed; the file holds the text byte for byte.
    EXPECT_EQ(Console("editor.about credits"), "About open");
    EXPECT_EQ(About().ShownText(), AboutDialog::None);
    About().Open(AboutDialog::License);
    // The system's temporary folder is this test's own for the write.
    const char* oldTmp = std::getenv("TMPDIR");
    // Copied before setenv, since changing the environment may invalidate the pointer from getenv.
    // Later oldTmp is only tested for null, to tell an unset variable from an empty one.
    const std::string savedTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", root.c_str(), 1);
    const std::string path = About().WriteShownText();
    About().Open(AboutDialog::Notices);
    const std::string emptyPath = About().WriteShownText();
    // Restored before the assertions below, because a failed ASSERT leaves the test at once and
    // would keep the changed variable for later tests.
    if (oldTmp) ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else ::unsetenv("TMPDIR");
    ASSERT_FALSE(path.empty());
    std::ostringstream bytes;
    // Binary mode keeps the carriage return, so the comparison sees the bytes as they were
    // written.
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    EXPECT_EQ(bytes.str(), "# Licence\r\nUse it well.\n");
    EXPECT_EQ(fs::path(path).filename(), "ZorvEngine-LICENSE.txt");
    // Not a guessable name in the shared folder: a folder of its own, for this user only.
    const fs::path folder = fs::path(path).parent_path();
    EXPECT_EQ(folder.parent_path(), root);
    EXPECT_NE(folder.filename().string(), "ZorvEngine-LICENSE.txt");
    // The mask keeps only the read, write and execute bits, which must be 0700: everything for the
    // owner, nothing for group or others.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    ASSERT_FALSE(emptyPath.empty());
    EXPECT_EQ(fs::path(emptyPath).parent_path(), folder) << "one folder per dialog";
    EXPECT_EQ(fs::file_size(emptyPath), 0u) << "an empty text writes an empty file";
}

}  // namespace
}  // namespace zorv::editor
