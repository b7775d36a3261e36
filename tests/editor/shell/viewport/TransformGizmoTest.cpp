// The transform gizmo driven by scripted mouse frames through a real camera:
// a drag on a handle moves the selection and records one command; Escape,
// clicks off the handles and outside the viewport record nothing.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/viewport/EditorCameraState.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/viewport/GizmoGeometry.h"
#include "editor/shell/viewport/TransformGizmo.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

class GizmoDrag : public ::testing::Test {
protected:
    void SetUp() override {
        camera.position = {0.0f, 3.0f, -10.0f};
        camera.pitch = 0.3f;
        frame.viewport = {0.0f, 0.0f, 800.0f, 600.0f};
        frame.viewProjection = camera.ViewProjection(800.0f / 600.0f);
        frame.cameraPosition = camera.position;
        a = Make({0, 0, 0});
        b = Make({2, 0, 0});
    }
    EntityID Make(glm::vec3 position) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = position;
        world.AddComponent(e, t);
        return e;
    }
    glm::vec2 Project(glm::vec3 p) const {
        glm::vec2 pixel;
        EXPECT_TRUE(ProjectToScreen(p, frame.viewProjection, frame.viewport, pixel));
        return pixel;
    }
    void Step(glm::vec2 mouse, bool down, bool escape = false) {
        frame.mouseX = mouse.x;
        frame.mouseY = mouse.y;
        frame.mouseDown = down;
        frame.escapeDown = escape;
        gizmo.Update(world, history, selection, settings, frame);
    }
    // Grabs the X handle half-way along it and drags the mouse to where `to` projects.
    void DragX(glm::vec3 to, bool escapeBeforeRelease = false) {
        Step({0, 0}, false);  // idle frame: pivot and size
        const glm::vec3 pivot = gizmo.Pivot();
        const glm::vec2 grab = Project(pivot + glm::vec3(gizmo.Scale() * 0.5f, 0, 0));
        Step(grab, false);
        ASSERT_EQ(gizmo.HoveredHandle(), 1);
        Step(grab, true);
        ASSERT_TRUE(gizmo.Dragging());
        const glm::vec2 target = Project(to + glm::vec3(gizmo.Scale() * 0.5f, 0, 0));
        Step(target, true);
        if (escapeBeforeRelease) Step(target, true, true);
        Step(target, false);
    }
    float X(EntityID e) { return world.GetComponent<Transform>(e).position.x; }

    core::World world;
    CommandHistory history;
    EntitySelection selection;
    GizmoSettings settings;
    TransformGizmo gizmo;
    EditorCameraState camera;
    GizmoFrameInput frame;
    EntityID a, b;
};

TEST_F(GizmoDrag, ADragAlongXMovesTheEntityAndUndoPutsItBack) {
    selection.Select(a);
    DragX({1.3f, 0, 0});
    EXPECT_NEAR(X(a), 1.3f, 0.01f);
    ASSERT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.GetUndoNames().front(), "Transform Entity");
    history.Undo();
    EXPECT_FLOAT_EQ(X(a), 0.0f);
}

TEST_F(GizmoDrag, SnappingRoundsTheDistance) {
    selection.Select(a);
    settings.snapEnabled = true;
    settings.translateSnap = 0.5f;
    DragX({1.3f, 0, 0});
    EXPECT_FLOAT_EQ(X(a), 1.5f);
}

TEST_F(GizmoDrag, EscapeRestoresEverythingAndRecordsNothing) {
    selection.Select(a);
    selection.Toggle(b);
    DragX({3.0f, 0, 0}, true);
    EXPECT_EQ(history.UndoCount(), 0u);
    EXPECT_FLOAT_EQ(X(a), 0.0f);
    EXPECT_FLOAT_EQ(X(b), 2.0f);
}

TEST_F(GizmoDrag, TwoSelectedEntitiesMoveTogetherAsOneStep) {
    selection.Select(a);
    selection.Toggle(b);  // primary b: the pivot is b's position
    DragX({3.0f, 0, 0});
    EXPECT_NEAR(X(b), 3.0f, 0.01f);
    EXPECT_NEAR(X(a), 1.0f, 0.01f);
    ASSERT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.GetUndoNames().front(), "Transform Selection");
    history.Undo();
    EXPECT_FLOAT_EQ(X(a), 0.0f);
    EXPECT_FLOAT_EQ(X(b), 2.0f);
}

TEST_F(GizmoDrag, PressesOffTheHandlesOrOutsideTheAreaDoNotDrag) {
    selection.Select(a);
    Step({0, 0}, false);
    Step({5, 5}, true);  // far from every handle
    EXPECT_FALSE(gizmo.Dragging());
    Step({5, 5}, false);
    // The same press on the handle, but the viewport window is elsewhere on screen.
    frame.area = {0.0f, 0.0f, 10.0f, 10.0f};
    const glm::vec2 grab = Project(gizmo.Pivot() + glm::vec3(gizmo.Scale() * 0.5f, 0, 0));
    Step(grab, false);
    Step(grab, true);
    EXPECT_FALSE(gizmo.Dragging());
    EXPECT_EQ(history.UndoCount(), 0u);
}

TEST(GizmoGeometry, RaysProjectionsAndSnapsAgree) {
    EditorCameraState camera;
    const ViewportRect viewport{10.0f, 20.0f, 640.0f, 360.0f};
    const glm::mat4 vp = camera.ViewProjection(640.0f / 360.0f);
    glm::vec2 pixel;
    ASSERT_TRUE(ProjectToScreen({1, 0, 0}, vp, viewport, pixel));
    const Ray ray = ScreenToWorldRay(pixel.x, pixel.y, vp, viewport);
    // The ray through a projected point passes through the point.
    const glm::vec3 toPoint = glm::vec3(1, 0, 0) - ray.origin;
    EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)) / glm::length(toPoint), 0.0f, 1e-3f);
    EXPECT_FALSE(ProjectToScreen(camera.position - camera.Forward(), vp, viewport, pixel));

    glm::vec3 u, v;
    const float vy = PerpendicularBasis({0, 1, 0}, u, v);
    EXPECT_FLOAT_EQ(vy, v.y);
    EXPECT_NEAR(u.z, -1.0f, 1e-6f);
    // Off the vertical the reference is Y: for X, u = X x Y = Z and v = X x Z = -Y, whose y is returned.
    EXPECT_FLOAT_EQ(PerpendicularBasis({1, 0, 0}, u, v), -1.0f);
    EXPECT_NEAR(glm::distance(u, glm::vec3(0, 0, 1)), 0.0f, 1e-6f);
    EXPECT_EQ(GizmoAxisDirection(0, Transform{}, false), glm::vec3(0, 0, 1));
    EXPECT_EQ(GizmoAxisDirection(3, Transform{}, true), glm::vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(DistancePointToSegment2D({3, 4}, {0, 0}, {0, 0}), 5.0f);
    EXPECT_FLOAT_EQ(SnapToStep(-0.25f, 0.5f), -0.5f);
    EXPECT_FLOAT_EQ(SnapToStep(0.7f, 0.0f), 0.7f);
    EXPECT_FALSE(RayPlaneIntersect({{0, 1, 0}, {0, 1, 0}}, {0, 0, 0}, {0, 1, 0}).has_value());  // behind
    const auto box = RayBoxDistance({{0, 0, -5}, {0, 0, 1}}, {-1, -1, -1}, {1, 1, 1});
    ASSERT_TRUE(box.has_value());
    EXPECT_FLOAT_EQ(*box, 4.0f);
}

// The cross marker: the line along u, then along v, each 0.08 of the size to
// either side of the point, in the given colour, after what the list held.
TEST(GizmoGeometry, TheCrossMarkerAppendsItsTwoLinesAcrossTheDirection) {
    std::vector<DebugLine> lines(1);
    const glm::vec4 colour{0.2f, 0.4f, 0.6f, 1.0f};
    AppendCrossMarker({1, 2, 3}, {1, 0, 0}, 2.5f, colour, lines);
    ASSERT_EQ(lines.size(), 3u);
    const float arm = 0.08f * 2.5f;
    const glm::vec3 from[] = {{1, 2, 3 - arm}, {1, 2 + arm, 3}};
    const glm::vec3 to[] = {{1, 2, 3 + arm}, {1, 2 - arm, 3}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(glm::distance(lines[1 + i].from, from[i]), 0.0f, 1e-6f) << i;
        EXPECT_NEAR(glm::distance(lines[1 + i].to, to[i]), 0.0f, 1e-6f) << i;
        EXPECT_EQ(lines[1 + i].color, colour);
    }
}

// The dragged axis wins over the hovered one; without a drag the hovered axis shows.
TEST(GizmoAxisColours, HighlightTheDraggedOrElseTheHoveredAxis) {
    const glm::vec4 red{0.95f, 0.35f, 0.35f, 1.0f}, green{0.35f, 0.95f, 0.35f, 1.0f}, blue{0.35f, 0.55f, 0.95f, 1.0f};
    const glm::vec4 yellow{1.0f, 0.9f, 0.2f, 1.0f};
    const struct {
        uint8_t hovered, active;
        glm::vec4 x, y, z;
    } cases[] = {
        {0, 0, red, green, blue},
        {2, 0, red, yellow, blue},
        {2, 3, red, green, yellow},
        {0, 1, yellow, green, blue},
        {4, 0, red, green, blue},  // a handle that is no axis
        {1, 4, red, green, blue},  // another handle dragged: no axis shows hovered
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GizmoAxisColor(1, c.hovered, c.active), c.x) << int(c.hovered) << " " << int(c.active);
        EXPECT_EQ(GizmoAxisColor(2, c.hovered, c.active), c.y) << int(c.hovered) << " " << int(c.active);
        EXPECT_EQ(GizmoAxisColor(3, c.hovered, c.active), c.z) << int(c.hovered) << " " << int(c.active);
    }
}

}  // namespace
}  // namespace zorv::editor

namespace zorv::editor {
namespace {

// A camera on +Z looking at the origin (or from `eye`), 800 by 600 pixels.
struct PickView {
    explicit PickView(glm::vec3 eye = {0, 0, 10}) {
        const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 800.0f / 600.0f, 0.1f, 100.0f);
        viewProjection = proj * glm::lookAt(eye, glm::vec3(0), glm::vec3(0, 1, 0));
    }
    glm::vec2 At(glm::vec3 p) const {
        glm::vec2 pixel{-1.0f};
        EXPECT_TRUE(ProjectToScreen(p, viewProjection, viewport, pixel));
        return pixel;
    }
    glm::mat4 viewProjection{1.0f};
    ViewportRect viewport{0.0f, 0.0f, 800.0f, 600.0f};
};

TEST(GizmoPickAxis, TheNearestHandleWithinEightPixelsWinsAndTiesGoToTheLowerAxis) {
    const PickView front;
    const PickView corner({6, 8, 10});
    const glm::vec2 c = front.At({0, 0, 0});
    const glm::vec2 xMid = (c + front.At({1, 0, 0})) * 0.5f;
    const glm::vec2 yMid = (c + front.At({0, 1, 0})) * 0.5f;
    Transform turned;  // 90 degrees about Z: its X handle lies along world Y
    turned.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    struct Case {
        const char* name;
        const PickView* view;
        glm::vec3 pivot;
        bool worldSpace;
        Transform selected;
        glm::vec2 mouse;
        uint8_t expected;
    } cases[] = {
        {"on the pivot all three tie: X", &front, {0, 0, 0}, true, {}, c, 1},
        {"7.9 px above the X handle", &front, {0, 0, 0}, true, {}, xMid - glm::vec2(0, 7.9f), 1},
        {"8.0 px above the X handle is outside", &front, {0, 0, 0}, true, {}, xMid - glm::vec2(0, 8.0f), 0},
        {"on the Y handle", &front, {0, 0, 0}, true, {}, yMid + glm::vec2(3, 0), 2},
        // Z points at the camera: its handle is the pivot's pixel, so below the pivot it ties with X and Y.
        {"below the pivot, Z seen end-on", &front, {0, 0, 0}, true, {}, c + glm::vec2(0, 7.9f), 1},
        {"far from every handle", &front, {0, 0, 0}, true, {}, {100, 100}, 0},
        {"the Z handle seen from a corner", &corner, {0, 0, 0}, true, {},
         (corner.At({0, 0, 0}) + corner.At({0, 0, 1})) * 0.5f, 3},
        {"local space: X of a turned entity along world Y", &front, {0, 0, 0}, false, turned, yMid, 1},
        {"world space ignores the turn", &front, {0, 0, 0}, true, turned, yMid, 2},
        {"pivot behind the camera", &front, {0, 0, 20}, true, {}, c, 0},
        {"pivot on the camera plane", &front, {0, 0, 10}, true, {}, c, 0},
    };
    for (const Case& k : cases) {
        TransformGizmo gizmo;
        gizmo.SetView(k.worldSpace, k.view->viewProjection, k.view->viewport);
        gizmo.SetPivot(k.pivot, 1.0f);
        EXPECT_EQ(gizmo.PickAxis(k.selected, k.mouse), k.expected) << k.name;
    }

    // A tip behind the camera skips only that axis: Z crosses the camera plane, X is still picked.
    TransformGizmo near;
    near.SetView(true, front.viewProjection, front.viewport);
    near.SetPivot({0, 0, 9.5f}, 1.0f);
    glm::vec2 pivot, xTip, zTip;
    ASSERT_TRUE(ProjectToScreen({0, 0, 9.5f}, front.viewProjection, front.viewport, pivot));
    ASSERT_TRUE(ProjectToScreen({0.05f, 0, 9.5f}, front.viewProjection, front.viewport, xTip));
    EXPECT_FALSE(ProjectToScreen({0, 0, 10.5f}, front.viewProjection, front.viewport, zTip));
    EXPECT_EQ(near.PickAxis({}, xTip + glm::vec2(0, 2)), 1);
}

// Rings of the rotate mode seen from the front: Z's is a circle, X's and Y's
// are edge-on lines through the pivot. A ring is picked within 8 pixels of its
// outline; a tie goes to the lower axis; rings behind the camera are not seen.
TEST(GizmoPickRing, TheNearestRingOutlineWithinEightPixelsWins) {
    const PickView front;
    const glm::vec2 c = front.At({0, 0, 0});
    // A sample point of the Z ring (an eighth of a turn) and the way out of the circle there.
    const glm::vec2 zVertex = front.At({-std::sqrt(0.5f), -std::sqrt(0.5f), 0});
    const glm::vec2 out = glm::normalize(zVertex - c);
    Transform turned;  // 90 degrees about Z: its X ring lies where the world Y ring does
    turned.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    struct Case {
        const char* name;
        glm::vec3 pivot;
        bool worldSpace;
        Transform selected;
        glm::vec2 mouse;
        uint8_t expected;
    } cases[] = {
        {"on the X ring's outline", {0, 0, 0}, true, {}, front.At({0, 0.5f, 0}), 1},
        {"on the Z circle only", {0, 0, 0}, true, {}, zVertex, 3},
        {"7.9 px outside the Z circle", {0, 0, 0}, true, {}, zVertex + out * 7.9f, 3},
        {"8 px outside the Z circle", {0, 0, 0}, true, {}, zVertex + out * 8.0f, 0},
        {"on the edge-on Y ring", {0, 0, 0}, true, {}, front.At({0.5f, 0, 0}), 2},
        {"on the edge-on X ring", {0, 0, 0}, true, {}, front.At({0, -0.5f, 0}) + glm::vec2(5, 0), 1},
        {"far from every ring", {0, 0, 0}, true, {}, {100, 100}, 0},
        {"local space: the turned X ring lies along world X", {0, 0, 0}, false, turned, front.At({0.5f, 0, 0}), 1},
        {"world space ignores the turn", {0, 0, 0}, true, turned, front.At({0.5f, 0, 0}), 2},
        {"rings behind the camera", {0, 0, 20}, true, {}, c, 0},
    };
    for (const Case& k : cases) {
        TransformGizmo gizmo;
        gizmo.SetView(k.worldSpace, front.viewProjection, front.viewport);
        gizmo.SetPivot(k.pivot, 1.0f);
        EXPECT_EQ(gizmo.PickRotationAxis(k.selected, k.mouse), k.expected) << k.name;
    }

    // Straddling the camera plane: the X and Y rings lose the segments that
    // touch points behind it; the Z ring, wholly in front, is still picked.
    TransformGizmo near;
    near.SetView(true, front.viewProjection, front.viewport);
    near.SetPivot({0, 0, 9.5f}, 1.0f);
    glm::vec2 zPoint;
    ASSERT_TRUE(ProjectToScreen({-std::sqrt(0.5f), -std::sqrt(0.5f), 9.5f}, front.viewProjection, front.viewport, zPoint));
    EXPECT_EQ(near.PickRotationAxis({}, zPoint), 3);
}

TEST(GizmoPickAxis, SegmentDistancesClampToTheEndsAndShortSegmentsMeasureToTheStart) {
    struct Case {
        glm::vec2 p, a, b;
        float expected;
    } cases[] = {
        {{5, 3}, {0, 0}, {10, 0}, 3.0f},      // beside the middle
        {{-3, 4}, {0, 0}, {10, 0}, 5.0f},     // before the start
        {{13, 4}, {0, 0}, {10, 0}, 5.0f},     // past the end
        {{3, 4}, {0, 0}, {0.0005f, 0}, 5.0f}, // squared length below 1e-6: the start
        {{3, 4}, {0, 0}, {0, 0}, 5.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DistancePointToSegment2D(c.p, c.a, c.b), c.expected, 1e-4f) << c.p.x << "," << c.p.y;
}

// Move and scale modes both highlight through the same pick; a press on the
// highlighted handle drags along it.
TEST_F(GizmoDrag, TheHoveredHandleIsThePickAndScaleModeUsesItToo) {
    selection.Select(a);
    for (uint8_t mode : {uint8_t{0}, uint8_t{2}}) {
        settings.mode = mode;
        Step({0, 0}, false);
        const glm::vec2 c = Project(gizmo.Pivot());
        const glm::vec2 yMid = (c + Project(gizmo.Pivot() + glm::vec3(0, gizmo.Scale(), 0))) * 0.5f;
        Step(yMid, false);
        EXPECT_EQ(gizmo.HoveredHandle(), 2) << int(mode);
        EXPECT_EQ(gizmo.HoveredHandle(), gizmo.PickAxis(world.GetComponent<Transform>(a), yMid)) << int(mode);
        Step({5, 5}, false);
        EXPECT_EQ(gizmo.HoveredHandle(), 0) << int(mode);
    }
}

// Rotate mode hovers through the ring pick; a press on the hovered Y ring
// and a drag along it turns the entity about Y only, as one undo step.
TEST_F(GizmoDrag, InRotateModeTheHoveredRingIsThePickAndADragTurnsAboutItsAxis) {
    selection.Select(a);
    settings.mode = 1;
    Step({0, 0}, false);
    const glm::vec3 pivot = gizmo.Pivot();
    const float r = gizmo.Scale();
    const float d = std::sqrt(0.5f);
    const glm::vec2 onY = Project(pivot + r * glm::vec3(d, 0, d));  // on the Y ring only
    Step(onY, false);
    EXPECT_EQ(gizmo.HoveredHandle(), 2);
    EXPECT_EQ(gizmo.HoveredHandle(), gizmo.PickRotationAxis(world.GetComponent<Transform>(a), onY));
    EXPECT_EQ(gizmo.PickAxis(world.GetComponent<Transform>(a), onY), 0) << "not the move handles' pick";
    Step(onY, true);
    ASSERT_TRUE(gizmo.Dragging());
    EXPECT_EQ(gizmo.ActiveHandle(), 2);
    Step(Project(pivot + r * glm::vec3(d, 0, -d)), true);  // a quarter turn along the ring
    Step(Project(pivot + r * glm::vec3(d, 0, -d)), false);
    const glm::quat turned = world.GetComponent<Transform>(a).rotation;
    EXPECT_GT(std::fabs(glm::angle(turned)), 0.5f);
    const glm::vec3 axis = glm::axis(turned);
    EXPECT_NEAR(std::fabs(axis.y), 1.0f, 1e-3f) << "about Y only";
    EXPECT_EQ(history.UndoCount(), 1u);
    history.Undo();
    EXPECT_NEAR(glm::angle(world.GetComponent<Transform>(a).rotation), 0.0f, 1e-4f);
    Step({5, 5}, false);
    EXPECT_EQ(gizmo.HoveredHandle(), 0);
}

}  // namespace
}  // namespace zorv::editor
