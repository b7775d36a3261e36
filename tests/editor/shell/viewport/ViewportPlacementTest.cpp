// The placement point: the ground under the cursor through the editor
// camera, the point in front of the camera when there is none, and the
// World Outliner's new entity put there by the editor.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "editor/shell/viewport/EditorCameraState.h"
#include "editor/shell/viewport/GizmoGeometry.h"
#include "editor/shell/viewport/ViewportPlacement.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Transform.h"

namespace zorv::editor {
namespace {

constexpr ViewportRect kDisplay{0.0f, 0.0f, 1280.0f, 720.0f};

EditorCameraState Camera(glm::vec3 position, float yaw, float pitch) {
    EditorCameraState camera;
    camera.position = position;
    camera.yaw = yaw;
    camera.pitch = pitch;
    return camera;
}

TEST(ViewportPlacement, TheCursorFindsTheGroundUnderItOrTheFallback) {
    const EditorCameraState down = Camera({0.0f, 10.0f, -15.0f}, 0.0f, 0.5f);
    const EditorCameraState up = Camera({0.0f, 2.0f, 0.0f}, 0.0f, -0.6f);
    const EditorCameraState level = Camera({0.0f, 2.0f, 0.0f}, 0.0f, 0.0f);
    const struct {
        const char* name;
        EditorCameraState camera;
        ViewportRect rect;
        glm::vec2 cursor;
        bool hits;
    } cases[] = {
        {"centre of a camera looking down", down, kDisplay, {640.0f, 360.0f}, true},
        {"a corner low in the view", down, kDisplay, {100.0f, 700.0f}, true},
        {"the upper edge still below the horizon", down, kDisplay, {900.0f, 150.0f}, true},
        {"a camera looking at the sky", up, kDisplay, {640.0f, 360.0f}, false},
        {"above the horizon of a level camera", level, kDisplay, {640.0f, 100.0f}, false},
        {"the horizon itself", level, kDisplay, {640.0f, 360.0f}, false},
        {"left of the viewport", down, {200.0f, 0.0f, 800.0f, 720.0f}, {100.0f, 360.0f}, false},
        {"zero width", down, {0.0f, 0.0f, 0.0f, 720.0f}, {0.0f, 0.0f}, false},
        {"negative height", down, {0.0f, 0.0f, 1280.0f, -5.0f}, {640.0f, 0.0f}, false},
        {"the last pixel at the right", down, kDisplay, {1279.5f, 600.0f}, true},
        {"the last pixel at the bottom", down, kDisplay, {640.0f, 719.5f}, true},
        {"the right edge", down, kDisplay, {1280.0f, 600.0f}, false},
        {"one pixel below the viewport", down, kDisplay, {640.0f, 721.0f}, false},
        {"straight down", Camera({3.0f, 20.0f, -2.0f}, 0.0f, 1.5f), kDisplay, {900.0f, 200.0f}, true},
        {"under the ground looking further down", Camera({0.0f, -3.0f, 0.0f}, 0.0f, 0.5f), kDisplay, {640.0f, 360.0f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 p = PlacementPoint(c.camera, c.rect, c.cursor);
        if (!c.hits) {
            EXPECT_EQ(p, PlacementFallback(c.camera));
            continue;
        }
        EXPECT_NEAR(p.y, 0.0f, 1e-3f);
        EXPECT_GT(p.z, c.camera.position.z) << "in front of the camera";
        // The point found is the one drawn under the cursor, the scene drawn in the rectangle at its aspect.
        const glm::mat4 viewProjection = c.camera.ViewProjection(c.rect.width / c.rect.height);
        glm::vec2 pixel;
        ASSERT_TRUE(ProjectToScreen(p, viewProjection, c.rect, pixel));
        EXPECT_NEAR(pixel.x, c.cursor.x, 0.5f);
        EXPECT_NEAR(pixel.y, c.cursor.y, 0.5f);
    }
}

TEST(ViewportPlacement, TheFallbackIsFiveMetresAheadAndNeverUnderground) {
    const struct {
        const char* name;
        EditorCameraState camera;
        glm::vec3 expected;
    } cases[] = {
        {"level, facing +z", Camera({1.0f, 2.0f, 3.0f}, 0.0f, 0.0f), {1.0f, 2.0f, 8.0f}},
        {"facing +x", Camera({0.0f, 1.0f, 0.0f}, 1.5707964f, 0.0f), {5.0f, 1.0f, 0.0f}},
        {"looking steeply down from low", Camera({0.0f, 1.0f, 0.0f}, 0.0f, 1.2f), {0.0f, 0.0f, 5.0f * std::cos(1.2f)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 p = PlacementFallback(c.camera);
        EXPECT_NEAR(glm::length(p - c.expected), 0.0f, 1e-4f) << p.x << " " << p.y << " " << p.z;
        // A viewport without size, or a cursor outside it, gives the same point.
        EXPECT_EQ(PlacementPoint(c.camera, {}, {10.0f, 10.0f}), p);
        EXPECT_EQ(PlacementPoint(c.camera, {100.0f, 100.0f, 50.0f, 50.0f}, {10.0f, 10.0f}), p);
    }
}

class PlacementInEditor : public frames::EditorFrames {};

// The outliner's "Create Entity" is clicked with the cursor over the outliner:
// the new entity goes in front of the camera. Over the viewport the editor's
// placement point is the ground under the cursor.
TEST_F(PlacementInEditor, NewEntitiesGoWhereThePlacementPointIs) {
    Step();
    ASSERT_TRUE(ClickText("Create Entity"));
    const EntityID created = app->Selection().Primary();
    ASSERT_TRUE(world.IsAlive(created));
    const glm::vec3 expected = PlacementFallback(app->Camera());
    EXPECT_NEAR(glm::length(world.GetComponent<Transform>(created).position - expected), 0.0f, 1e-4f);

    const ViewportRect& viewport = app->ViewportRectangle();
    ASSERT_GT(viewport.width, 0.0f);
    const glm::vec2 cursor{viewport.x + viewport.width * 0.5f, viewport.y + viewport.height * 0.8f};
    MoveMouse(cursor.x, cursor.y);
    Step();
    const glm::vec3 ground = app->Context().PlacementPoint();
    EXPECT_NEAR(ground.y, 0.0f, 1e-3f);
    glm::vec2 pixel;
    ASSERT_TRUE(ProjectToScreen(ground, app->Camera().ViewProjection(viewport.width / viewport.height), viewport, pixel));
    EXPECT_NEAR(pixel.x, cursor.x, 0.5f);
    EXPECT_NEAR(pixel.y, cursor.y, 0.5f);
}

}  // namespace
}  // namespace zorv::editor
