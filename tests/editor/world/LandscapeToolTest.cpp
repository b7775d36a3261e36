// The landscape brush and the editor's landscape: where a ray meets the
// terrain, what one stroke step does, what is handed to the program, the
// window's choices, the brush under the cursor, and the landscape in the
// scene's side document.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/shell/viewport/EditorCameraState.h"
#include "editor/shell/viewport/ViewportPlacement.h"
#include "editor/world/EditorLandscape.h"
#include "editor/world/LandscapeBrush.h"
#include "editor/world/LandscapeSceneData.h"
#include "editor/world/LandscapeTool.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/SceneOFPA.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using frames::Console;

rhi::Heightmap Flat(float height) {
    rhi::Heightmap map;
    map.Resize(16, 16, 2.0f, height);
    return map;
}

TEST(LandscapeBrush, RaysMeetTheTerrainFromAboveAtItsOriginBelowAndNeverGoingUp) {
    const rhi::Heightmap map = Flat(3.0f);
    glm::vec3 hit;
    ASSERT_TRUE(TerrainRayHit(map, {10, 50, 10}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.y, 3.0f, 0.01f);
    EXPECT_NEAR(hit.x, 10.0f, 1e-4f);
    ASSERT_TRUE(TerrainRayHit(map, {10, 1, 10}, {0, 1, 0}, hit));
    EXPECT_EQ(hit, glm::vec3(10, 1, 10)) << "a ray from below the surface meets it where it starts";
    EXPECT_FALSE(TerrainRayHit(map, {10, 50, 10}, {0, 1, 0}, hit));
    EXPECT_FALSE(TerrainRayHit(map, {10, 50, 10}, {0, -1, std::nanf("")}, hit));
    // Slanted: 45 degrees down from (0, 20, 10) meets the plane y = 3 after 17 m across.
    ASSERT_TRUE(TerrainRayHit(map, {0, 20, 10}, glm::normalize(glm::vec3(1, -1, 0)), hit));
    EXPECT_NEAR(hit.x, 17.0f, 0.05f);
}

TEST(LandscapeBrush, AStepActsOnlyWhileHeldAndScalesWithTheFrameTime) {
    rhi::Heightmap map = Flat(0.0f);
    LandscapeBrush brush;
    EXPECT_FALSE(brush.Stroke(map, {10, 30, 10}, {0, -1, 0}, false, 0.5f));
    EXPECT_FLOAT_EQ(map.GetHeight(5, 5), 0.0f);
    ASSERT_TRUE(brush.Stroke(map, {10, 30, 10}, {0, -1, 0}, true, 0.5f));
    EXPECT_NEAR(map.GetHeight(5, 5), 4.0f, 1e-4f);  // strength 8 per second, half a second, at the centre
    EXPECT_FLOAT_EQ(map.GetHeight(5, 8), 0.0f) << "6 m away: outside the 5 m brush";

    brush.mode = LandscapeBrush::Paint;
    brush.paintLayer = 2;
    brush.StrokeAt(map, 10, 10, 0.25f);
    EXPECT_NEAR(map.GetLayerWeight(5, 5, 2), 1.0f, 1e-4f);
    EXPECT_NEAR(map.GetLayerWeight(5, 5, 0), 0.0f, 1e-4f);
}

TEST(EditorLandscape, OnlyABrushedOrLoadedLandscapeIsHandedToTheProgram) {
    EditorLandscape landscape;
    std::vector<const rhi::Heightmap*> shown;
    landscape.SetPublisher([&](const rhi::Heightmap* map) { shown.push_back(map); });
    EXPECT_EQ(landscape.Heightmap().cellsX, 64u);
    EXPECT_FLOAT_EQ(landscape.Heightmap().cellSize, 2.0f);
    EXPECT_FALSE(landscape.InUse());
    landscape.Flatten();
    EXPECT_TRUE(shown.empty()) << "a flat default is not a landscape";
    landscape.Heightmap().SetHeight(1, 1, 2.0f);
    landscape.Edited();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back(), &landscape.Heightmap());
    landscape.Flatten();
    EXPECT_FLOAT_EQ(landscape.Heightmap().GetHeight(1, 1), 0.0f);
    EXPECT_EQ(landscape.Heightmap().cellsX, 64u);
    landscape.Reset();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.back(), nullptr);
}

class LandscapeScene : public frames::EditorFrames {
protected:
    std::shared_ptr<EditorLandscape> landscape = std::make_shared<EditorLandscape>();
    LandscapeSceneData data{landscape};

    std::string Scene(const std::string& text) {
        const fs::path path = root / "Level.json";
        std::ofstream(path) << text;
        return path.string();
    }
};

TEST_F(LandscapeScene, TheSideDocumentCarriesItAndARefusedOneGivesTheFlatDefault) {
    EditorContext& context = app->Context();
    const std::string scene = Scene(R"({"version": 2, "entities": []})");
    landscape->Heightmap().SetHeight(2, 3, 7.0f);
    landscape->Edited();
    ASSERT_TRUE(data.Save(context, scene));
    json sidecar;
    ASSERT_TRUE(core::ReadSceneSidecar(scene, sidecar));
    ASSERT_TRUE(sidecar.contains("landscape"));

    landscape->Reset();
    data.Load(context, world, scene);
    EXPECT_TRUE(landscape->InUse());
    EXPECT_FLOAT_EQ(landscape->Heightmap().GetHeight(2, 3), 7.0f);

    // Not brushed: saving takes it out of the side document again.
    landscape->Reset();
    ASSERT_TRUE(data.Save(context, scene));
    ASSERT_TRUE(core::ReadSceneSidecar(scene, sidecar));
    EXPECT_FALSE(sidecar.contains("landscape"));

    sidecar["landscape"] = {{"cellsX", "many"}};
    ASSERT_TRUE(core::WriteSceneSidecar(scene, sidecar));
    test::CapturedLog log;
    data.Load(context, world, scene);
    EXPECT_FALSE(landscape->InUse());
    EXPECT_TRUE(log.Has("its landscape was refused"));

    // A game's scene file with a landscape member of its own.
    fs::remove(core::SidecarPathFor(scene));
    json own = {{"version", 2}, {"entities", json::array()}, {"landscape", Flat(1.5f).ToJson()}};
    data.Load(context, world, Scene(own.dump()));
    EXPECT_TRUE(landscape->InUse());
    EXPECT_FLOAT_EQ(landscape->Heightmap().GetHeight(4, 4), 1.5f);
}

// The window in the editor: Flatten alone shows its target, the mode buttons switch the panel.
class LandscapeWindow : public frames::EditorFrames {};

TEST_F(LandscapeWindow, TheFlattenTargetShowsOnlyForFlattenAndPaintShowsItsLayers) {
    ASSERT_TRUE(app->ShowPanel("Landscape", "Details"));
    Step();
    EXPECT_NE(FindText("Heightmap: 64 x 64 cells @ 2.00m"), nullptr);
    EXPECT_EQ(FindText("Flatten Target"), nullptr);
    ASSERT_TRUE(ClickText("Flatten"));
    Step();
    Step();
    EXPECT_NE(FindText("Flatten Target"), nullptr);
    ASSERT_TRUE(ClickText("Paint"));
    Step();
    Step();
    EXPECT_NE(FindText("L3"), nullptr);
    EXPECT_NE(FindText("so the per-cell weight sum stays 1."), nullptr);
    EXPECT_EQ(FindText("Flatten Target"), nullptr);
}

// The scene is drawn into the viewport window at its aspect: a press held over
// the viewport raises the ground drawn under the cursor.
TEST_F(LandscapeWindow, AHeldPressRaisesTheGroundUnderTheCursor) {
    ASSERT_EQ(Console("editor.mode landscape"), "mode landscape");
    (void)Console("editor.landscape radius 3");
    EditorCameraState& camera = app->Camera();
    camera.position = {64.0f, 30.0f, 30.0f};
    camera.yaw = 0.0f;
    camera.pitch = 0.9f;
    Step();
    const ViewportRect& viewport = app->ViewportRectangle();
    ASSERT_GT(viewport.width, 0.0f);
    // Towards a corner, where a mapping over the whole window would disagree most.
    const glm::vec2 cursor{viewport.x + viewport.width * 0.2f, viewport.y + viewport.height * 0.75f};
    const glm::vec3 ground = PlacementPoint(camera, viewport, cursor);
    ASSERT_NE(ground, PlacementFallback(camera));
    MoveMouse(cursor.x, cursor.y);
    Step();
    Press();
    for (int i = 0; i < 4; ++i) Step();
    Release();
    Step();
    const auto heightAt = [](float x, float z) {
        return std::stof(Console("editor.landscape height " + std::to_string(x) + " " + std::to_string(z)));
    };
    // The falloff drops away from the centre: a centre more than 1 m off leaves a neighbour 2 m away higher.
    const float centre = heightAt(ground.x, ground.z);
    EXPECT_GT(centre, 0.0f);
    const glm::vec2 steps[] = {{2.0f, 0.0f}, {-2.0f, 0.0f}, {0.0f, 2.0f}, {0.0f, -2.0f}};
    for (const glm::vec2& step : steps) {
        EXPECT_GE(centre, heightAt(ground.x + step.x, ground.z + step.y)) << step.x << " " << step.y;
    }
}

// Reset Landscape throws the sculpting away: a step of the level's history,
// so Ctrl+Z brings the ground back, and the level is modified.
TEST_F(LandscapeWindow, ResetLandscapeIsOneStepCtrlZTakesBack) {
    ASSERT_TRUE(app->ShowPanel("Landscape", "Details"));
    (void)Console("editor.landscape strength 8");
    (void)Console("editor.landscape stroke 20 20 0.5");
    const std::string raised = Console("editor.landscape height 20 20");
    ASSERT_EQ(raised, "4.000");
    app->Documents().SetModified(false);
    const size_t steps = app->Edits().UndoCount();
    Step();
    ASSERT_TRUE(ClickText("Reset Landscape"));
    Step();
    EXPECT_EQ(Console("editor.landscape height 20 20"), "0.000");
    EXPECT_TRUE(app->Documents().IsModified());
    ASSERT_EQ(app->Edits().UndoCount(), steps + 1);
    EXPECT_EQ(app->Edits().GetUndoNames().front(), "Reset Landscape");

    // A flat ground reset again leaves no step.
    ASSERT_TRUE(ClickText("Reset Landscape"));
    Step();
    EXPECT_EQ(app->Edits().UndoCount(), steps + 1);

    Chord(platform::KeyCode::Z, true);
    Step();
    EXPECT_EQ(Console("editor.landscape height 20 20"), raised);
    // The console's reset is the same step.
    (void)Console("editor.landscape reset");
    EXPECT_EQ(Console("editor.landscape height 20 20"), "0.000");
    EXPECT_EQ(app->Edits().GetUndoNames().front(), "Reset Landscape");
}

}  // namespace
}  // namespace zorv::editor
