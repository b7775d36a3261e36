// The Place Actors window and the viewport it feeds, in editor frames: the
// search filter hides whole categories, a row's button places its actor in
// front of the camera as one "Place <label>" step, dragging a row onto the
// viewport places it under the mouse as "Place <id>", and a right click on the
// viewport opens its menu, whose rows place at the clicked point.

#include <cstring>

#include "editor/shell/viewport/ActorPlacement.h"
#include "editor/world/PlaceActorsPanel.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Transform.h"

namespace zorv::editor {
namespace {

// Drives the editor as a user would: the tests set the mouse and the search text, run frames with
// Step, find rows by the text drawn, and then check the world, the selection and the undo names.
// Input takes effect only when a frame runs, so each change is followed by a Step before its
// result is read. The table here checks the label filter alone, without frames: the search may
// match anywhere in the label, across a space too, and its case does not matter.
TEST(PlaceActorsSearch, FiltersOnTheLowerCasedLabel) {
    struct Case {
        const char* label;
        const char* search;
        bool shown;
    } cases[] = {
        {"Point Light", "", true},       {"Point Light", "light", true}, {"Point Light", "LIGHT", true},
        {"Spot Light", "t li", true},    {"Cube", "light", false},       {"Cine Camera", "camera", true},
        {"Camera", "zzz", false},        {"Cube", "cubes", false},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaceActorsPanel::Matches(c.label, c.search), c.shown) << c.label << " / " << c.search;
}

using frames::Console;

class PlaceActorsFrames : public frames::EditorFrames {
protected:
    void SetUp() override {
        // The base set-up comes first, as the lines below work through app and world.
        frames::EditorFrames::SetUp();
        ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
        Console("editor.panel Place Actors show");
        // The cast gives null both when no such panel is registered and when it has another type.
        // The fatal check after it then keeps the test body from running.
        panel = dynamic_cast<PlaceActorsPanel*>(app->Registry().FindPanel("Place Actors"));
        ASSERT_NE(panel, nullptr);
        Step();
    }
    void Search(const char* text) {
        // strncpy fills the rest of the range with zeros, so "zzz" after "camera" leaves no old
        // letters behind. The last byte is not written. The Step then draws a frame with the new
        // filter.
        std::strncpy(panel->SearchBuffer(), text, PlaceActorsPanel::kSearchBytes - 1);
        Step();
    }
    bool Drawn(std::string_view text) { return FindText(text) != nullptr; }
    glm::vec2 ViewportMiddle() const {
        const ViewportRect& r = app->ViewportRectangle();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    PlaceActorsPanel* panel = nullptr;
};

// The cases share one editor, so each search also has to undo the hiding done by the one before.
TEST_F(PlaceActorsFrames, SearchShowsOnlyCategoriesWithMatchingRows) {
    struct Case {
        const char* search;
        std::vector<const char*> shown, hidden;
    } cases[] = {
        {"", {"Basic", "Lights", "Cameras", "Volumes", "Characters"}, {}},
        {"light", {"Lights"}, {"Basic", "Cameras", "Volumes", "Characters"}},
        {"camera", {"Cameras"}, {"Basic", "Lights", "Volumes", "Characters"}},
        {"zzz", {}, {"Basic", "Lights", "Cameras", "Volumes", "Characters"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        Search(c.search);
        for (const char* header : c.shown) EXPECT_TRUE(Drawn(header)) << header;
        for (const char* header : c.hidden) EXPECT_FALSE(Drawn(header)) << header;
    }
}

TEST_F(PlaceActorsFrames, ARowsButtonPlacesInFrontOfTheCameraAsOneStep) {
    Search("spot");
    // The rows are reached by opening their category header first.
    ASSERT_TRUE(ClickText("Lights"));
    ASSERT_TRUE(ClickText("Spot Light"));
    // The entity is named "SpotLight", without the space that the row's label and the undo step
    // have.
    const EntityID spot = Find("SpotLight");
    ASSERT_TRUE(world.IsAlive(spot));
    EXPECT_EQ(app->Selection().Primary(), spot);
    const glm::vec3 expected = app->SpawnPoint();
    EXPECT_EQ(world.GetComponent<Transform>(spot).position, expected);
    // The newest step is at the front. The check is fatal so that the undo below is known to act
    // on this step, and that single undo must remove the whole entity.
    ASSERT_EQ(app->History().GetUndoNames().front(), "Place Spot Light");
    Console("editor.undo");
    EXPECT_FALSE(world.IsAlive(spot));
    EXPECT_FALSE(Find("SpotLight").IsValid());
}

TEST_F(PlaceActorsFrames, DraggingARowOntoTheViewportPlacesUnderTheMouse) {
    Search("cube");
    ASSERT_TRUE(ClickText("Basic"));
    Step();
    const ui::TextCmd* row = FindText("Cube");
    ASSERT_NE(row, nullptr);
    // A point just inside the text: 3 px from its left edge and half its height down. Both ends of
    // the drag are copied out before more frames are drawn.
    const glm::vec2 from(row->position.x + 3.0f, row->position.y + row->size * 0.5f), to = ViewportMiddle();
    MoveMouse(from.x, from.y);
    Step();
    Press();
    Step();
    // The mouse travels in quarters with a frame for each, so the drag is seen to move before it
    // arrives. The fourth step has factor 1 and lands on the middle of the viewport.
    for (int i = 1; i <= 4; ++i) {
        const glm::vec2 p = from + (to - from) * (float(i) / 4.0f);
        MoveMouse(p.x, p.y);
        Step();
    }
    // Read while the button is still down, at the mouse position where the drop will happen.
    const glm::vec3 expected = app->PlacementPoint();
    Release();
    Step();
    const EntityID cube = Find("Cube");
    ASSERT_TRUE(world.IsAlive(cube)) << "the viewport took the PLACE_ACTOR payload";
    EXPECT_EQ(world.GetComponent<Transform>(cube).position, expected);
    EXPECT_NEAR(expected.y, 0.0f, 1e-4f) << "on the ground under the mouse";
    EXPECT_EQ(app->History().GetUndoNames().front(), "Place cube");
}

TEST_F(PlaceActorsFrames, RightClickOpensTheViewportMenuAndAMovedRightDragDoesNot) {
    const glm::vec2 at = ViewportMiddle();
    // Presses the right button at the middle, moves by the given pixels with it held, and
    // releases. Index 1 is the right button, and both its held state and its press or release are
    // set for the frame.
    const auto rightClick = [&](float moved) {
        MoveMouse(at.x, at.y);
        Step();
        next.mouseDown[1] = 1;
        next.mousePressed[1] = 1;
        Step();
        MoveMouse(at.x + moved, at.y);
        Step();
        next.mouseDown[1] = 0;
        next.mouseReleased[1] = 1;
        Step();
        Step();
        Step();  // the menu opens measured, a frame unseen, as the menu bar's do
    };
    // The limit lies between the two calls: 5 px counts as a drag, 4 px is still a click. The drag
    // goes first, while no menu is open that could be mistaken for its result.
    rightClick(5.0f);
    EXPECT_FALSE(Drawn("Place Entity")) << "5 px is a camera drag";
    rightClick(4.0f);
    ASSERT_TRUE(Drawn("Place Entity"));
    EXPECT_TRUE(Drawn("Move Camera Here"));
    // Read before the menu rows are clicked, since those clicks move the mouse away from the point
    // where the sphere must appear.
    const glm::vec3 point = app->ContextMenuPoint();
    ASSERT_TRUE(ClickText("Place Entity"));
    ASSERT_TRUE(ClickText("Sphere"));
    const EntityID sphere = Find("Sphere");
    ASSERT_TRUE(world.IsAlive(sphere));
    EXPECT_EQ(world.GetComponent<Transform>(sphere).position, point);
    EXPECT_EQ(app->History().GetUndoNames().front(), "Place Sphere");
}

}  // namespace
}  // namespace zorv::editor
