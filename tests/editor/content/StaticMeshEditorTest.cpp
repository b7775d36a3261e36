// The static mesh editor: its import settings read afresh from the model's
// sidecar on open, the unsaved marker of its title, saving them back, and the
// model summary from the engine's import.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/PathDisplay.h"
#include "editor/content/AssetReferenceGraph.h"
#include "editor/content/StaticMeshEditor.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "platform/FileDialogs.h"
#include "rhi/assets/MeshSettings.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/ui/GuiTestFixture.h"
#include "tests/editor/DesktopAssetDialogs.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// The tests copy this installed model and work on the copy, so no sidecar is ever written into the
// system folder.
const fs::path kBoxFolder = "/usr/share/assimp/models/glTF2/BoxTextured-glTF";

// Each test gets its own copy of a textured box, with `model` as its path and `sidecar` as the
// path of its settings file. No sidecar exists until a test or a save writes one.
class StaticMeshEditorTest : public ::testing::Test {
protected:
    zorv::test::DesktopAssetDialogs dialogs;  // the editors' dialogs, answered through the platform's

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing model is
        // reported once with its reason and not as many follow-on failures.
        ASSERT_TRUE(fs::exists(kBoxFolder)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
        // The whole folder is copied, since this form of glTF keeps its buffer and image in
        // separate files next to the .gltf.
        fs::copy(kBoxFolder, dir.Path() / "Box", fs::copy_options::recursive);
        model = (dir.Path() / "Box" / "BoxTextured.gltf").string();
        sidecar = rhi::GetMeshSettingsPath(model);
    }
    // The settings cache outlives a test, so it is invalidated here; otherwise later tests could
    // see settings from this one.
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
    // ReloadMeshSettings answers whether something stands at the sidecar's path, not whether it
    // could be read. The array and the folder therefore return true and still give the default
    // scale of 1 and no material.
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
        // The cache is invalidated here and filled with 5 on the next line, and then deliberately
        // not invalidated again. A reload that trusted the cache would return 5 in each of the
        // cases.
        rhi::InvalidateMeshSettings(model);
        ASSERT_FLOAT_EQ(rhi::GetMeshSettings(model).importScale, 5.0f);
        fs::remove(sidecar);
        // Null matches neither branch and leaves no sidecar at all.
        if (c.sidecar && std::string(c.sidecar) == "/") fs::create_directory(sidecar);
        else if (c.sidecar) std::ofstream(sidecar) << c.sidecar;

        StaticMeshEditor editor;
        EXPECT_EQ(editor.ReloadMeshSettings(model), c.exists);
        EXPECT_FLOAT_EQ(editor.WorkingSettings().importScale, c.scale);
        EXPECT_EQ(editor.WorkingSettings().material, c.material);
        // Both copies must be refreshed together. If one kept older values, a freshly opened
        // document would already count as unsaved.
        EXPECT_TRUE(editor.WorkingSettings() == editor.SavedSettings());
        EXPECT_FALSE(editor.HasUnsavedSettings());
    }
}

TEST_F(StaticMeshEditorTest, OpeningTheSidecarOpensItsModelAndTheTitleMarksUnsavedSettings) {
    std::ofstream(sidecar) << R"({"importScale": 0.5})";
    StaticMeshEditor editor;
    editor.Open(sidecar);
    EXPECT_TRUE(editor.IsOpen());
    // The path given was the sidecar's; the editor works out the model from it and keeps the
    // model's path.
    EXPECT_EQ(editor.ModelPath(), model);
    ASSERT_TRUE(editor.IsLoaded()) << log.Dump();
    EXPECT_EQ(editor.MeshCount(), 1u);
    // A box has 6 faces with 4 corners each, not shared because their normals differ: 24 vertices.
    // Two triangles a face make 12.
    EXPECT_EQ(editor.VertexCount(), 24u);
    EXPECT_EQ(editor.TriangleCount(), 12u);
    EXPECT_EQ(editor.BoneCount(), 0u);
    EXPECT_FALSE(editor.MaterialNames().empty());
    EXPECT_TRUE(editor.ClipNames().empty());
    EXPECT_TRUE(log.Has("StaticMeshEditor: opened '" + model + "' (24 verts, 12 tris)")) << log.Dump();
    EXPECT_FLOAT_EQ(editor.SavedSettings().importScale, 0.5f);
    EXPECT_FALSE(editor.WindowTitle().ends_with(" *")) << editor.WindowTitle();

    // WorkingSettings gives a reference to the live settings. The edit is noticed without any
    // further call, because unsaved means that the working and the saved copy differ.
    editor.WorkingSettings().importScale = 2.0f;
    EXPECT_TRUE(editor.WindowTitle().ends_with(" *")) << editor.WindowTitle();
    std::vector<std::string> reported;
    (void)SetAssetFileSavedHook([&](const std::string& path) { reported.push_back(path); });
    ASSERT_TRUE(editor.Save({}));
    (void)SetAssetFileSavedHook({});
    // An empty path saves to the open model's own sidecar, and the hook is told the path of that
    // sidecar, not of the model.
    EXPECT_EQ(reported, std::vector<std::string>{sidecar});
    EXPECT_FALSE(editor.WindowTitle().ends_with(" *")) << editor.WindowTitle();
    // The lookup gives the new scale without an invalidation here, so the save itself must have
    // refreshed what the cache held.
    EXPECT_FLOAT_EQ(rhi::GetMeshSettings(model).importScale, 2.0f);
    // This socket is never saved, so it shows below that opening again discards edits: the saved
    // scale of 2 comes back and the socket is gone.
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
    // Settings and model are read independently: the import fails, yet the scale of 0.25 from the
    // sidecar is there to edit.
    editor.Open(broken);
    EXPECT_FALSE(editor.IsLoaded());
    EXPECT_FLOAT_EQ(editor.WorkingSettings().importScale, 0.25f);
    EXPECT_FALSE(log.Has("StaticMeshEditor: opened")) << log.Dump();
    EXPECT_TRUE(log.Has("StaticMeshEditor: could not load the model '" + broken + "'")) << log.Dump();
    // The preview says why instead of showing a model.
    EXPECT_NE(editor.LoadFailure().find("gone.obj"), std::string::npos) << editor.LoadFailure();
    editor.Open(model);
    ASSERT_TRUE(editor.IsLoaded()) << log.Dump();
    // A successful open clears the reason kept from the failed one.
    EXPECT_EQ(editor.LoadFailure(), "");
}

TEST_F(StaticMeshEditorTest, TheLodListHalvesEachNewEntryAndHoldsThreeAtMost) {
    StaticMeshEditor editor;
    editor.Open(model);
    ASSERT_TRUE(editor.IsLoaded()) << log.Dump();
    struct Step {
        const char* what;
        std::vector<rhi::MeshLodSetting> after;
    };
    // The steps run in order on one list, and each row holds the whole list after its step. An add
    // halves both numbers of the last entry: 0.5 and 0.3, then 0.25 and 0.15, then 0.125 and
    // 0.075. The fourth add changes nothing. The default set is its own table, as its last value
    // is 0.07 and not 0.075.
    const Step steps[] = {
        {"add", {{0.5f, 0.3f}}},
        {"add", {{0.5f, 0.3f}, {0.25f, 0.15f}}},
        {"add", {{0.5f, 0.3f}, {0.25f, 0.15f}, {0.125f, 0.075f}}},
        {"add", {{0.5f, 0.3f}, {0.25f, 0.15f}, {0.125f, 0.075f}}},
        {"remove 1", {{0.5f, 0.3f}, {0.125f, 0.075f}}},
        {"remove 5", {{0.5f, 0.3f}, {0.125f, 0.075f}}},
        {"clear", {}},
        {"default", {{0.5f, 0.3f}, {0.25f, 0.15f}, {0.125f, 0.07f}}},
    };
    for (const Step& step : steps) {
        const std::string what = step.what;
        if (what == "add") editor.AddLod();
        if (what == "remove 1") EXPECT_TRUE(editor.RemoveLod(1));
        // An index past the end is refused with false and leaves the list as it was.
        if (what == "remove 5") EXPECT_FALSE(editor.RemoveLod(5));
        if (what == "clear") editor.ClearLods();
        if (what == "default") editor.SetDefaultLods();
        EXPECT_EQ(editor.WorkingSettings().lods, step.after) << what;
    }
    // The box has 12 triangles: 12 * 0.5 is 6, and 12 * 0.125 is 1.5, which is cut to 1.
    EXPECT_EQ(editor.EstimatedLodTriangles(0), 6u);
    EXPECT_EQ(editor.EstimatedLodTriangles(2), 1u);
    EXPECT_TRUE(editor.HasUnsavedSettings());

    // A save to another model's sidecar leaves this document unsaved.
    const std::string other = (dir.Path() / "Other.obj").string();
    // Other.obj does not exist; a save writes settings and needs no model at the target. The saved
    // copy is compared with the document's own sidecar, so the unsaved mark must stay until the
    // save with an empty path below.
    ASSERT_TRUE(editor.Save(other));
    EXPECT_TRUE(log.Has("StaticMesh: saved '" + rhi::GetMeshSettingsPath(other) + "'"));
    EXPECT_TRUE(editor.HasUnsavedSettings());
    EXPECT_EQ(rhi::GetMeshSettings(other).lods.size(), 3u);
    ASSERT_TRUE(editor.Save({}));
    EXPECT_FALSE(editor.HasUnsavedSettings());
    EXPECT_EQ(rhi::GetMeshSettings(model).lods, editor.WorkingSettings().lods);
}

TEST_F(StaticMeshEditorTest, AFailedSaveKeepsTheSidecarAndTheUnsavedMark) {
    std::ofstream(sidecar) << R"({"importScale": 0.5})";
    StaticMeshEditor editor;
    editor.Open(model);
    editor.WorkingSettings().importScale = 3.0f;
    // A folder where the sidecar of the other target would go cannot be replaced.
    const std::string blocked = (dir.Path() / "Blocked.obj").string();
    // The sidecar cannot replace a folder, which makes this save fail without touching file
    // permissions.
    fs::create_directory(rhi::GetMeshSettingsPath(blocked));
    EXPECT_FALSE(editor.Save(blocked));
    EXPECT_TRUE(log.Has("StaticMesh: could not write '" + rhi::GetMeshSettingsPath(blocked) + "'")) << log.Dump();
    EXPECT_TRUE(editor.HasUnsavedSettings());
    // The document's own sidecar was not the target and must still hold 0.5, while the edit to 3
    // stays in the working copy.
    EXPECT_FLOAT_EQ(rhi::GetMeshSettings(model).importScale, 0.5f);
    // A path that is only the ending names no model, so it is kept as it is.
    editor.Open(".meshsettings");
    EXPECT_EQ(editor.ModelPath(), ".meshsettings");
}

TEST_F(StaticMeshEditorTest, NewSocketsSitOnTopOfTheScaledModelWithFreeNames) {
    StaticMeshEditor editor;
    editor.Open(model);
    ASSERT_TRUE(editor.IsLoaded()) << log.Dump();
    // The box is a unit cube around the origin, which gives the 0.5 used for the socket height
    // below.
    EXPECT_EQ(editor.BoundsMin(), glm::vec3(-0.5f));
    EXPECT_EQ(editor.BoundsMax(), glm::vec3(0.5f));
    editor.WorkingSettings().importScale = 2.0f;
    // Added directly to the list, this socket takes the first name the editor would give, so
    // AddSocket has to move on to the next free number.
    editor.WorkingSettings().sockets.push_back({"Socket_1", {}, {}});
    editor.AddSocket();
    editor.AddSocket();
    // A reference to the live list, so the checks after the removals see it shrink.
    const auto& sockets = editor.WorkingSettings().sockets;
    ASSERT_EQ(sockets.size(), 3u);
    EXPECT_EQ(sockets[1].name, "Socket_2");  // Socket_1 is taken
    EXPECT_EQ(sockets[2].name, "Socket_3");
    // The top of the box is 0.5, times the import scale of 2 gives 1. In x and z the socket sits
    // at the centre.
    EXPECT_EQ(sockets[1].position, glm::vec3(0.0f, 1.0f, 0.0f));
    // A new socket becomes the selected one. Each removal then selects the one before it: 2, 1, 0
    // and at last -1 for none, where a further removal does nothing.
    EXPECT_EQ(editor.SelectedSocket(), 2);
    editor.RemoveSelectedSocket();
    EXPECT_EQ(editor.SelectedSocket(), 1);
    editor.RemoveSelectedSocket();
    editor.RemoveSelectedSocket();
    EXPECT_EQ(editor.SelectedSocket(), -1);
    EXPECT_TRUE(sockets.empty());
    editor.RemoveSelectedSocket();
    EXPECT_TRUE(sockets.empty());
}

// The orbit camera frames the preview bounds: the eye sits 2.6 radii (times
// the zoom) from their centre, the centre projects to the middle of the
// preview, and the pointer's orbit and zoom stay inside their ranges.
TEST_F(StaticMeshEditorTest, TheOrbitCameraFramesTheModelAndKeepsItsRanges) {
    StaticMeshEditor editor;
    editor.Open(model);
    ASSERT_TRUE(editor.IsLoaded());
    // The arguments are the left edge, top edge, width and height of the preview area, and they
    // come back in the request's rect.
    const rhi::MeshPreviewRequest request = editor.MakePreviewRequest(312.0f, 40.0f, 400.0f, 300.0f);
    EXPECT_TRUE(request.enabled);
    EXPECT_FLOAT_EQ(request.rect.x, 312.0f);
    EXPECT_FLOAT_EQ(request.rect.height, 300.0f);
    // No import yet: the bounds are the origin's, framed at the smallest radius.
    EXPECT_NEAR(glm::length(request.eye), 0.05f * 2.6f, 1e-5f);
    const glm::vec4 centre = request.viewProjection * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(centre.x / centre.w, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y / centre.w, 0.0f, 1e-5f);
    // Depth runs from 0 at the near plane to 1 at the far plane, so a value strictly between them
    // means that the centre is not clipped.
    EXPECT_GT(centre.z / centre.w, 0.0f);
    EXPECT_LT(centre.z / centre.w, 1.0f);
    // Up on the screen is -y in clip space.
    const glm::vec4 above = request.viewProjection * glm::vec4(0.0f, 0.01f, 0.0f, 1.0f);
    EXPECT_LT(above.y / above.w, 0.0f);

    struct Step {
        float yaw, pitch, wheel;
        float yawAfter, pitchAfter, zoomAfter;
    };
    // The camera starts at yaw 30 and zoom 1. Adding 10 gives yaw 40, and pitch stops at 85. Then
    // 40 - 400 is -360: yaw is neither wrapped nor limited there, while pitch stops at -85. The
    // wheel drives the zoom to its ends, 0.2 and 8, and a wheel step of 0.0005 is too small to
    // move it from 8.
    const Step steps[] = {{10.0f, 100.0f, 0.0f, 40.0f, 85.0f, 1.0f},
                          {-400.0f, -300.0f, 0.0f, -360.0f, -85.0f, 1.0f},
                          {0.0f, 0.0f, 50.0f, -360.0f, -85.0f, 0.2f},
                          {0.0f, 0.0f, -3000.0f, -360.0f, -85.0f, 8.0f},
                          {0.0f, 0.0f, 0.0005f, -360.0f, -85.0f, 8.0f}};
    for (const Step& step : steps) {
        editor.Orbit(step.yaw, step.pitch, step.wheel);
        EXPECT_FLOAT_EQ(editor.Yaw(), step.yawAfter);
        EXPECT_FLOAT_EQ(editor.Pitch(), step.pitchAfter);
        EXPECT_FLOAT_EQ(editor.Zoom(), step.zoomAfter);
    }
    // An open starts the camera over.
    editor.Open(model);
    EXPECT_FLOAT_EQ(editor.Yaw(), 30.0f);
    EXPECT_FLOAT_EQ(editor.Zoom(), 1.0f);
}

// The bounds box is twelve edges and each socket three axes, longer for the selected one.
TEST_F(StaticMeshEditorTest, ThePreviewLinesFollowItsSwitches) {
    StaticMeshEditor editor;
    editor.Open(model);
    // Both switches are off in a new editor, so an open model alone draws no lines.
    EXPECT_TRUE(editor.PreviewLines().empty());
    editor.SetShowBounds(true);
    EXPECT_EQ(editor.PreviewLines().size(), 12u);
    editor.AddSocket();
    editor.AddSocket();
    editor.SetShowSockets(true);
    const std::vector<DebugLine> lines = editor.PreviewLines();
    // Two sockets with three axes each and the twelve edges of the box make 18.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_LT(glm::length(lines[0].to - lines[0].from), glm::length(lines[3].to - lines[3].from));
    EXPECT_EQ(lines[0].color, glm::vec4(1.0f, 0.3f, 0.3f, 1.0f));
}

// A sidecar the editor cannot read as settings is reported when the model
// opens and is not replaced by Save; one with a bad field is reported and
// may be saved, the field then taking its default.
TEST_F(StaticMeshEditorTest, AMalformedSidecarIsReportedAndAnUnreadableOneIsNotOverwritten) {
    std::string manySockets = R"({"sockets": [)";
    // The loop includes the limit itself, so the text holds one socket more than is allowed.
    for (size_t i = 0; i <= rhi::kMaxMeshSockets; ++i) manySockets += (i ? "," : "") + std::string(R"({"name": "s"})");
    manySockets += "]}";
    struct Case {
        const char* what;
        std::string text;
        const char* message;
        bool unreadable;
    };
    // The cases fall into two groups. The first three cannot be read as settings at all, so Save
    // must refuse. In the others the JSON object is sound and one field is bad, so the editor
    // falls back for that field and Save may replace the file.
    const Case cases[] = {
        {"not JSON", "{\"importScale\": ", "is not JSON; Save will not replace it", true},
        {"an array", "[1, 2]", "is not a JSON object; Save will not replace it", true},
        {"too deep", std::string(100, '[') + std::string(100, ']'), "nests too deep", true},
        {"a text scale", R"({"importScale": "2"})", "\"importScale\" is not a number above 0; the default is used", false},
        {"a number material", R"({"material": 3})", "\"material\" is not a string", false},
        {"sockets as an object", R"({"sockets": {}})", "\"sockets\" is not an array", false},
        {"too many sockets", manySockets, "more than 1024 sockets", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log belongs to the fixture and is emptied for each case, so a message of an earlier
        // case cannot satisfy a later one.
        log.Clear();
        { std::ofstream(sidecar, std::ios::binary | std::ios::trunc) << c.text; }
        StaticMeshEditor editor;
        editor.Open(model);
        EXPECT_TRUE(log.Has("StaticMeshEditor: '" + sidecar + "'")) << log.Dump();
        EXPECT_TRUE(log.Has(c.message)) << log.Dump();
        EXPECT_EQ(editor.SidecarUnreadable(), c.unreadable);
        // Sockets beyond the limit are dropped on reading, so the list never exceeds it.
        EXPECT_LE(editor.WorkingSettings().sockets.size(), rhi::kMaxMeshSockets);
        // A real edit, so that Save has something to write and a refusal cannot be explained by
        // unchanged settings.
        editor.WorkingSettings().importScale = 4.0f;
        EXPECT_EQ(editor.Save({}), !c.unreadable);
        std::ifstream in(sidecar, std::ios::binary);
        const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The refused file must be unchanged byte for byte, which leaves its owner the chance to
        // repair it by hand.
        if (c.unreadable) EXPECT_EQ(now, c.text);
        else EXPECT_FLOAT_EQ(rhi::GetMeshSettings(model).importScale, 4.0f);
    }
}

TEST_F(StaticMeshEditorTest, SavingRecordsTheMaterialAsTheSidecarsReference) {
    AssetReferenceGraph& graph = AssetReferenceGraph::Instance();
    graph.Clear();
    // The graph knows assets by their path relative to the current folder, so the absolute sidecar
    // path is converted the same way before the lookup.
    const std::string key = core::MakeCwdRelativePath(sidecar);
    StaticMeshEditor editor;
    editor.Open(model);
    editor.WorkingSettings().material = "Assets/Stone.zorvmat";
    ASSERT_TRUE(editor.Save({}));
    EXPECT_EQ(graph.GetReferences(key), std::vector<std::string>{"Assets/Stone.zorvmat"});
    EXPECT_EQ(graph.GetReferencers("Assets/Stone.zorvmat"), std::vector<std::string>{key});
    editor.WorkingSettings().material.clear();
    ASSERT_TRUE(editor.Save({}));
    // Saving with no material withdraws the edge. The graph was cleared at the start, so an empty
    // list proves that neither the sidecar nor the material is left in it.
    EXPECT_TRUE(graph.GetAllAssets().empty());
}

// The details area drawn as the editor draws it each frame, over a model of
// 100 x 180 x 50 units.
class ImportSettingsFrames : public ui::test::GuiFrames {
protected:
    zorv::test::DesktopAssetDialogs dialogs;  // the editors' dialogs, answered through the platform's
    void SetUp() override {
        GuiFrames::SetUp();
        // Two triangles form a slanted rectangle from (-50, 0, -25) to (50, 180, 25). The file is
        // only written here; a test that wants it open calls Open itself.
        std::ofstream(model) << "v -50 0 -25\nv 50 0 -25\nv 50 180 25\nv -50 180 25\nf 1 2 3\nf 1 3 4\n";
        // Stands in for the file dialog: it notes the title asked for and returns whatever
        // `answer` holds at that moment. An empty answer acts as a cancel.
        platform::SetFileDialogAnswer([this](const std::string& title) -> std::optional<std::string> {
            titles.push_back(title);
            return answer;
        });
    }
    void TearDown() override {
        // The installed answer refers to this fixture, so it must be removed before the fixture is
        // destroyed.
        platform::SetFileDialogAnswer({});
        rhi::InvalidateMeshSettings({});
    }
    // Draws one frame with the import settings in a window that fills the whole area. Input set
    // beforehand takes effect when this runs, so the tests call it after each change.
    void Step() {
        Frame([this] {
            gui.Begin("##Details", {0.0f, 0.0f, width, height}, 1 | 2 | 4);
            editor.DrawImportSettings(gui);
            gui.End();
        });
    }
    bool Click(std::string_view label) { return ClickLastText(label, [this] { Step(); }); }
    // Draws a fresh frame before searching, so the answer reflects settings changed just before
    // the call.
    bool Shown(std::string_view text) {
        Step();
        return FindText(text) != nullptr;
    }
    rhi::MeshSettings& Settings() { return editor.WorkingSettings(); }

    // Must stay above `model`, whose initialiser uses it: members are initialised in the order
    // they are declared.
    test::TempFolder dir{"import_settings"};
    test::CapturedLog log;
    std::string model = (dir.Path() / "Tall.obj").string();
    std::string answer;
    std::vector<std::string> titles;
    StaticMeshEditor editor;
};

TEST_F(ImportSettingsFrames, NothingIsDrawnWithoutAModel) {
    Step();
    EXPECT_TRUE(Texts().empty());
    // An empty path opens no model, so the area stays as blank as before the first open.
    editor.Open(std::string());
    EXPECT_FALSE(Shown("Import"));
}

TEST_F(ImportSettingsFrames, TheSizeFollowsTheScaleThatTheButtonsAndTheDragSet) {
    editor.Open(model);
    ASSERT_TRUE(editor.IsLoaded()) << log.Dump();
    Settings().importScale = 0.01f;
    // The size is the model's extent times the scale: 100, 180 and 50 times 0.01 give 1.000, 1.800
    // and 0.500.
    EXPECT_TRUE(Shown("Size: 1.000 x 1.800 x 0.500 m"));
    ASSERT_TRUE(Click("1.0"));
    EXPECT_FLOAT_EQ(Settings().importScale, 1.0f);
    EXPECT_TRUE(Shown("Size: 100.000 x 180.000 x 50.000 m"));
    ASSERT_TRUE(Click("cm -> m (0.01)"));
    EXPECT_FLOAT_EQ(Settings().importScale, 0.01f);

    // Dragged far to the left the field stops at its lower limit, which is stored; 0 never is.
    Step();
    // The field is the text drawn after its label: its value.
    const std::vector<const ui::TextCmd*> texts = Texts();
    const auto label = std::find_if(texts.begin(), texts.end(), [](const ui::TextCmd* t) { return t->text == "Import Scale"; });
    // Both checks are needed before the next line reads the entry after the label; the first one
    // also guards the second.
    ASSERT_TRUE(label != texts.end() && label + 1 != texts.end());
    const ui::TextCmd* value = *(label + 1);
    // A text's position is its top edge, so half its size is added to aim at the middle of the
    // line.
    const float y = value->position.y + value->size * 0.5f;
    // The pointer is moved and a frame drawn before the press, so that the field is already under
    // the pointer when the button goes down.
    MoveMouse(width * 0.7f, y);
    Step();
    Press();
    Step();
    next.mouseDeltaX = -2000.0f;
    for (int i = 0; i < 4; ++i) Step();
    // The movement is set back to 0 before the release, so the last frame does not drag any
    // further.
    next.mouseDeltaX = 0.0f;
    Release();
    Step();
    EXPECT_FLOAT_EQ(Settings().importScale, 0.0001f);
}

TEST_F(ImportSettingsFrames, TheSelectedSocketSectionKeepsANameThatIsNeverEmpty) {
    editor.Open(model);
    // A new model has no socket and therefore no selection, so the section is missing until
    // AddSocket selects one.
    EXPECT_FALSE(Shown("Selected Socket"));
    editor.AddSocket();
    EXPECT_TRUE(Shown("Selected Socket"));
    // A copy and not a reference, because the stored name is compared with it after the field was
    // emptied.
    const std::string before = Settings().sockets[0].name;
    ASSERT_TRUE(Click(before));
    // Ctrl+A selects the whole text and Backspace deletes it. The field may stand empty while it
    // is edited, but the empty text is not stored, so the socket keeps its old name.
    next.ctrl = 1;
    Key(ui::GuiKey::A);
    Step();
    next.ctrl = 0;
    Key(ui::GuiKey::Backspace);
    Step();
    Step();
    EXPECT_EQ(Settings().sockets[0].name, before);
    next.ctrl = 1;
    Key(ui::GuiKey::A);
    Step();
    next.ctrl = 0;
    // Typed over the selected text, so the new name replaces what is there and is not appended to
    // it.
    next.text = "Grip";
    Step();
    EXPECT_EQ(Settings().sockets[0].name, "Grip");
    // A selection past the end of the list draws no section.
    Settings().sockets.clear();
    EXPECT_FALSE(Shown("Selected Socket"));
}

TEST_F(ImportSettingsFrames, TheMaterialFieldShowsAtMost191CharactersAndPicksRelativePaths) {
    editor.Open(model);
    // The path has 7 + 250 + 8 = 265 characters, well over the 191 that the field shows.
    const std::string longPath = "Assets/" + std::string(250, 'm') + ".zorvmat";
    Settings().material = longPath;
    Step();
    EXPECT_NE(FindText(longPath.substr(0, 191)), nullptr);
    // A second frame proves that drawing the shortened text does not write it back: the stored
    // path keeps its full length.
    Step();
    EXPECT_EQ(Settings().material, longPath);

    answer = (dir.Path() / "Mats" / "Stone.matinst").string();
    ASSERT_TRUE(Click("Pick..."));
    EXPECT_EQ(titles, std::vector<std::string>{"Material"});
    // The dialog answers with an absolute path and the setting stores it relative to the current
    // folder. The picked file need not exist for this.
    EXPECT_EQ(Settings().material, core::MakeCwdRelativePath(answer));
    // The second label is tried when the first is not found, so the click works whether or not the
    // text drawn includes the "##mat" part.
    ASSERT_TRUE(Click("Clear##mat") || Click("Clear"));
    EXPECT_TRUE(Settings().material.empty());
    // A cancelled pick keeps what was there.
    Settings().material = "Assets/Kept.zorvmat";
    answer.clear();
    ASSERT_TRUE(Click("Pick..."));
    EXPECT_EQ(Settings().material, "Assets/Kept.zorvmat");
}

// The "Model" summary as drawn: only the heading without a model, the path
// too for one that did not load, then the counts with their plural forms and
// each material indented by two spaces in the dim colour; no skeleton line,
// clips or button for a model without bones.
TEST_F(ImportSettingsFrames, TheModelSummaryShowsWhatTheModelHolds) {
    // Draws a frame of its own, since Step draws the import settings and not the summary. It
    // returns the drawn texts in drawing order, so a test can check whole lines and their
    // sequence.
    const auto summary = [this] {
        Frame([this] {
            gui.Begin("##SM_Left", {0.0f, 0.0f, width, height}, 1 | 2 | 4);
            editor.DrawModelSummary(gui);
            gui.End();
        });
        std::vector<std::string> lines;
        for (const ui::TextCmd* t : Texts()) lines.push_back(t->text);
        return lines;
    };
    EXPECT_EQ(summary(), (std::vector<std::string>{"Model"}));
    const std::string missing = (dir.Path() / "missing.obj").string();
    editor.Open(missing);
    // After the failed open the path is shown without any counts, so no zeros suggest an empty
    // model.
    EXPECT_EQ(summary(), (std::vector<std::string>{"Model", missing}));
    const std::string two = (dir.Path() / "Two.obj").string();
    // Two objects with one triangle each and no material file: two meshes, for the plural, and one
    // material, for the singular.
    std::ofstream(two) << "o A\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\no B\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 4 5 6\n";
    editor.Open(two);
    const std::vector<std::string> lines = summary();
    // The lines are read by index below, so a shorter list has to end the test here.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Model");
    EXPECT_EQ(lines[1], two);
    // The numbers come from the editor itself, so this checks the wording of the line and not what
    // the import counted.
    EXPECT_EQ(lines[2], std::to_string(editor.VertexCount()) + " vertices, " + std::to_string(editor.TriangleCount()) + " triangles");
    EXPECT_EQ(lines[3], "2 meshes, 1 material");
    EXPECT_EQ(lines.size(), 5u) << "one material line and no skeleton";
    // The size check above does not stop the test, so it is repeated here before the fifth line is
    // read. The third character must not be a space: the indent is exactly two.
    if (lines.size() == 5u) EXPECT_TRUE(lines[4].starts_with("  ") && lines[4][2] != ' ') << lines[4];
    // With no skeleton line, clips or button after it, the material is the last text drawn. Its
    // colour is compared in red, green and blue, leaving alpha out.
    const ui::TextCmd* material = Texts().back();
    const ui::Color dim = gui.style[ui::StyleColor::TextDisabled];
    EXPECT_TRUE(material->color.r == dim.r && material->color.g == dim.g && material->color.b == dim.b);
    EXPECT_EQ(FindText("Edit Skeleton"), nullptr);
}

}  // namespace
}  // namespace zorv::editor
