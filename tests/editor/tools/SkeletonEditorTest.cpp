// The skeleton editor: bone rows rebuilt from a skeleton file or a model's
// skeleton, the selection kept only while it names a row, sockets kept only
// on bones that still exist, and the preview re-posed by a clip.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/PathDisplay.h"
#include "editor/content/AssetReferenceGraph.h"
#include "editor/tools/SkeletonEditor.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Drives SkeletonEditor directly, with no editor shell around it. Small JSON documents or copied
// models go into a temporary folder, a load or build fills the rest rows and the posed rows, and
// the results are read from those rows, the error text and the captured log. Tests that need real
// bones and clips share this installed model, mostly through a copy, because a source left at its
// installed location is refused for the preview.
const fs::path kRig = "/usr/share/assimp/models/FBX/animation_with_skeleton.fbx";

class SkeletonEditorTest : public ::testing::Test {
protected:
    // Writes the document under the test's folder and returns its full path. The temporary stream
    // is closed before the return, so a load can follow at once; a second call with the same name
    // replaces the file.
    std::string Write(const std::string& name, const json& document) {
        const std::string path = (dir.Path() / name).string();
        std::ofstream(path) << document.dump();
        return path;
    }
    test::TempFolder dir{"skeleton_editor"};
    test::CapturedLog log;
};

TEST_F(SkeletonEditorTest, RowsFollowTheBonesAndTheSelectionOnlyWhileItNamesOne) {
    // Seven characters more than the 63 a row keeps, so the cut can be seen.
    const std::string longName(70, 'n');
    // Parents are indices into this array. The first bone leaves its parent out, which is read as
    // -1, and the last has an empty name yet still gets a row.
    const std::string three = Write("three.zorvskel", {{"bones", json::array({
        {{"name", "Root"}, {"position", {0, 1, 0}}},
        {{"name", longName}, {"parent", 0}, {"position", {1, 2, 3}}, {"rotation", {10, 20, 30}}},
        {{"name", ""}, {"parent", 1}}})}});
    // An explicit json::array() writes [], where bare braces would write null.
    const std::string none = Write("none.zorvskel", {{"bones", json::array()}});
    struct Case {
        std::string path;
        int32_t selectedBefore;
        size_t rows;
        int32_t selectedAfter;
    };
    // Each case gives the file, the index selected before loading, the rows expected and the index
    // afterwards. With three rows, 2 is the last valid index and stays, while 3 is the first one
    // past the end and becomes -1. With no rows even 0 is past the end.
    const Case cases[] = {
        {three, 5, 3, -1}, {three, 3, 3, -1}, {three, 2, 3, 2}, {three, -1, 3, -1},
        {three, -4, 3, -4},  // a negative index is left alone
        {none, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " selected " + std::to_string(c.selectedBefore));
        SkeletonEditor editor;
        // The selection is made before the load, while the editor has no rows, so it is the load
        // that has to judge the index.
        editor.SelectBone(c.selectedBefore);
        ASSERT_TRUE(editor.LoadSkeleton(c.path)) << log.Dump();
        EXPECT_EQ(editor.RestRows().size(), c.rows);
        EXPECT_EQ(editor.PosedRows().size(), c.rows);
        EXPECT_EQ(editor.SelectedBone(), c.selectedAfter);
    }

    SkeletonEditor editor;
    ASSERT_TRUE(editor.LoadSkeleton(three));
    const std::vector<SkeletonBoneRow>& rows = editor.RestRows();
    EXPECT_EQ(rows[0].Name(), "Root");
    EXPECT_EQ(rows[0].parent, -1);
    // The name is cut to 63 characters, which leaves name[63] for the terminating zero.
    EXPECT_EQ(rows[1].Name(), longName.substr(0, 63));
    EXPECT_EQ(rows[1].name[63], '\0');
    EXPECT_EQ(rows[1].parent, 0);
    EXPECT_FLOAT_EQ(rows[1].position[2], 3.0f);
    EXPECT_FLOAT_EQ(rows[1].rotation[1], 20.0f);
    EXPECT_EQ(rows[2].Name(), "");
    // With no clip selected the posed rows repeat the rest rows, names and rotations included.
    EXPECT_EQ(editor.PosedRows()[1].Name(), rows[1].Name());
    EXPECT_FLOAT_EQ(editor.PosedRows()[1].rotation[2], 30.0f);

    // An unreadable file changes nothing, and opening one says why instead of "opened".
    const std::string missing = (dir.Path() / "missing.zorvskel").string();
    EXPECT_FALSE(editor.LoadSkeleton(missing));
    EXPECT_EQ(editor.RestRows().size(), 3u);
    EXPECT_EQ(editor.Path(), three);
    // Drops what the failed load above logged, so the checks below see just the messages from
    // Open.
    log.Clear();
    editor.Open(missing);
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.ErrorText(), "cannot read the skeleton " + missing);
    EXPECT_TRUE(log.Has("SkeletonEditor: cannot read the skeleton " + missing)) << log.Dump();
    EXPECT_FALSE(log.Has("SkeletonEditor: opened")) << log.Dump();
}

TEST_F(SkeletonEditorTest, BuildingFromAModelKeepsTheSocketsOfBonesItStillHas) {
    ASSERT_TRUE(fs::exists(kRig)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    const std::string rig = (dir.Path() / "rig.fbx").string();
    fs::copy_file(kRig, rig);
    // This editor supplies a bone name that the model really has and the row count to expect from
    // it.
    SkeletonEditor first;
    ASSERT_TRUE(first.BuildFromModel(rig)) << log.Dump();
    ASSERT_GT(first.RestRows().size(), 1u);
    const std::string bone(first.RestRows()[1].Name());

    SkeletonEditor editor;
    // The kept bone is row 0 in this document but row 1 in the model, so its socket can survive
    // only by a match on the name, not on the index.
    const std::string sockets = Write("old.zorvskel", {{"bones", json::array({{{"name", bone}}, {{"name", "Tail"}}})},
                                                      {"sockets", json::array({{{"name", "Keep"}, {"bone", bone}},
                                                                               {{"name", "Drop"}, {"bone", "Tail"}}})}});
    ASSERT_TRUE(editor.LoadSkeleton(sockets));
    editor.SelectBone(1);
    ASSERT_TRUE(editor.BuildFromModel(rig)) << log.Dump();
    ASSERT_EQ(editor.Skeleton().sockets.size(), 1u);
    EXPECT_EQ(editor.Skeleton().sockets[0].name, "Keep");
    EXPECT_EQ(editor.RestRows().size(), first.RestRows().size());
    // Index 1 is in range both before and after the rebuild, so the selection stays.
    EXPECT_EQ(editor.SelectedBone(), 1);
    EXPECT_TRUE(editor.ErrorText().empty());

    // A model without a skeleton: the error is shown and the skeleton held stays.
    const std::string plain = (dir.Path() / "Box" / "BoxTextured.gltf").string();
    // The whole folder is copied because a .gltf file can refer to buffers and images stored
    // beside it.
    fs::copy("/usr/share/assimp/models/glTF2/BoxTextured-glTF", dir.Path() / "Box", fs::copy_options::recursive);
    EXPECT_FALSE(editor.BuildFromModel(plain));
    EXPECT_EQ(editor.ErrorText(), "the model has no skeleton: " + plain);
    EXPECT_TRUE(log.Has("SkeletonEditor: the model has no skeleton: " + plain)) << log.Dump();
    EXPECT_EQ(editor.RestRows().size(), first.RestRows().size());
    EXPECT_EQ(editor.Skeleton().sockets.size(), 1u);
}

TEST_F(SkeletonEditorTest, TheSelectedClipReposesTheBonesItDrivesAndNoClipShowsTheRest) {
    ASSERT_TRUE(fs::exists(kRig)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    const std::string rig = (dir.Path() / "rig.fbx").string();
    fs::copy_file(kRig, rig);
    SkeletonEditor editor;
    editor.Open(rig);
    ASSERT_FALSE(editor.Clips().empty()) << log.Dump();
    EXPECT_TRUE(log.Has("SkeletonEditor: opened '" + rig + "' (" + std::to_string(editor.RestRows().size()) + " bones, " +
                        std::to_string(editor.Clips().size()) + " clips)"))
        << log.Dump();
    // This refers into the editor's own clip list, so nothing that reloads the clips may run while
    // it is in use.
    const rhi::AnimationClip& clip = editor.Clips()[0];
    // Compares posed rows with rest rows on position and rotation and stops at the first
    // difference. The tolerances, 0.001 for position and 0.01 for rotation, keep rounding from
    // counting as movement.
    auto differs = [&] {
        for (size_t i = 0; i < editor.RestRows().size(); ++i) {
            for (int k = 0; k < 3; ++k) {
                if (std::abs(editor.PosedRows()[i].position[k] - editor.RestRows()[i].position[k]) > 1e-3f) return true;
                if (std::abs(editor.PosedRows()[i].rotation[k] - editor.RestRows()[i].rotation[k]) > 1e-2f) return true;
            }
        }
        return false;
    };
    editor.SelectClip(0);
    bool moved = false;
    // Tries up to nine times, from 0 to the full duration in eighths, because the pose at a single
    // time could match the rest. A clip of length 2 is sampled at 0, 0.25, 0.5 and so on up to 2.
    for (int step = 0; step <= 8 && !moved; ++step) {
        editor.PosePreview(clip.duration * static_cast<float>(step) / 8.0f);
        moved = differs();
    }
    EXPECT_TRUE(moved) << "the clip poses some bone away from its rest";
    // Beyond the last key the pose holds the last key.
    editor.PosePreview(clip.duration);
    // A copy is taken because the next PosePreview poses the editor's rows again.
    const std::vector<SkeletonBoneRow> last = editor.PosedRows();
    editor.PosePreview(clip.duration + 100.0f);
    for (size_t i = 0; i < last.size(); ++i) EXPECT_FLOAT_EQ(editor.PosedRows()[i].position[0], last[i].position[0]);

    // The rows still hold the clip's last pose here, so the next call has to bring them back to
    // rest, even at a time inside the clip.
    editor.SelectClip(-1);
    editor.PosePreview(clip.duration * 0.5f);
    EXPECT_FALSE(differs());
}

TEST_F(SkeletonEditorTest, SavingWritesTheDocumentToItsPathOrSaysItCannot) {
    const std::string path = Write("rig.zorvskel", {{"bones", json::array({{{"name", "Root"}}, {{"name", "Hand"}, {"parent", 0}}})}});
    SkeletonEditor editor;
    ASSERT_TRUE(editor.LoadSkeleton(path));
    rhi::SkeletonSocket socket;
    socket.name = "grip";
    socket.bone = "Hand";
    // Skeleton() gives access to the document the editor holds, so the socket added here is what
    // Save writes out.
    editor.Skeleton().sockets.push_back(socket);
    ASSERT_TRUE(editor.Save());
    EXPECT_TRUE(log.Has("Skeleton: saved '" + path + "' (2 bones, 1 sockets)")) << log.Dump();
    // A fresh editor has nothing in memory, so the socket it shows must have come from the file.
    SkeletonEditor reread;
    ASSERT_TRUE(reread.LoadSkeleton(path));
    ASSERT_EQ(reread.Skeleton().sockets.size(), 1u);
    EXPECT_EQ(reread.Skeleton().sockets[0].bone, "Hand");

    // A folder where the document was: nothing written, and the log says so.
    fs::remove(path);
    // A directory cannot be opened as a file for writing, so the save fails whatever permissions
    // the test runs with.
    fs::create_directory(path);
    EXPECT_FALSE(editor.Save());
    EXPECT_TRUE(log.Has("Skeleton: could not write '" + path + "'")) << log.Dump();
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(SkeletonEditorTest, SavingRecordsTheSourceModelAsTheSkeletonsReference) {
    AssetReferenceGraph& graph = AssetReferenceGraph::Instance();
    // The graph is one shared instance, so entries left by other tests would upset the check for
    // an empty graph at the end.
    graph.Clear();
    const std::string path = Write("rig.zorvskel", {{"source", "Models/rig.fbx"}, {"bones", json::array({{{"name", "Root"}}})}});
    // Saving files the skeleton under its path relative to the working directory, so the lookups
    // need that form and not the full path.
    const std::string key = core::MakeCwdRelativePath(path);
    SkeletonEditor editor;
    ASSERT_TRUE(editor.LoadSkeleton(path));
    ASSERT_EQ(editor.Skeleton().source, "Models/rig.fbx");
    ASSERT_TRUE(editor.Save());
    EXPECT_EQ(graph.GetReferences(key), std::vector<std::string>{"Models/rig.fbx"});
    EXPECT_EQ(graph.GetReferencers("Models/rig.fbx"), std::vector<std::string>{key});
    // A skeleton without a source refers to nothing.
    editor.Skeleton().source.clear();
    // Saving again replaces the recorded references rather than adding to them, so the earlier
    // link to the model goes, and both assets with it.
    ASSERT_TRUE(editor.Save());
    EXPECT_TRUE(graph.GetAllAssets().empty());
}

TEST_F(SkeletonEditorTest, ASourceOutsideTheProjectIsNotLoadedForThePreview) {
    ASSERT_TRUE(fs::exists(kRig));
    const std::string outside = Write("outside.zorvskel", {{"source", kRig.string()}, {"bones", json::array({{{"name", "A"}}})}});
    SkeletonEditor editor;
    // The load itself still succeeds: the bones are taken from the document, and just the model's
    // clips are left out.
    ASSERT_TRUE(editor.LoadSkeleton(outside));
    EXPECT_TRUE(editor.Clips().empty());
    EXPECT_TRUE(log.Has("SkeletonEditor: '" + outside + "' names a source outside its project")) << log.Dump();

    // The same model, now beside the document and again named by a full path, does give clips, so
    // its location decides and not its content or the form of the path.
    fs::copy_file(kRig, dir.Path() / "rig.fbx");
    const std::string beside = Write("beside.zorvskel", {{"source", (dir.Path() / "rig.fbx").string()},
                                                         {"bones", json::array({{{"name", "A"}}})}});
    ASSERT_TRUE(editor.LoadSkeleton(beside));
    EXPECT_FALSE(editor.Clips().empty()) << log.Dump();
}

}  // namespace
}  // namespace zorv::editor
