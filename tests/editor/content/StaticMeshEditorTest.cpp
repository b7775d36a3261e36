// The static mesh editor: its import settings read afresh from the model's
// sidecar on open, the unsaved marker of its title, saving them back, and the
// model summary from the engine's import.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/content/StaticMeshEditor.h"
#include "editor/shell/AssetFileSavedHook.h"
#include "rhi/assets/MeshSettings.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

const fs::path kBoxFolder = "/usr/share/assimp/models/glTF2/BoxTextured-glTF";

class StaticMeshEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kBoxFolder)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
        fs::copy(kBoxFolder, dir.Path() / "Box", fs::copy_options::recursive);
        model = (dir.Path() / "Box" / "BoxTextured.gltf").string();
        sidecar = rhi::GetMeshSettingsPath(model);
    }
    void TearDown() override { rhi::InvalidateMeshSettings({}); }

    test::TempFolder dir{"static_mesh_editor"};
    test::CapturedLog log;
    std::string model, sidecar;
};

TEST_F(StaticMeshEditorTest, ReloadReadsTheSidecarAfreshIntoBothCopies) {
    struct Case {
        const char* name;
        const char* sidecar;  // null: none; "/": a folder in its place
        bool exists;
        float scale;
        const char* material;
    };
    const Case cases[] = {
        {"absent", nullptr, false, 1.0f, ""},
        {"present", R"({"importScale": 0.01, "material": "Stone.zorvmat"})", true, 0.01f, "Stone.zorvmat"},
        {"not an object", "[1, 2]", true, 1.0f, ""},
        {"a folder", "/", true, 1.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(sidecar);
        // What the cache held before the sidecar changed must not be what the editor gets.
        std::ofstream(sidecar) << R"({"importScale": 5})";
        rhi::InvalidateMeshSettings(model);
        ASSERT_FLOAT_EQ(rhi::GetMeshSettings(model).importScale, 5.0f);
        fs::remove(sidecar);
        if (c.sidecar && std::string(c.sidecar) == "/") fs::create_directory(sidecar);
        else if (c.sidecar) std::ofstream(sidecar) << c.sidecar;

        StaticMeshEditor editor;
        EXPECT_EQ(editor.ReloadMeshSettings(model), c.exists);
        EXPECT_FLOAT_EQ(editor.WorkingSettings().importScale, c.scale);
        EXPECT_EQ(editor.WorkingSettings().material, c.material);
        EXPECT_TRUE(editor.WorkingSettings() == editor.SavedSettings());
        EXPECT_FALSE(editor.HasUnsavedSettings());
    }
}

TEST_F(StaticMeshEditorTest, OpeningTheSidecarOpensItsModelAndTheTitleMarksUnsavedSettings) {
    std::ofstream(sidecar) << R"({"importScale": 0.5})";
    StaticMeshEditor editor;
    editor.Open(sidecar);
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.ModelPath(), model);
    ASSERT_TRUE(editor.IsLoaded()) << log.Dump();
    EXPECT_EQ(editor.MeshCount(), 1u);
    EXPECT_EQ(editor.VertexCount(), 24u);
    EXPECT_EQ(editor.TriangleCount(), 12u);
    EXPECT_EQ(editor.BoneCount(), 0u);
    EXPECT_FALSE(editor.MaterialNames().empty());
    EXPECT_TRUE(editor.ClipNames().empty());
    EXPECT_TRUE(log.Has("StaticMeshEditor: opened '" + model + "' (24 verts, 12 tris)")) << log.Dump();
    EXPECT_FLOAT_EQ(editor.SavedSettings().importScale, 0.5f);
    EXPECT_FALSE(editor.WindowTitle().ends_with(" *")) << editor.WindowTitle();

    editor.WorkingSettings().importScale = 2.0f;
    EXPECT_TRUE(editor.WindowTitle().ends_with(" *")) << editor.WindowTitle();
    std::vector<std::string> reported;
    (void)SetAssetFileSavedHook([&](const std::string& path) { reported.push_back(path); });
    ASSERT_TRUE(editor.SaveSettings());
    (void)SetAssetFileSavedHook({});
    EXPECT_EQ(reported, std::vector<std::string>{sidecar});
    EXPECT_FALSE(editor.WindowTitle().ends_with(" *")) << editor.WindowTitle();
    EXPECT_FLOAT_EQ(rhi::GetMeshSettings(model).importScale, 2.0f);
    editor.WorkingSettings().sockets.push_back({"Muzzle", {0.0f, 1.0f, 0.0f}, {}});
    EXPECT_TRUE(editor.WindowTitle().ends_with(" *"));

    // Opened again, the editor starts from the file, not from the edit it held.
    editor.Open(model);
    EXPECT_FLOAT_EQ(editor.WorkingSettings().importScale, 2.0f);
    EXPECT_TRUE(editor.WorkingSettings().sockets.empty());
}

TEST_F(StaticMeshEditorTest, AModelThatDoesNotLoadIsReportedAndItsSettingsStayEditable) {
    // A sidecar left behind by a model that was deleted.
    const std::string broken = (dir.Path() / "gone.obj").string();
    std::ofstream(rhi::GetMeshSettingsPath(broken)) << R"({"importScale": 0.25})";
    StaticMeshEditor editor;
    editor.Open(broken);
    EXPECT_FALSE(editor.IsLoaded());
    EXPECT_FLOAT_EQ(editor.WorkingSettings().importScale, 0.25f);
    EXPECT_FALSE(log.Has("StaticMeshEditor: opened")) << log.Dump();
    EXPECT_TRUE(log.Has("StaticMeshEditor: could not load the model '" + broken + "'")) << log.Dump();
}

}  // namespace
}  // namespace zorv::editor
