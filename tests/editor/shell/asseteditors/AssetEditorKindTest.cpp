// Which editor opens a file: the extension table on the lower-cased file name,
// compound ".json" names, ".json" scenes recognised by their content, and the
// messages of files no editor opens.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using K = AssetEditorKind;

// Checks which editor GetAssetEditorKind picks for a path and which message it gives when it picks
// none. The tests on the extension table pass paths that need not exist, so the name alone must
// settle the result. The tests on ".json" and ".scene" first put real files into a folder of their
// own through Write, because there the content decides. The fixture makes that folder before each
// test and removes it afterwards, so no test sees the files of another.
class AssetEditorKindTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests apart even when several processes
        // run them at once.
        root = fs::temp_directory_path() / ("zorv_asset_kind_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // The stream is a temporary, so it is flushed and closed at the end of its statement and the
    // file is complete before the path is returned. A failed write is not reported here; it shows
    // up only as a wrong kind in the caller's expectations.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (root / name).string();
        std::ofstream(path) << text;
        return path;
    }
    fs::path root;
};

TEST_F(AssetEditorKindTest, NamesAloneDecideEverythingButPlainJson) {
    struct Case {
        const char* path;
        K kind;
        const char* message;
    };
    // The odd rows fix how the extension is cut from the name. "folder.d/.." has the file name
    // "..", so the dot in the folder's name does not count; ".gitignore" is a name with a leading
    // dot, not an extension; "notes.txt:zone" still counts as ".txt". The paths are relative, so
    // "Main.scene" gives None only while the working directory holds no scene of that name.
    const Case cases[] = {
        {"Textures/Rock.PNG", K::Texture, ""},
        {"Maps/Level.ZORVSCENE", K::Scene, ""},
        {"a/b/c/world.ofpa", K::Scene, ""},
        {"door.matinst", K::MaterialInstance, ""},
        {"rig.skeleton", K::Skeleton, ""},
        {"rig.zorvskel", K::Skeleton, ""},
        {"menu.zorvwidget", K::Widget, ""},
        {"ice.zorvphysm", K::PhysicalMaterial, ""},
        {"tri.obj.meshsettings", K::StaticMesh, ""},
        {"car.fbx", K::StaticMesh, ""},  // never read: the file does not exist
        {"ship.GLB", K::StaticMesh, ""},
        {"script.lua", K::Text, ""},
        {"Main.zorvproj", K::Text, ""},
        {"anim.zorvanimbp", K::AnimBlueprint, ""},
        {"fx.zorvvfx", K::VfxSystem, ""},
        {"stone.zorvmat", K::Material, ""},
        {"song.ogg", K::None, "Audio has no editor: drag the file into the viewport for a sound source"},
        {"voice.FLAC", K::None, "Audio has no editor: drag the file into the viewport for a sound source"},
        {"old.mat", K::None, "Old .mat files are not read; make a .zorvmat in the Material Editor"},
        {"model.xyz", K::None, "No editor opens .xyz files"},
        {"Main.scene", K::None, "No editor opens .scene files"},
        {"Makefile", K::None, "No editor opens this file"},
        {".gitignore", K::None, "No editor opens this file"},
        {"folder.d/..", K::None, "No editor opens this file"},
        {"notes.txt:zone", K::Text, ""},
        {"door.matinst.json", K::MaterialInstance, ""},
        {"rig.zorvskel.JSON", K::Skeleton, ""},
    };
    for (const Case& c : cases) {
        const AssetEditorChoice choice = GetAssetEditorKind(c.path);
        EXPECT_EQ(choice.kind, static_cast<uint8_t>(c.kind)) << c.path;
        EXPECT_EQ(choice.message, c.message) << c.path;
    }
}

// Checks the table both ways: each listed extension opens in its row's editor, and the closing set
// comparison catches an extension that was bound to an editor but not listed here.
TEST_F(AssetEditorKindTest, EveryExtensionOfTheTableOpensInItsEditorInEitherCase) {
    struct Row {
        K kind;
        std::vector<const char*> extensions;
    };
    const Row rows[] = {
        {K::Scene, {".zorvscene", ".ofpa"}},
        {K::Text, {".lua", ".py", ".verse", ".txt", ".md", ".ini", ".csv", ".glsl", ".hlsl", ".vert", ".frag", ".comp",
                   ".prefab", ".zorvproj", ".mtl"}},
        {K::Texture, {".png", ".jpg", ".jpeg", ".tga", ".bmp", ".hdr", ".texsettings"}},
        {K::StaticMesh, {".meshsettings", ".gltf", ".glb", ".obj", ".fbx"}},
        {K::MaterialInstance, {".matinst"}},
        {K::Curve, {".zorvcurve", ".curve"}},
        {K::Skeleton, {".zorvskel", ".skeleton"}},
        {K::Blackboard, {".zorvbb", ".blackboard"}},
        {K::DataTable, {".zorvtable", ".datatable"}},
        {K::BehaviorTree, {".zorvbt"}},
        {K::Widget, {".zorvwidget"}},
        {K::AnimBlueprint, {".zorvanimbp"}},
        {K::Sequence, {".zorvseq"}},
        {K::MaterialFunction, {".zorvmatfn"}},
        {K::SoundCue, {".zorvcue"}},
        {K::SynthSound, {".zorvmeta"}},
        {K::VfxModule, {".zorvmod"}},
        {K::VfxEmitter, {".zorvemit"}},
        {K::VfxSystem, {".zorvvfx"}},
        {K::PhysicalMaterial, {".zorvphysm"}},
        {K::EditableMesh, {".zorvmesh"}},
        {K::Material, {".zorvmat"}},
        {K::Blueprint, {".zorvbp"}},
    };
    // An extension repeated in two rows would collapse into one entry here, but the kind check
    // below would then fail for one of the rows.
    std::set<std::string_view> listed;
    for (const Row& row : rows) {
        for (const char* extension : row.extensions) {
            listed.insert(extension);
            std::string upper = extension;
            // The cast to unsigned char matters because toupper is undefined for negative char
            // values.
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // Nothing exists at these paths: the name alone decides, and ".json" after it defers to it.
            for (const std::string& path : {"Content/x/Asset" + std::string(extension), "Content/x/Asset" + upper,
                                            "Content/x/Asset" + std::string(extension) + ".json"}) {
                // A text extension does not decide a compound name: "Asset.lua.json" is judged as
                // ".json" by its content, which CompoundJsonNamesFallBackToTheWholeName covers.
                if (row.kind == K::Text && path.ends_with(".json")) continue;
                const AssetEditorChoice choice = GetAssetEditorKind(path);
                EXPECT_EQ(choice.kind, static_cast<uint8_t>(row.kind)) << path;
                EXPECT_TRUE(choice.message.empty()) << path;
            }
        }
    }
    // The rows hold every extension a bound kind opens in an editor, and no other.
    std::set<std::string_view> opened;
    // Kinds bound to K::None are skipped, since their files get a message instead of an editor.
    for (const BoundAssetKind& bound : AssetKindBindings().Bindings())
        if (bound.binding->editor != K::None) opened.insert(bound.kind->extensions.begin(), bound.kind->extensions.end());
    // Giving a bound kind a new extension fails here until a row above lists it. Plain ".json" and
    // ".scene" are in no row, so neither may be bound to an editor through this table.
    EXPECT_EQ(listed, opened);
}

// An empty array is enough for a scene, but "entities" must be an array and must sit in the
// top-level object: the list holding a scene-like object is refused. Unparsable, absent and folder
// paths must give false rather than throw.
TEST_F(AssetEditorKindTest, PlainJsonIsASceneOnlyWithAnEntitiesArray) {
    const std::string scene = Write("level.json", R"({"version": 2, "entities": []})");
    const std::string object = Write("object.json", R"({"entities": {}})");
    const std::string list = Write("list.json", R"([{"entities": []}])");
    const std::string broken = Write("broken.json", R"({"entities": [)");
    EXPECT_TRUE(IsSceneDocument(scene));
    EXPECT_FALSE(IsSceneDocument(object));
    EXPECT_FALSE(IsSceneDocument(list));
    EXPECT_FALSE(IsSceneDocument(broken));
    EXPECT_FALSE(IsSceneDocument((root / "absent.json").string()));
    EXPECT_FALSE(IsSceneDocument(root.string())) << "a folder is not a scene";
    EXPECT_EQ(GetAssetEditorKind(scene).kind, static_cast<uint8_t>(K::Scene));
    EXPECT_EQ(GetAssetEditorKind(object).kind, static_cast<uint8_t>(K::Text));
    // Json that is no scene falls back to the text editor without needing to parse, so a broken
    // file can still be opened as text.
    EXPECT_EQ(GetAssetEditorKind(broken).kind, static_cast<uint8_t>(K::Text));
    EXPECT_EQ(GetAssetEditorKind((root / "absent.json").string()).kind, static_cast<uint8_t>(K::Text));
    EXPECT_TRUE(GetAssetEditorKind(scene).message.empty());
}

TEST_F(AssetEditorKindTest, ANewProjectsSceneFileOpensAsTheSceneItHolds) {
    // New projects write "Scenes/Main.scene"; it must open in the level, not be refused.
    const std::string scene = Write("Main.scene", R"({"version": 2, "entities": []})");
    // Unlike plain ".json", a ".scene" file without entities does not fall back to text; it keeps
    // the refusal message.
    const std::string other = Write("Notes.scene", R"({"text": "not a scene"})");
    EXPECT_EQ(GetAssetEditorKind(scene).kind, static_cast<uint8_t>(K::Scene));
    EXPECT_TRUE(GetAssetEditorKind(scene).message.empty());
    EXPECT_EQ(GetAssetEditorKind(other).kind, static_cast<uint8_t>(K::None));
    EXPECT_EQ(GetAssetEditorKind(other).message, "No editor opens .scene files");
}

TEST_F(AssetEditorKindTest, CompoundJsonNamesFallBackToTheWholeName) {
    // The inner name is text or has no editor: the whole file is decided as ".json", by content.
    const std::string notes = Write("notes.txt.json", R"({"entities": []})");
    // The inner extension ".b" has no editor, so the entities array decides. Its element is a
    // number, which shows that the elements are not checked when the kind is chosen.
    const std::string dotted = Write("a.b.json", R"({"entities": [1]})");
    const std::string plain = Write("a.b.c.json", R"({"name": "x"})");
    EXPECT_EQ(GetAssetEditorKind(notes).kind, static_cast<uint8_t>(K::Scene));
    EXPECT_EQ(GetAssetEditorKind(dotted).kind, static_cast<uint8_t>(K::Scene));
    EXPECT_EQ(GetAssetEditorKind(plain).kind, static_cast<uint8_t>(K::Text));
    // The refusal that "a.b" alone would earn, "No editor opens .b files", must not leak into the
    // result for the whole name.
    EXPECT_TRUE(GetAssetEditorKind(dotted).message.empty());
}

}  // namespace
}  // namespace zorv::editor
