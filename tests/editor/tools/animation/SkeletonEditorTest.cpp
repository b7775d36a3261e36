// The skeleton editor: opening models, sidecars and documents (malformed ones
// refused whole), bone rows rebuilt with the selection kept only while it
// names a row, sockets kept only on bones that still exist, saving with the
// changed state and the runtime's cache, socket naming, the preview's lines
// and camera, clips baked from the model and played.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "anim/AnimBlueprint.h"
#include "editor/content/AssetReferenceGraph.h"
#include "editor/tools/animation/SkeletonEditor.h"
#include "platform/FileDialogs.h"
#include "rhi/assets/SkeletonAsset.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/DesktopAssetDialogs.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Bone = SkeletonEditor::PreviewBone;

// A rig from the system's assimp test models. Most tests copy it into their own folder, so that
// documents are written beside the copy and the source counts as inside the project.
const fs::path kRig = "/usr/share/assimp/models/FBX/animation_with_skeleton.fbx";

// Gives each test its own folder and log, and helpers that put documents and rigs into that
// folder.
class SkeletonEditorTest : public ::testing::Test {
protected:
    zorv::test::DesktopAssetDialogs dialogs;  // the editors' dialogs, answered through the platform's

    // The dialog answer and the skeleton cache outlive a test. An answer may hold a reference to a
    // variable of the test body, and cached skeletons belong to files of this test's folder, so
    // both are dropped here.
    ~SkeletonEditorTest() override {
        platform::SetFileDialogAnswer({});
        rhi::ClearSkeletonAssetCache();
    }
    // The stream is a temporary, so the file is flushed and closed before the path is returned.
    // Writing a name again replaces the earlier file.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir.Path() / name).string();
        std::ofstream(path) << text;
        return path;
    }
    std::string Write(const std::string& name, const json& document) { return Write(name, document.dump()); }
    // Overwriting lets a test copy the rig twice under one name.
    std::string CopyRig(const std::string& name = "rig.fbx") {
        const std::string rig = (dir.Path() / name).string();
        fs::copy_file(kRig, rig, fs::copy_options::overwrite_existing);
        return rig;
    }
    test::TempFolder dir{"skeleton_editor"};
    test::CapturedLog log;
};

// Checks what a load does to an earlier selection, then how a document's bones turn into rows.
TEST_F(SkeletonEditorTest, RowsFollowTheBonesAndTheSelectionOnlyWhileItNamesOne) {
    // Seventy characters, more than a row's name can hold.
    const std::string longName(70, 'n');
    const std::string three = Write("three.zorvskel", json{{"bones", json::array({
        {{"name", "Root"}, {"position", {0, 1, 0}}},
        {{"name", longName}, {"parent", 0}, {"position", {1, 2, 3}}, {"rotation", {10, 20, 30}}},
        {{"name", ""}, {"parent", 1}}})}});
    const std::string none = Write("none.zorvskel", json{{"bones", json::array()}});
    struct Case {
        std::string path;
        int32_t selectedBefore;
        size_t rows;
        int32_t selectedAfter;
    };
    // With three rows, index 2 is the last valid one. Selections 3 and 5 name no row and become
    // -1, and so does 0 when the document has no bones.
    const Case cases[] = {
        {three, 5, 3, -1}, {three, 3, 3, -1}, {three, 2, 3, 2}, {three, -1, 3, -1},
        {three, -4, 3, -4},  // a negative index is left alone
        {none, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " selected " + std::to_string(c.selectedBefore));
        SkeletonEditor editor;
        // SelectBone accepts an index even while the editor has no bones; it is the load that
        // checks it against the new rows.
        editor.SelectBone(c.selectedBefore);
        ASSERT_TRUE(editor.LoadDocument(c.path)) << log.Dump();
        EXPECT_EQ(editor.Bones().size(), c.rows);
        // The posed rows run parallel to the bone rows, so one index serves both.
        EXPECT_EQ(editor.PosedBones().size(), c.rows);
        EXPECT_EQ(editor.SelectedBone(), c.selectedAfter);
        EXPECT_FALSE(editor.IsDirty());
    }

    SkeletonEditor editor;
    ASSERT_TRUE(editor.LoadDocument(three));
    const std::vector<Bone>& rows = editor.Bones();
    EXPECT_EQ(rows[0].Name(), "Root");
    EXPECT_EQ(rows[0].parent, -1);
    // A row holds at most 63 characters of the name, and the place after them holds the
    // terminator. A longer name is cut, not refused.
    EXPECT_EQ(rows[1].Name(), longName.substr(0, 63));
    EXPECT_EQ(rows[1].name[63], '\0');
    EXPECT_EQ(rows[1].parent, 0);
    EXPECT_FLOAT_EQ(rows[1].position[2], 3.0f);
    EXPECT_FLOAT_EQ(rows[1].rotation[1], 20.0f);
    EXPECT_EQ(rows[2].Name(), "");
    // With no clip to play, the posed row repeats the bone's name and its own rotation.
    EXPECT_EQ(editor.PosedBones()[1].Name(), rows[1].Name());
    EXPECT_FLOAT_EQ(editor.PosedBones()[1].rotation[2], 30.0f);
    EXPECT_EQ(editor.FileName(), "three.zorvskel");

    // An unreadable file changes nothing.
    const std::string missing = (dir.Path() / "missing.skeleton").string();
    EXPECT_FALSE(editor.LoadDocument(missing));
    // The failed load leaves both the rows and the path of the document opened before.
    EXPECT_EQ(editor.Bones().size(), 3u);
    EXPECT_EQ(editor.Path(), three);
}

// Each malformed text is tried twice: through LoadDocument, which must keep the good document, and
// through Open, which must end untitled.
TEST_F(SkeletonEditorTest, MalformedDocumentsAreRefusedWholeWithTheReason) {
    const json bone = {{"name", "Root"}};
    json many = json::array();
    // The loop runs up to and including the limit, so the list is exactly one entry too long: 1025
    // for a limit of 1024.
    for (size_t i = 0; i <= rhi::kMaxSkeletonDocumentBones; ++i) many.push_back(bone);
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // Parents may be -1 for a root or the index of a bone in the list; with two bones, 2 is the
    // first that fails. The braces {{"a", 1}} make an object, because the inner list is a pair
    // that starts with a string. Some reasons are given only as far as the test relies on them.
    const Case cases[] = {
        {"not JSON", "{\"bones\": [", "not a JSON document"},
        {"an array", "[]", "it is not a JSON object"},
        {"another type", json{{"type", "material"}}.dump(), "its type is \"material\""},
        {"source a number", json{{"source", 3}}.dump(), "\"source\" is not a string"},
        {"bones an object", json{{"bones", {{"a", 1}}}}.dump(), "\"bones\" is not an array"},
        {"too many bones", json{{"bones", many}}.dump(), "\"bones\" holds 1025 entries, more than 1024"},
        {"bone a number", json{{"bones", {bone, 3}}}.dump(), "bone 1: is not an object"},
        {"name a number", json{{"bones", {{{"name", 7}}}}}.dump(), "bone 0: \"name\" is not a string"},
        {"parent a fraction", json{{"bones", {bone, {{"name", "B"}, {"parent", 0.5}}}}}.dump(), "bone 1: \"parent\""},
        {"parent past the end", json{{"bones", {bone, {{"name", "B"}, {"parent", 2}}}}}.dump(), "bone 1: parent 2 names no bone"},
        {"parent below -1", json{{"bones", {{{"name", "B"}, {"parent", -2}}}}}.dump(), "bone 0: parent -2 names no bone"},
        {"huge parent", json{{"bones", {{{"name", "B"}, {"parent", 1e12}}}}}.dump(), "bone 0: \"parent\""},
        {"position of two", json{{"bones", {{{"name", "B"}, {"position", {1, 2}}}}}}.dump(),
         "bone 0: \"position\" is not an array of three numbers"},
        {"rotation of strings", json{{"bones", {{{"name", "B"}, {"rotation", {"a", "b", "c"}}}}}}.dump(), "bone 0: "},
        {"socket without name", json{{"sockets", {{{"bone", "B"}}}}}.dump(), "socket 0: \"name\" is missing"},
        {"socket bone a number", json{{"sockets", {{{"name", "S"}, {"bone", 0}}}}}.dump(), "socket 0: \"bone\" is not a string"},
        {"socket empty name", json{{"sockets", {{{"name", ""}}}}}.dump(), "socket 0: has an empty name"},
        {"deep nesting", std::string(200, '[') + std::string(200, ']'), "it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("bad.zorvskel", c.text);
        SkeletonEditor editor;
        // A good document is loaded first, so that a refused load has something it could damage.
        const std::string good = Write("good.zorvskel", json{{"bones", {bone}}});
        ASSERT_TRUE(editor.LoadDocument(good));
        // Drops the lines of the good load, so the reason must come from the refused one.
        log.Clear();
        EXPECT_FALSE(editor.LoadDocument(path));
        EXPECT_EQ(editor.Path(), good);
        EXPECT_EQ(editor.Bones().size(), 1u);
        // A text that does not parse and a document whose contents are refused are logged with
        // different wording; either one will do here.
        EXPECT_TRUE(log.Has("Skeleton: deserialize rejected '" + path + "': " + c.reason) ||
                    log.Has("Skeleton: parse failed for '" + path + "': " + c.reason))
            << log.Dump();

        // Opened, it leaves an untitled editor: a Save cannot replace the file with an empty document.
        editor.Open(path);
        EXPECT_EQ(editor.ErrorText(), "Not a skeleton file: " + path);
        EXPECT_TRUE(editor.Path().empty());
        EXPECT_TRUE(editor.Bones().empty());
        // An empty answer stands for a cancelled dialog. The untitled document then has no path to
        // write to and Save returns false.
        platform::SetFileDialogAnswer([](const std::string&) { return std::optional<std::string>(""); });
        EXPECT_FALSE(editor.Save(""));
        // The file is read back byte by byte, white space included, to show that it still holds
        // the text of the case.
        std::ifstream in(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text);
    }
}

// Opening a model leads to the document beside it, named after the model with .zorvskel added. The
// cases differ in which of the two files exists.
TEST_F(SkeletonEditorTest, OpeningFindsTheSidecarTheModelOrANewDocument) {
    ASSERT_TRUE(fs::exists(kRig)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    const std::string rig = CopyRig();
    // A second copy whose name differs only in case. It relies on a file system that tells the two
    // names apart.
    const std::string upper = CopyRig("RIG.FBX");
    const std::string fresh = (dir.Path() / "fresh.zorvskel").string();
    struct Case {
        std::string path;
        std::string documentPath;
        bool bones;
        bool dirty;
        std::string error;
    };
    // No case saves, so the third one still finds no document on disk and gets its bones from the
    // model, by the name without .zorvskel. An imported document counts as changed because no file
    // holds it yet.
    const Case cases[] = {
        {"", "", false, false, ""},
        {rig, rig + ".zorvskel", true, true, ""},           // no sidecar yet: imported from the model
        {rig + ".zorvskel", rig + ".zorvskel", true, true, ""},
        {fresh, fresh, false, false, ""},                  // neither the file nor a model: a new document
        {upper, "", false, false, "Not a skeleton file: " + upper},  // not taken for a model
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        log.Clear();
        SkeletonEditor editor;
        // Set before Open, so the check below can tell a kept speed from the default one.
        editor.SetPlaySpeed(2.0f);
        editor.Open(c.path);
        EXPECT_TRUE(editor.IsOpen());
        EXPECT_EQ(editor.Path(), c.documentPath);
        EXPECT_EQ(!editor.Bones().empty(), c.bones);
        EXPECT_EQ(editor.IsDirty(), c.dirty);
        EXPECT_EQ(editor.ErrorText(), c.error);
        EXPECT_EQ(editor.PlaySpeed(), 2.0f);  // kept through Open
        // The log line is expected only for a path that opened without an error; an empty path
        // starts an untitled document and logs nothing of the kind.
        EXPECT_EQ(log.Has("SkeletonEditor: opened"), !c.path.empty() && c.error.empty()) << log.Dump();
    }

    // The imported sidecar is saved where it belongs without a dialog, and then reads back clean.
    SkeletonEditor editor;
    editor.Open(rig);
    // Any call of this answer fails the test. The empty result is there because the function has
    // to return something.
    platform::SetFileDialogAnswer([](const std::string&) -> std::optional<std::string> {
        ADD_FAILURE() << "no dialog for a document with a path";
        return std::nullopt;
    });
    ASSERT_TRUE(editor.Save(""));
    EXPECT_FALSE(editor.IsDirty());
    // Saving also tells the reference graph which model the document depends on.
    EXPECT_EQ(AssetReferenceGraph::Instance().GetReferences(rig + ".zorvskel"), std::vector<std::string>{rig});
    // The same call as before the save, but now the document exists and is read instead of
    // imported, so nothing is unsaved.
    editor.Open(rig);
    EXPECT_FALSE(editor.IsDirty());
    EXPECT_EQ(editor.Document().source, rig);
    // The log names the document, not the model that was asked for.
    EXPECT_TRUE(log.Has("SkeletonEditor: opened '" + rig + ".zorvskel' (" + std::to_string(editor.Bones().size()) + " bones, " +
                        std::to_string(editor.Clips().size()) + " clips)"))
        << log.Dump();
}

// Importing replaces the bones but keeps the document's path, and keeps those sockets whose bone
// has the same name in the new skeleton.
TEST_F(SkeletonEditorTest, ImportingKeepsTheSocketsOfBonesItStillHas) {
    ASSERT_TRUE(fs::exists(kRig)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    const std::string rig = CopyRig();
    // This editor serves only to learn what the rig contains: its bone count and the name of one
    // bone.
    SkeletonEditor first;
    ASSERT_TRUE(first.ImportFromModel(rig)) << log.Dump();
    ASSERT_GT(first.Bones().size(), 1u);
    const std::string bone(first.Bones()[1].Name());

    SkeletonEditor editor;
    // Two bones, one named as in the rig and one the rig does not have. Each carries a socket, so
    // one socket should stay and one should go.
    const std::string sockets = Write("old.zorvskel", json{{"bones", json::array({{{"name", bone}}, {{"name", "Tail"}}})},
                                                           {"sockets", json::array({{{"name", "Keep"}, {"bone", bone}},
                                                                                    {{"name", "Drop"}, {"bone", "Tail"}}})}});
    ASSERT_TRUE(editor.LoadDocument(sockets));
    editor.SelectBone(1);
    ASSERT_TRUE(editor.ImportFromModel(rig)) << log.Dump();
    ASSERT_EQ(editor.Document().sockets.size(), 1u);
    EXPECT_EQ(editor.Document().sockets[0].name, "Keep");
    EXPECT_EQ(editor.Bones().size(), first.Bones().size());
    // The selection is an index, not a name: row 1 was "Tail" before the import and is a bone of
    // the rig afterwards.
    EXPECT_EQ(editor.SelectedBone(), 1);
    EXPECT_TRUE(editor.ErrorText().empty());
    // An import counts as an unsaved change, and the next Save still goes to the document that was
    // open.
    EXPECT_TRUE(editor.IsDirty());
    EXPECT_EQ(editor.Path(), sockets);

    // A model without a skeleton: the error is shown and the skeleton held stays.
    const std::string plain = (dir.Path() / "Box" / "BoxTextured.gltf").string();
    // The whole folder is copied, since a .gltf file refers to other files beside it.
    fs::copy("/usr/share/assimp/models/glTF2/BoxTextured-glTF", dir.Path() / "Box", fs::copy_options::recursive);
    const std::string missing = (dir.Path() / "gone.glb").string();
    for (const std::string& why : {"the model has no skeleton: " + plain, "model not found: " + missing}) {
        SCOPED_TRACE(why);
        // The path is cut out of the expected message: all that follows the first ": ". "model not
        // found: /tmp/gone.glb" gives "/tmp/gone.glb".
        EXPECT_FALSE(editor.ImportFromModel(why.substr(why.find(": ") + 2)));
        EXPECT_EQ(editor.ErrorText(), why);
        EXPECT_TRUE(log.Has("SkeletonEditor: " + why)) << log.Dump();
        EXPECT_EQ(editor.Bones().size(), first.Bones().size());
        EXPECT_EQ(editor.Document().sockets.size(), 1u);
    }
}

// Follows one document through edits, a save, the runtime's view of it, a save under another name,
// a cancelled dialog and a failed write.
TEST_F(SkeletonEditorTest, SavingRecordsTheDocumentAndTheRuntimeSeesTheNewSockets) {
    // No file is created for the model; only the document beside it exists, and the runtime finds
    // that by the model's path.
    const std::string model = (dir.Path() / "hero.glb").string();
    const std::string path = Write("hero.glb.zorvskel", json{{"source", "hero.glb"},
                                                             {"bones", json::array({{{"name", "Root"}}, {{"name", "Hand"}, {"parent", 0}, {"position", {0, 2, 0}}}})}});
    // This lookup also fills the cache with the skeleton as it is without sockets. The later
    // lookup finds "grip" only if saving gets rid of that copy.
    EXPECT_EQ(rhi::GetSkeletonAsset(model)->FindSocket("grip"), nullptr);  // cached before the edit
    SkeletonEditor editor;
    ASSERT_TRUE(editor.LoadDocument(path));
    editor.SelectBone(1);
    ASSERT_TRUE(editor.AddSocket());
    EXPECT_TRUE(editor.IsDirty());
    // Document() hands out the document itself, so edits reach the editor without any further
    // call.
    editor.Document().sockets[0].name = "grip";
    editor.Document().sockets[0].position = {0.0f, 0.5f, 0.0f};
    // Set back to what was saved, the document is clean again; a NaN never is.
    editor.Document().sockets.pop_back();
    // The changed state follows from the document's content, not from the fact that an edit took
    // place: adding a socket and removing it again gives a clean document.
    EXPECT_FALSE(editor.IsDirty());
    // NaN is unequal even to itself, so a document holding one differs from its saved copy.
    editor.Document().bones[0].position.x = std::nanf("");
    EXPECT_TRUE(editor.IsDirty());
    // The number has to be restored before the save, which would otherwise write a document that
    // cannot count as clean.
    editor.Document().bones[0].position.x = 0.0f;
    ASSERT_TRUE(editor.AddSocket());
    editor.Document().sockets[0].name = "grip";
    editor.Document().sockets[0].position = {0.0f, 0.5f, 0.0f};
    ASSERT_TRUE(editor.Save(""));
    EXPECT_FALSE(editor.IsDirty());
    EXPECT_TRUE(log.Has("Skeleton: saved '" + path + "' (2 bones, 1 sockets)")) << log.Dump();
    // The reference is recorded as the document spells it, without the folder.
    EXPECT_EQ(AssetReferenceGraph::Instance().GetReferences(path), std::vector<std::string>{"hero.glb"});
    // Looked up again after the save instead of using the result of the first lookup.
    const rhi::SkeletonAsset* runtime = rhi::GetSkeletonAsset(model);
    ASSERT_NE(runtime, nullptr);
    const rhi::SkeletonSocket* grip = runtime->FindSocket("grip");
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->bone, "Hand");
    // Column 3 of the product is the socket's position in the model: Root at 0, Hand 2 above it
    // and the socket 0.5 above Hand give a height of 2.5.
    EXPECT_EQ(glm::vec3((runtime->GetBoneModelMatrix(1) * rhi::GetSkeletonLocalMatrix(grip->position, grip->rotation))[3]),
              glm::vec3(0.0f, 2.5f, 0.0f));

    // Saved elsewhere, the document follows; a cancelled dialog for an untitled one changes nothing.
    const std::string other = (dir.Path() / "copy.skeleton").string();
    ASSERT_TRUE(editor.Save(other));
    EXPECT_EQ(editor.Path(), other);
    EXPECT_EQ(editor.FileName(), "copy.skeleton");
    SkeletonEditor untitled;
    untitled.Open("");
    std::string asked;
    // Records the dialog's title to show that the untitled document did ask for a path, then
    // answers as if cancelled.
    platform::SetFileDialogAnswer([&asked](const std::string& title) {
        asked = title;
        return std::optional<std::string>("");
    });
    EXPECT_FALSE(untitled.Save(""));
    EXPECT_EQ(asked, "Save Skeleton");
    EXPECT_TRUE(untitled.Path().empty());

    // A folder where the document was: nothing written, the path and saved copy kept, and the log says so.
    editor.Document().sockets[0].name = "changed";
    // A folder of the same name makes the write fail whatever rights the test runs with, which a
    // read-only file would not do.
    fs::remove(other);
    fs::create_directory(other);
    EXPECT_FALSE(editor.Save(""));
    EXPECT_TRUE(log.Has("Skeleton: could not write '" + other + "'")) << log.Dump();
    EXPECT_TRUE(fs::is_directory(other));
    // After a failed write the renamed socket is still unsaved, so the document must go on saying
    // so.
    EXPECT_TRUE(editor.IsDirty());
    EXPECT_EQ(editor.Path(), other);
}

// Covers the choice of a name, and how adding and removing sockets move the selection.
TEST_F(SkeletonEditorTest, SocketsTakeTheFirstFreeNameAndNeedASelectedBone) {
    // Builds a list in which only the names differ; the bone is the same and the position and
    // rotation stay zero.
    auto sockets = [](std::initializer_list<const char*> names) {
        std::vector<rhi::SkeletonSocket> list;
        for (const char* n : names) list.push_back({n, "Root", {}, {}});
        return list;
    };
    struct Case {
        std::vector<rhi::SkeletonSocket> list;
        const char* name;
    };
    // The search starts at the number of sockets and counts up. One socket named Socket_1 makes it
    // try 1, find it taken and settle on 2, although 0 is free. Names of another form still count
    // towards the start, as with "a" and "b".
    const Case cases[] = {
        {sockets({}), "Socket_0"},
        {sockets({"Socket_1"}), "Socket_2"},
        {sockets({"Socket_0", "Socket_2"}), "Socket_3"},
        {sockets({"a", "b"}), "Socket_2"},
    };
    for (const Case& c : cases) EXPECT_EQ(SkeletonDocument::FreeSocketName(c.list), c.name);

    const std::string path = Write("s.zorvskel", json{{"bones", json::array({{{"name", "Root"}}, {{"name", "Hand"}, {"parent", 0}}})}});
    SkeletonEditor editor;
    ASSERT_TRUE(editor.LoadDocument(path));
    // A socket needs a bone to sit on, so without a selection nothing is added.
    EXPECT_FALSE(editor.AddSocket());
    EXPECT_TRUE(editor.Document().sockets.empty());
    editor.SelectBone(1);
    ASSERT_TRUE(editor.AddSocket());
    ASSERT_TRUE(editor.AddSocket());
    EXPECT_EQ(editor.Document().sockets[1].name, "Socket_1");
    EXPECT_EQ(editor.Document().sockets[1].bone, "Hand");
    // Adding a socket selects it.
    EXPECT_EQ(editor.SelectedSocket(), 1);
    editor.SelectSocket(0);
    editor.RemoveSelectedSocket();
    // Removing clears the selection instead of passing it to the neighbour, so a second removal
    // cannot take another socket by accident.
    EXPECT_EQ(editor.SelectedSocket(), -1);
    ASSERT_EQ(editor.Document().sockets.size(), 1u);
    // The socket that is left keeps its name although its index has changed from 1 to 0.
    EXPECT_EQ(editor.Document().sockets[0].name, "Socket_1");
    editor.RemoveSelectedSocket();  // nothing selected: nothing removed
    EXPECT_EQ(editor.Document().sockets.size(), 1u);
}

// Checks the camera on a single bone, then the lines drawn for a small rig, the two switches and
// the limits of the orbit.
TEST_F(SkeletonEditorTest, ThePreviewDrawsBonesAndSocketAxesAroundTheSkeleton) {
    const std::string one = Write("one.zorvskel", json{{"bones", json::array({{{"name", "Only"}, {"position", {1, 2, 3}}}})}});
    SkeletonEditor editor;
    ASSERT_TRUE(editor.LoadDocument(one));
    rhi::MeshPreviewRequest request;
    // The last two numbers are the width and height of the view: 400 by 200 gives an aspect of 2.
    editor.DrawPreview(&request, 312.0f, 40.0f, 400.0f, 200.0f);
    EXPECT_TRUE(request.enabled);
    // The preview shows lines without any mesh, which this special id stands for.
    EXPECT_EQ(request.meshId, SkeletonEditor::kLinesOnlyMeshId);
    EXPECT_TRUE(request.lines.empty());  // one bone: no line
    // Radius 0.05 fitted into the 45-degree height of a wide view with a margin.
    EXPECT_NEAR(glm::length(request.eye - glm::vec3(1, 2, 3)), 0.05f * 1.15f / std::sin(0.3926991f), 1e-5f);
    // The vertical scale is negative, which turns the picture's y axis over. For 45 degrees it is
    // -2.414, and the horizontal one is half that size, 1.207.
    EXPECT_NEAR(request.projection[0][0] * 2.0f, request.projection[1][1] * -1.0f, 1e-5f);  // aspect 2
    EXPECT_EQ(request.viewProjection, request.projection * request.view);

    // A parent after its child: placed as a root, but its line still drawn; a socket on an unknown bone draws nothing.
    const std::string rig = Write("rig.zorvskel", json{{"bones", json::array({{{"name", "Child"}, {"parent", 1}, {"position", {0, 1, 0}}},
                                                                              {{"name", "Root"}, {"position", {5, 0, 0}}}})},
                                                       {"sockets", json::array({{{"name", "S"}, {"bone", "Root"}},
                                                                                {{"name", "Lost"}, {"bone", "Nope"}}})}});
    ASSERT_TRUE(editor.LoadDocument(rig));
    editor.SelectBone(0);
    editor.DrawPreview(&request, 0, 0, 100, 100);
    // One line for the child and three for the axes of the socket on Root. Root has no parent, so
    // it adds none.
    ASSERT_EQ(request.lines.size(), 4u);
    // A bone's line runs from its parent to itself. The child sits at its own (0, 1, 0) and not at
    // (5, 1, 0), because its parent had not been placed when its turn came.
    EXPECT_EQ(request.lines[0].from, glm::vec3(5, 0, 0));
    EXPECT_EQ(request.lines[0].to, glm::vec3(0, 1, 0));
    EXPECT_EQ(request.lines[0].color, glm::vec4(1.0f, 0.85f, 0.2f, 1.0f));
    // The radius is half the diagonal of the box around both bones: the square root of 26, halved,
    // is about 2.55. An axis is 0.08 of that, about 0.2.
    const float radius = glm::length(glm::vec3(5, -1, 0)) * 0.5f;
    EXPECT_EQ(request.lines[1].from, glm::vec3(5, 0, 0));
    EXPECT_NEAR(glm::length(request.lines[1].to - request.lines[1].from), radius * 0.08f, 1e-5f);
    EXPECT_EQ(request.lines[3].color, glm::vec4(0.3f, 0.3f, 1.0f, 1.0f));

    struct Switches {
        bool bones, sockets;
        size_t lines;
    };
    // The three axes and the one bone line are switched separately: 3, 1 and 0 lines are left.
    for (const Switches s : {Switches{false, true, 3}, Switches{true, false, 1}, Switches{false, false, 0}}) {
        editor.SetShowBones(s.bones);
        editor.SetShowSockets(s.sockets);
        editor.DrawPreview(&request, 0, 0, 100, 100);
        EXPECT_EQ(request.lines.size(), s.lines);
    }

    // The orbit stops at its limits; yaw does not wrap.
    for (int i = 0; i < 100; ++i) editor.Orbit(10.0f, 10.0f, -1.0f);
    // A hundred steps of 10 degrees would take the pitch far past 85, where it stops. The yaw adds
    // them all up: 30 + 1000 = 1030.
    EXPECT_EQ(editor.OrbitPitch(), 85.0f);
    EXPECT_EQ(editor.OrbitZoom(), 8.0f);
    EXPECT_EQ(editor.OrbitYaw(), 1030.0f);
    // The same in the other direction, with the zoom reversed, to reach the lower limits.
    for (int i = 0; i < 100; ++i) editor.Orbit(0.0f, -10.0f, 1.0f);
    EXPECT_EQ(editor.OrbitPitch(), -85.0f);
    EXPECT_EQ(editor.OrbitZoom(), 0.2f);
}

// Projects the rig's points at several shapes of view and checks that they stay inside it without
// becoming tiny.
TEST_F(SkeletonEditorTest, ThePreviewFramesTheWholeRigAtAnyAspectAndDrawsTheSelectionOnTop) {
    // A rig wider than tall, a socket moved out behind it.
    const std::string rig = Write("wide.zorvskel", json{{"bones", json::array({{{"name", "Root"}},
                                                                               {{"name", "Arm"}, {"parent", 0}, {"position", {4, 0, 0}}},
                                                                               {{"name", "Hand"}, {"parent", 1}, {"position", {0, 1, 0}}}})},
                                                        {"sockets", json::array({{{"name", "S"}, {"bone", "Root"}, {"position", {0, 0, -3}}}})}});
    SkeletonEditor editor;
    ASSERT_TRUE(editor.LoadDocument(rig));
    editor.SelectBone(1);
    // Where the joints and the socket end up once the parents' positions are added: Hand is (4, 0,
    // 0) + (0, 1, 0).
    const glm::vec3 points[] = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 0, -3}};
    // From a view much taller than wide to one much wider than tall; in a narrow view the width
    // limits how close the camera can come.
    for (const float aspect : {0.3f, 0.64f, 1.0f, 3.0f}) {
        SCOPED_TRACE(aspect);
        rhi::MeshPreviewRequest request;
        editor.DrawPreview(&request, 0, 0, 200.0f * aspect, 200.0f);
        float widest = 0.0f;
        for (const glm::vec3& p : points) {
            const glm::vec4 clip = request.viewProjection * glm::vec4(p, 1.0f);
            // A point behind the camera has a w that is not positive, and dividing by it would put
            // the point back on the screen mirrored.
            ASSERT_GT(clip.w, 0.0f);
            const float x = std::fabs(clip.x / clip.w), y = std::fabs(clip.y / clip.w);
            // The view reaches from -1 to 1, so 0.9 asks for a free margin on all sides.
            EXPECT_LT(x, 0.9f);
            EXPECT_LT(y, 0.9f);
            widest = std::max({widest, x, y});
        }
        EXPECT_GT(widest, 0.4f) << "the rig fills the view";
        // Hand's line, then the selected Arm's over it, then the socket's axes.
        ASSERT_EQ(request.lines.size(), 5u);
        // Arm comes before Hand in the document, yet its line is second: the selected bone is
        // drawn after the others so that they do not cover it.
        EXPECT_EQ(request.lines[0].to, glm::vec3(4, 1, 0));
        EXPECT_EQ(request.lines[0].color, glm::vec4(0.4f, 0.85f, 1.0f, 1.0f));
        EXPECT_EQ(request.lines[1].to, glm::vec3(4, 0, 0));
        EXPECT_EQ(request.lines[1].color, glm::vec4(1.0f, 0.85f, 0.2f, 1.0f));
        EXPECT_EQ(request.lines[2].from, glm::vec3(0, 0, -3));
    }
}

// First samples a hand-made track, then checks the clips baked from the rig, then plays one under
// different settings.
TEST_F(SkeletonEditorTest, TracksBlendTheirKeysAndPlaybackWrapsOrStops) {
    SkeletonEditor::PreviewTrack track;
    std::array<float, 3> p{}, r{};
    // A track without keys has nothing to give, which the return value says.
    EXPECT_FALSE(SkeletonEditor::SampleTrack(track, 0.0f, p, r));
    track.keys = {{0.0f, {0, 0, 0}, {0, 0, 0}}};
    ASSERT_TRUE(SkeletonEditor::SampleTrack(track, 5.0f, p, r));
    EXPECT_EQ(p[0], 0.0f);
    // Two keys share the time 1.0, so the test can tell which of them is used at that moment and
    // which afterwards.
    track.keys = {{0.0f, {0, 0, 0}, {0, 0, 0}}, {1.0f, {2, 4, 6}, {90, 0, -90}}, {1.0f, {9, 9, 9}, {9, 9, 9}}};
    struct Sample {
        float t;
        float x, rx;
    };
    // At 0.25 a quarter of the way gives 0.25 * 2 = 0.5 and 0.25 * 90 = 22.5. At exactly 1.0 the
    // first of the two equal keys applies. Outside the keys the last one is used, even for a time
    // before the first.
    for (const Sample s : {Sample{0.25f, 0.5f, 22.5f}, Sample{1.0f, 2.0f, 90.0f}, Sample{3.0f, 9.0f, 9.0f}, Sample{-1.0f, 9.0f, 9.0f}}) {
        SCOPED_TRACE(s.t);
        ASSERT_TRUE(SkeletonEditor::SampleTrack(track, s.t, p, r));
        EXPECT_FLOAT_EQ(p[0], s.x);
        EXPECT_FLOAT_EQ(r[0], s.rx);
    }

    ASSERT_TRUE(fs::exists(kRig)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    SkeletonEditor editor;
    editor.Open(CopyRig());
    ASSERT_FALSE(editor.Clips().empty()) << log.Dump();
    EXPECT_EQ(editor.SelectedClip(), 0);
    // A reference into the editor's clips, used to the end of the test; it holds because no other
    // document is opened.
    const SkeletonEditor::PreviewClip& clip = editor.Clips()[0];
    ASSERT_EQ(clip.tracks.size(), editor.Bones().size());
    // Clips are baked at 30 keys a second with one more for the start: 1.5 s gives 45 + 1 = 46. A
    // clip shorter than a thirtieth of a second would give 1, so at least two are kept.
    const size_t keys = static_cast<size_t>(clip.duration * 30.0f) + 1;
    EXPECT_EQ(clip.tracks[0].keys.size(), std::max<size_t>(keys, 2));
    EXPECT_FLOAT_EQ(clip.tracks[0].keys.back().time, clip.duration);
    // Brings the pose up to date and tells whether some bone lies away from its bind pose by more
    // than rounding would explain.
    auto moved = [&] {
        editor.UpdatePreviewPose();
        for (size_t i = 0; i < editor.Bones().size(); ++i) {
            for (int k = 0; k < 3; ++k) {
                if (std::abs(editor.PosedBones()[i].position[k] - editor.Bones()[i].position[k]) > 1e-3f) return true;
                if (std::abs(editor.PosedBones()[i].rotation[k] - editor.Bones()[i].rotation[k]) > 1e-2f) return true;
            }
        }
        return false;
    };
    bool any = false;
    // Tries nine times spread evenly over the clip, since a moving clip may still pass through the
    // bind pose at some of them.
    for (int step = 0; step <= 8 && !any; ++step) {
        editor.SetClipTime(clip.duration * static_cast<float>(step) / 8.0f);
        any = moved();
    }
    EXPECT_TRUE(any) << "the clip poses some bone away from its bind pose";
    // With no clip selected the pose goes back to the bind pose.
    editor.SelectClip(-1);
    EXPECT_FALSE(moved());
    editor.SelectClip(0);

    const float d = clip.duration;
    struct Step {
        bool loop;
        float speed, from, seconds, to;
        bool playingAfter;
    };
    // With looping, d - 0.01 plus 0.03 goes past the end by 0.02 and comes round to 0.02; played
    // once it stops at d and playback ends. Backwards, 0.01 - 0.03 comes round to d - 0.02 or
    // stays at 0, where playback goes on.
    const Step steps[] = {
        {true, 1.0f, d - 0.01f, 0.03f, 0.02f, true},
        {false, 1.0f, d - 0.01f, 0.03f, d, false},
        {true, 0.0f, 0.5f * d, 1.0f, 0.5f * d, true},
        {true, -1.0f, 0.01f, 0.03f, d - 0.02f, true},
        {false, -1.0f, 0.01f, 0.03f, 0.0f, true},
        {true, 4.0f, 0.0f, 1.0e9f, -1.0f, true},  // a huge frame still ends inside the clip
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.speed) + (s.loop ? " loop" : " once"));
        // Each case sets all four values anew, because the one before may have moved the time or
        // stopped playback.
        editor.SetLoop(s.loop);
        editor.SetPlaySpeed(s.speed);
        editor.SetClipTime(s.from);
        editor.SetPlaying(true);
        editor.Tick(s.seconds);
        // A negative target marks the case without an exact expectation; there only the range
        // below is checked.
        if (s.to >= 0.0f) EXPECT_NEAR(editor.ClipTime(), s.to, 1e-4f);
        EXPECT_GE(editor.ClipTime(), 0.0f);
        EXPECT_LE(editor.ClipTime(), d);
        EXPECT_EQ(editor.Playing(), s.playingAfter);
    }
    editor.SetPlaying(false);
    editor.SetClipTime(0.1f);
    editor.Tick(1.0f);
    // While paused, even a long tick leaves the time exactly as set.
    EXPECT_EQ(editor.ClipTime(), 0.1f);
}

// The status text tells of a load, a running state or a failure, and a failed load replaces the
// blueprint that ran before.
TEST_F(SkeletonEditorTest, AnAnimationBlueprintShowsItsStateOrWhyItDidNotLoad) {
    const std::string good = Write("idle.zorvanimbp", anim::AnimBlueprint::MakeDefault().ToJson());
    // Spelled out as a string because a bare literal would suit both versions of Write, the one
    // for text and the one for JSON.
    const std::string broken = Write("broken.zorvanimbp", std::string("{\"states\": ["));
    const std::string missing = (dir.Path() / "none.zorvanimbp").string();
    SkeletonEditor editor;
    editor.LoadAnimBlueprint(good);
    EXPECT_EQ(editor.AnimStatus(), "Loaded \u2014 entry: Idle");
    // The load only announces the entry state; the first tick enters it and changes the status.
    editor.Tick(0.1f);
    EXPECT_EQ(editor.AnimStatus(), "State: Idle");
    // Open and Close leave the blueprint running.
    editor.Open("");
    editor.Close();
    editor.Tick(0.1f);
    EXPECT_EQ(editor.AnimStatus(), "State: Idle");

    struct Case {
        std::string path, status;
        bool whole;  // else the start of it: the parser's message follows
    };
    // The broken text is 12 characters long, so the parser reports the end of the input at column
    // 13. An empty path is no error and leaves an empty status.
    for (const Case& c : {Case{missing, "(could not open " + missing + ")", true},
                          Case{broken, "(parse failed: [json.exception.parse_error.101] parse error at line 1, column 13", false},
                          Case{"", "", true}}) {
        SCOPED_TRACE(c.path);
        // Loads a working blueprint first, so that each failure has one to displace.
        editor.LoadAnimBlueprint(good);
        editor.LoadAnimBlueprint(c.path);
        // Copied before the tick, to show that the tick no longer changes it.
        const std::string status = editor.AnimStatus();
        if (c.whole) EXPECT_EQ(status, c.status);
        else EXPECT_TRUE(status.rfind(c.status, 0) == 0 && status.back() == ')') << status;
        editor.Tick(0.1f);  // the earlier blueprint is gone
        EXPECT_EQ(editor.AnimStatus(), status);
    }
}

// Opens two documents that differ in where their source model lies.
TEST_F(SkeletonEditorTest, ASourceOutsideTheProjectIsNotLoadedForThePreview) {
    ASSERT_TRUE(fs::exists(kRig));
    // The source is the installed rig by its full path, which is not in the folder of the
    // document.
    const std::string outside = Write("outside.zorvskel", json{{"source", kRig.string()}, {"bones", json::array({{{"name", "A"}}})}});
    SkeletonEditor editor;
    // The document itself opens all the same; what it loses is the clips, and the log says why.
    ASSERT_TRUE(editor.LoadDocument(outside));
    EXPECT_TRUE(editor.Clips().empty());
    EXPECT_TRUE(log.Has("SkeletonEditor: '" + outside + "' names a source outside its project")) << log.Dump();

    // The same model copied beside the document does load, so it was the location and not the file
    // that kept the clips out above.
    const std::string beside = Write("beside.zorvskel", json{{"source", CopyRig()}, {"bones", json::array({{{"name", "A"}}})}});
    ASSERT_TRUE(editor.LoadDocument(beside));
    EXPECT_FALSE(editor.Clips().empty()) << log.Dump();
}

}  // namespace
}  // namespace zorv::editor
