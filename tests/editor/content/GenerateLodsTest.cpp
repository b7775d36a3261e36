// Generate LODs over a selection of placed models: each model once, the
// default list only where a model has none, failures reported per model.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/content/GenerateLods.h"
#include "editor/content/StaticMeshEditor.h"
#include "rhi/assets/MeshSettings.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"
#include "world/World.h"
#include "editor/shell/registry/EditorToasts.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Runs GenerateLods over entities placed in a bare world, then drives the same work through the
// Tools menu and the Static Mesh Editor of a running editor. Real model files go into a temporary
// folder, entities name them by path, and results are checked twice: in the report that
// BuildProgress collects and in the settings read back per model. GetMeshSettings answers from a
// cache shared by the process, so InvalidateMeshSettings comes before a read that must prove what
// was saved, and again at the end so nothing reaches the next test.
const fs::path kBoxFolder = "/usr/share/assimp/models/glTF2/BoxTextured-glTF";

// Offers two models with known triangle counts, the box with 12 and the grid with 32, so the LOD 0
// figures in the report can be checked exactly.
class GenerateLodsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with half of
        // its models.
        ASSERT_TRUE(fs::exists(kBoxFolder)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
        // The whole folder is copied because the glTF refers to files beside it, and because a
        // test saves settings for the box, which must not touch the installed sample.
        fs::copy(kBoxFolder, dir.Path() / "Box", fs::copy_options::recursive);
        box = (dir.Path() / "Box" / "BoxTextured.gltf").string();
        // A 4 x 4 grid of quads: 32 triangles that simplification can reduce.
        grid = dir / "grid.obj";
        // The stream closes when SetUp returns, so the grid is complete on disk before a test body
        // loads it.
        std::ofstream out(grid);
        for (int z = 0; z <= 4; ++z)
            for (int x = 0; x <= 4; ++x) out << "v " << x << " 0 " << z << "\n";
        for (int z = 0; z < 4; ++z)
            for (int x = 0; x < 4; ++x) {
                // OBJ counts vertices from 1 and a row holds 5. The first quad has a = 1 and gives
                // triangles 1 6 2 and 2 6 7; the last has a = 19 and ends at vertex 25.
                const int a = z * 5 + x + 1;
                out << "f " << a << " " << a + 5 << " " << a + 1 << "\nf " << a + 1 << " " << a + 5 << " " << a + 6 << "\n";
            }
    }
    void TearDown() override { rhi::InvalidateMeshSettings({}); }

    // Makes a new entity on each call, so placing one path twice gives two entities that share a
    // model.
    EntityID Place(const std::string& path) {
        const EntityID e = world.CreateEntity();
        MeshAssetComponent mesh;
        // snprintf cuts a path longer than the component's fixed buffer and still terminates it.
        std::snprintf(mesh.path, sizeof(mesh.path), "%s", path.c_str());
        world.AddComponent(e, mesh);
        return e;
    }

    test::TempFolder dir{"generate_lods"};
    test::CapturedLog log;
    core::World world;
    BuildProgress progress;
    std::string box, grid;
};

TEST_F(GenerateLodsTest, EachPlacedModelGetsTheDefaultListOnceAndAReportLine) {
    const EntityID bare = world.CreateEntity();
    // The grid appears twice, one entity has an empty path and one has no mesh component, so just
    // one model is left to process.
    const std::vector<EntityID> selection = {Place(grid), Place(grid), Place(""), bare};
    ASSERT_EQ(GenerateLods(world, selection, progress), 1u);
    EXPECT_TRUE(progress.finished && progress.success);
    EXPECT_EQ(progress.title, "Generate LODs");
    EXPECT_EQ(progress.status, "1 model(s) given LODs (edit them in the Static Mesh Editor)");
    ASSERT_EQ(progress.log.size(), 1u);
    // 16 quads of two triangles make the 32; the LOD 1 count depends on the simplifier and is left
    // open.
    EXPECT_TRUE(progress.log[0].starts_with(grid + ": LOD 0 32, LOD 1 ")) << progress.log[0];
    EXPECT_TRUE(progress.log[0].ends_with(" triangles")) << progress.log[0];
    EXPECT_TRUE(log.Has("Generate LODs: " + grid + ": LOD 0 32")) << log.Dump();
    rhi::InvalidateMeshSettings({});
    EXPECT_EQ(rhi::GetMeshSettings(grid).lods, rhi::DefaultMeshLods());

    // A second run keeps the list it wrote, and a model's own list is kept too.
    const std::string firstReport = progress.log[0];
    rhi::MeshSettings own;
    own.lods = {{0.9f, 0.5f}};
    ASSERT_TRUE(rhi::SaveMeshSettings(box, own));
    // The grid already has the list from the first run and the box has its own. Both count towards
    // the 2, so a model that keeps its list is still reported.
    ASSERT_EQ(GenerateLods(world, {selection[0], Place(box)}, progress), 2u);
    rhi::InvalidateMeshSettings({});
    EXPECT_EQ(rhi::GetMeshSettings(grid).lods, rhi::DefaultMeshLods());
    EXPECT_EQ(rhi::GetMeshSettings(box).lods, own.lods);
    // The same progress object held one line before, so 2 rather than 3 shows that a run starts
    // its log afresh.
    ASSERT_EQ(progress.log.size(), 2u);
    // The box was selected second but reports first; its path, under "Box", sorts before
    // "grid.obj".
    EXPECT_TRUE(progress.log[0].starts_with(box + ": LOD 0 12, LOD 1 ")) << progress.log[0];
    EXPECT_EQ(progress.log[1], firstReport);
}

TEST_F(GenerateLodsTest, ModelsThatFailAreDetailLinesAndTheOthersGoOn) {
    struct Case {
        const char* name;
        std::vector<std::string> models;
        size_t written;
        const char* status;
        std::vector<std::string> details;
    };
    const std::string gone = dir / "gone.obj";
    const std::string blocked = dir / "blocked.obj";
    fs::copy_file(grid, blocked);
    // A directory standing where the sidecar belongs makes the write fail whatever the user's file
    // permissions.
    fs::create_directory(rhi::GetMeshSettingsPath(blocked));
    const Case cases[] = {
        {"nothing placed", {}, 0, "Select placed models (entities with a Mesh Asset)", {}},
        {"a missing model", {gone, grid}, 1, "1 model(s) given LODs (edit them in the Static Mesh Editor)",
         {gone + ": the model did not load"}},
        {"an unwritable sidecar", {blocked}, 0, "0 model(s) given LODs (edit them in the Static Mesh Editor)",
         {blocked + ": could not write its .meshsettings"}},
    };
    // The cases share one world and one progress object. Entities left by earlier cases do not
    // matter, since only the selection is passed in, and errors must not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<EntityID> selection;
        for (const std::string& model : c.models) selection.push_back(Place(model));
        EXPECT_EQ(GenerateLods(world, selection, progress), c.written);
        // One written model is enough for success: the second case succeeds although it also has
        // an error line.
        EXPECT_EQ(progress.success, c.written > 0);
        EXPECT_EQ(progress.status, c.status);
        EXPECT_EQ(progress.errors, c.details);
    }
}

// Tools > Generate LODs in a running editor: the selected crate's model gets
// its list and the report window shows the result.
class GenerateLodsFrames : public frames::EditorFrames {};

TEST_F(GenerateLodsFrames, TheToolsMenuEntryRunsOnTheSelectionAndReportsInItsWindow) {
    const std::string model = (root / "crate.obj").string();
    // The temporary stream closes at the end of this statement, so the two-triangle model is fully
    // written before it is used.
    std::ofstream(model) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n";
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    const EntityID crate = Find("Crate");
    ASSERT_TRUE(world.IsAlive(crate));
    MeshAssetComponent mesh;
    std::snprintf(mesh.path, sizeof(mesh.path), "%s", model.c_str());
    world.AddComponent(crate, mesh);
    ASSERT_EQ(frames::Console("editor.select Crate"), "selected 1");
    Step();
    ASSERT_TRUE(ClickText("Tools"));
    ASSERT_TRUE(ClickText("Generate LODs"));
    Step();
    EXPECT_NE(FindText("1 model(s) given LODs (edit them in the Static Mesh Editor)"), nullptr);
    EXPECT_EQ(app->Context().Toasts().StatusText(), "LODs generated for 1 model(s)");
    rhi::InvalidateMeshSettings({});
    EXPECT_EQ(rhi::GetMeshSettings(model).lods, rhi::DefaultMeshLods());
    ASSERT_TRUE(ClickText("Close"));
    Step();
    // The text search looks at what was drawn, hence the Step after the click before expecting the
    // report to be gone.
    EXPECT_EQ(FindText("1 model(s) given LODs (edit them in the Static Mesh Editor)"), nullptr);
    // This fixture has no TearDown of its own that drops the cached settings.
    rhi::InvalidateMeshSettings({});
}

// A saved sidecar, or a reimport, makes the model's placed copies import it
// again; a reimport keeps the unsaved settings.
TEST_F(GenerateLodsFrames, SavingOrReimportingInTheStaticMeshEditorReimportsThePlacedCopies) {
    const std::string model = (root / "crate.obj").string();
    std::ofstream(model) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    const EntityID crate = Find("Crate");
    MeshAssetComponent mesh;
    std::snprintf(mesh.path, sizeof(mesh.path), "%s", model.c_str());
    // Marks the copy as already imported, so a request to import it again shows as the flag going
    // back to false.
    mesh.resolved = true;
    world.AddComponent(crate, mesh);
    EXPECT_EQ(frames::Console("editor.staticmesh open " + model), "opened " + model + " (0 LODs, scale 1)");
    Step();
    EXPECT_TRUE(world.GetComponent<MeshAssetComponent>(crate).resolved);

    StaticMeshEditor& editor = AssetEditor<StaticMeshEditor>(AssetEditorKind::StaticMesh);
    EXPECT_EQ(frames::Console("editor.staticmesh lod add"), "lod added");
    ASSERT_TRUE(ClickText("Save"));
    EXPECT_FALSE(world.GetComponent<MeshAssetComponent>(crate).resolved);
    EXPECT_FALSE(editor.HasUnsavedSettings());

    // Raised again by hand, otherwise the check after Reimport would pass on what Save had done.
    world.GetComponent<MeshAssetComponent>(crate).resolved = true;
    EXPECT_EQ(frames::Console("editor.staticmesh scale 3"), "scale set");
    Step();
    EXPECT_NE(FindText("Static Mesh Editor | crate.obj *"), nullptr);
    ASSERT_TRUE(ClickText("Reimport"));
    EXPECT_FALSE(world.GetComponent<MeshAssetComponent>(crate).resolved);
    EXPECT_TRUE(editor.HasUnsavedSettings());
    EXPECT_FLOAT_EQ(editor.WorkingSettings().importScale, 3.0f);
    // The saved scale is still 1 while the working one is 3, and the saved list has the one LOD
    // from Save: Reimport wrote nothing to the saved settings.
    EXPECT_FLOAT_EQ(editor.SavedSettings().importScale, 1.0f);
    EXPECT_EQ(editor.SavedSettings().lods.size(), 1u);
    rhi::InvalidateMeshSettings({});
}

}  // namespace
}  // namespace zorv::editor
