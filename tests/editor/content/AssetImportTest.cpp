// Importing a file into the project: the files a glTF or OBJ names and which
// of them are refused, what an import copies, keeps and reports, where it
// stops, and a reimport from the recorded source.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/content/AssetImport.h"
#include "editor/content/ImportSources.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/JsonBoundTexts.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/content/ReadableModels.h"
#include "tests/rhi/assets/SourceModelShapes.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::string>;

using test::kObjTriangle;
using test::TriangleBuffer;
using test::TriangleGltf;

class AssetImportTest : public ::testing::Test {
protected:
    // Writes `text` at `relative` below the working folder, making its folders.
    static std::string Put(const std::string& relative, const std::string& text) {
        const fs::path path(relative);
        if (path.has_parent_path()) fs::create_directories(path.parent_path());
        test::WriteTextFile(relative, text);
        return relative;
    }
    static std::string Read(const std::string& relative) { return test::ReadTextFile(relative); }
    // The regular files below "Assets", relative, sorted.
    static Files FilesBelowAssets() {
        Files files;
        for (const auto& entry : fs::recursive_directory_iterator("Assets"))
            if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), "Assets").generic_string());
        std::sort(files.begin(), files.end());
        return files;
    }

    test::InTemporaryFolder cwd{"asset_import"};
    test::CapturedLog log;
};

TEST_F(AssetImportTest, ReferencedFilesOfGltfAndObjFollowTheRules) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // written first; the first is scanned
        Files expected;
    };
    const Case cases[] = {
        {"embedded buffer and an escaped image",
         {{"src/m.gltf", R"({"buffers": [{"uri": "data:application/octet-stream;base64,AAAA"}],
                              "images": [{"uri": "tex%20a.png"}]})"}},
         {"tex a.png"}},
        {"outside the folder, a drive, a URL, a root, a network prefix",
         {{"src/m.gltf", R"({"images": [{"uri": "../shared/a.png"}, {"uri": "C:/art/a.png"}, {"uri": "https://x/a.png"},
                                        {"uri": "file:///etc/passwd"}, {"uri": "/etc/passwd"}, {"uri": "\\\\server\\a.png"},
                                        {"uri": "a/../../b.png"}, {"uri": ""}, {"uri": 7}, {"name": "no uri"}, 3]})"}},
         {}},
        {"one entry per normal form, case kept",
         {{"src/m.gltf", R"({"buffers": [{"uri": "Tex\\Wood.png"}, {"uri": "./Tex/Wood.png"}],
                              "images": [{"uri": "Tex/x/../Wood.png"}, {"uri": "Tex//Wood.png"}, {"uri": "tex/wood.png"}]})"}},
         {"Tex/Wood.png", "tex/wood.png"}},
        {"percent signs without two hex digits and plus stay",
         {{"src/m.gltf", R"({"images": [{"uri": "a%zz+b.png"}, {"uri": "c%4"}, {"uri": "%41%2fB.png"}]})"}},
         {"a%zz+b.png", "c%4", "A/B.png"}},
        {"buffers before images, whatever the member order",
         {{"src/m.gltf", R"({"images": [{"uri": "i.png"}], "buffers": [{"uri": "b.bin"}]})"}},
         {"b.bin", "i.png"}},
        {"upper-case extension is scanned", {{"src/M.GLTF", R"({"images": [{"uri": "i.png"}]})"}}, {"i.png"}},
        {"not JSON", {{"src/m.gltf", R"({"images": [{"uri": "i.png"})"}}, {}},
        {"root not an object", {{"src/m.gltf", R"([{"uri": "i.png"}])"}}, {}},
        {"nesting too deep", {{"src/m.gltf", std::string(5000, '[') + std::string(5000, ']')}}, {}},
        {"more values than a glTF holds",
         {{"src/m.gltf", R"({"images": [{"uri": "i.png"}], "pad": )" + test::JsonArrayOfValues(4u << 20) + "}"}}, {}},
        {"glb and fbx are not followed", {{"src/m.glb", R"({"images": [{"uri": "i.png"}]})"}}, {}},
        {"no extension", {{"src/gltf", R"({"images": [{"uri": "i.png"}]})"}}, {}},
        {"a dot file has no extension", {{"src/.obj", "mtllib a.mtl\n"}, {"src/a.mtl", "map_Kd a.png\n"}}, {}},
        {"libraries in line order, each followed by its maps",
         {{"src/m.obj", "# model\nmtllib a.mtl b.mtl\nv 0 0 0\nmtllib a.mtl\n"},
          {"src/a.mtl", "newmtl x\nmap_Kd -s 1 1 1 textures/wood.png\r\nbump bumpy.png\nKd 1 1 1\n"},
          {"src/b.mtl", "map_Ks b.png\ndisp d.png\ndecal e.png\nnorm n.png\nmap_ q.png\n"}},
         {"a.mtl", "textures/wood.png", "bumpy.png", "b.mtl", "b.png", "d.png", "e.png", "n.png", "q.png"}},
        {"a library in a sub-folder names maps beside it",
         {{"src/m.obj", "mtllib mats/a.mtl\n"}, {"src/mats/a.mtl", "map_Kd wood.png\nmap_Bump /abs/x.png\n"}},
         {"mats/a.mtl", "mats/wood.png"}},
        {"a keyword alone adds nothing; the keyword's case does not matter",
         {{"src/m.obj", "mtllib a.mtl\n"}, {"src/a.mtl", "Map_Kd\nMAP_KD wood.png\n  map_kd   spaced.png  \n"}},
         {"a.mtl", "wood.png", "spaced.png"}},
        {"mtllib only in the first column and in lower case",
         {{"src/m.obj", " mtllib a.mtl\nMTLLIB b.mtl\nmtllib\n"}}, {}},
        {"a missing library is listed but adds no maps", {{"src/m.obj", "mtllib gone.mtl\n"}}, {"gone.mtl"}},
        {"an overlong line does not hide the next one",
         {{"src/m.obj", "v " + std::string(100000, '1') + "\nmtllib a.mtl\n"}}, {"a.mtl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("src");
        for (const auto& [path, text] : c.files) Put(path, text);
        EXPECT_EQ(FindReferencedFiles(c.files.front().first), c.expected);
    }
}

TEST_F(AssetImportTest, RootedReferencesAreRefusedByTheirTextWhateverThePlatform) {
    // The library finds no root name in "C:/x" or "//host/x" on Linux, so the
    // text itself decides: every one of these leaves the source's folder.
    const char* refused[] = {
        "C:/art/a.png", "c:\\art\\a.png", "C:a.png",  "Z:", "a:b.png",           "//host/share/a.png", "\\\\host\\share\\a.png",
        "\\\\?\\C:\\a.png", "//./pipe/x", "/etc/passwd", "\\etc\\passwd", "/",               "\\",
        "..\\a.png",    "a\\..\\..\\b.png", "./../a.png", ".",            "./",                "a/..",
        "data:image/png;base64,AA", "file:///a.png", "",
    };
    for (const char* reference : refused) {
        std::vector<std::string> list;
        AddReferencedFile(list, reference);
        EXPECT_TRUE(list.empty()) << reference << " -> " << (list.empty() ? "" : list.front());
    }
    struct Kept {
        const char* reference;
        const char* entry;
    };
    const Kept kept[] = {
        {"tex\\a.png", "tex/a.png"}, {"tex\\\\x\\..\\a.png", "tex/a.png"}, {"1:x.png", "1:x.png"},
        {"tex/C:/a.png", "tex/C:/a.png"}, {"..a.png", "..a.png"}, {"tex/./a.png/", "tex/a.png"},
    };
    for (const Kept& k : kept) {
        std::vector<std::string> list;
        AddReferencedFile(list, k.reference);
        EXPECT_EQ(list, Files{k.entry}) << k.reference;
    }
}

TEST_F(AssetImportTest, HostileModelsGiveBoundedListsWithoutBlocking) {
    // A pipe named like a model would block a plain open for ever.
    fs::create_directories("src");
    ASSERT_EQ(::mkfifo("src/pipe.obj", 0600), 0);
    EXPECT_TRUE(FindReferencedFiles("src/pipe.obj").empty());
    EXPECT_TRUE(FindReferencedFiles("src/folder.gltf").empty()) << "missing";
    fs::create_directories("src/dir.gltf");
    EXPECT_TRUE(FindReferencedFiles("src/dir.gltf").empty());

    std::string images = R"({"images": [)";
    for (std::size_t i = 0; i < kMaxReferencedFiles + 50; ++i) images += (i ? "," : "") + std::string(R"({"uri": "t)") + std::to_string(i) + R"(.png"})";
    Put("src/many.gltf", images + "]}");
    EXPECT_EQ(FindReferencedFiles("src/many.gltf").size(), kMaxReferencedFiles);

    // A library that names itself and the model: read once each, no loop.
    Put("src/loop.obj", "mtllib loop.obj loop.mtl\n");
    Put("src/loop.mtl", "map_Kd loop.mtl\n");
    EXPECT_EQ(FindReferencedFiles("src/loop.obj"), (Files{"loop.obj", "loop.mtl"}));
}

TEST_F(AssetImportTest, ImportCopiesTheModelWithItsReferencesAndRecordsTheSource) {
    Put("src/car.gltf", TriangleGltf(R"(, "images": [{"uri": "tex/paint.png"}])", "car.bin"));
    Put("src/car.bin", TriangleBuffer());
    Put("src/tex/paint.png", "PNG");
    const ImportResult r = ImportAssetFile("src/car.gltf", "Assets/Cars", "", false);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.destination, "Assets/Cars/car.gltf");
    EXPECT_EQ(r.copiedFiles, (Files{"Assets/Cars/car.gltf", "Assets/Cars/car.bin", "Assets/Cars/tex/paint.png"}));
    EXPECT_TRUE(r.missingFiles.empty());
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(Read("Assets/Cars/tex/paint.png"), "PNG");
    EXPECT_EQ(Read("Assets/Cars/car.gltf"), Read("src/car.gltf")) << "byte for byte";
    EXPECT_EQ(GetImportSource("Assets/Cars/car.gltf"), (cwd.Folder() / "src/car.gltf").lexically_normal().generic_string());
    EXPECT_TRUE(log.Has("Imported src/car.gltf -> Assets/Cars/car.gltf (3 file(s))")) << log.Dump();
    // No temporary file is left beside the copies.
    for (const auto& entry : fs::recursive_directory_iterator("Assets"))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

// What a model names outside its folder is refused with the cause, never
// copied or read: by its name, or through a link beside the model or in the project.
TEST_F(AssetImportTest, ReferencesLeadingOutOfTheFoldersAreRefusedAndListed) {
    Put("outside/evil.mtl", "map_Kd stolen.png\n");
    Put("outside/tex/a.png", "SECRET");
    Put("src/m.obj", "mtllib lib.mtl linked.mtl\n" + std::string(kObjTriangle));
    Put("src/lib.mtl", "map_Kd tex/a.png\nmap_Ks ../up.png\nmap_Bump near.png\n");
    Put("src/near.png", "NEAR");
    fs::create_symlink(fs::absolute("outside/evil.mtl"), "src/linked.mtl");
    fs::create_directory_symlink(fs::absolute("outside/tex"), "src/tex");

    const ReferencedFiles found = ScanReferencedFiles("src/m.obj");
    EXPECT_EQ(found.files, (Files{"lib.mtl", "near.png"}));
    Files refused;
    for (const RefusedFile& r : found.refused) refused.push_back(r.path);
    // The linked library is not read: what it names is in neither list.
    EXPECT_EQ(refused, (Files{"../up.png", "linked.mtl", "tex/a.png"}));
    ASSERT_EQ(found.refused.size(), 3u);
    EXPECT_EQ(found.refused[0].why, "it leads out of the model's folder (\"..\")");
    EXPECT_NE(found.refused[1].why.find("it leads outside"), std::string::npos) << found.refused[1].why;
    EXPECT_NE(found.refused[2].why.find("/outside/tex/a.png')"), std::string::npos) << found.refused[2].why;
    EXPECT_EQ(FindReferencedFiles("src/m.obj"), found.files);

    const ImportResult r = ImportAssetFile("src/m.obj", "Assets/M", "", false);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.copiedFiles, (Files{"Assets/M/m.obj", "Assets/M/lib.mtl", "Assets/M/near.png"}));
    EXPECT_EQ(r.refusedFiles.size(), 3u);
    EXPECT_TRUE(log.Has("Import of 'src/m.obj' refused 'linked.mtl': it leads outside")) << log.Dump();
    EXPECT_FALSE(fs::exists("Assets/M/tex"));
    EXPECT_FALSE(fs::exists("Assets/M/linked.mtl"));

    // A folder of the destination linked elsewhere: the file that would go there stays behind.
    Put("src2/n.gltf", TriangleGltf(R"(, "images": [{"uri": "tex/b.png"}, {"uri": "c.png"}])"));
    Put("src2/tex/b.png", "B");
    Put("src2/c.png", "C");
    fs::create_directories("Assets/N");
    fs::create_directories("elsewhere");
    fs::create_directory_symlink(fs::absolute("elsewhere"), "Assets/N/tex");
    const ImportResult n = ImportAssetFile("src2/n.gltf", "Assets/N", "", false);
    ASSERT_TRUE(n.ok) << n.message;
    EXPECT_EQ(n.copiedFiles, (Files{"Assets/N/n.gltf", "Assets/N/c.png"}));
    ASSERT_EQ(n.refusedFiles.size(), 1u);
    EXPECT_EQ(n.refusedFiles[0].path, "tex/b.png");
    EXPECT_EQ(n.refusedFiles[0].why.rfind("its place in the project it leads outside", 0), 0u) << n.refusedFiles[0].why;
    EXPECT_TRUE(fs::is_empty("elsewhere"));
}

TEST_F(AssetImportTest, ImportOutcomesAndMessages) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string source, folder, fileName;
        bool overwrite;
        bool ok;
        std::string message;
        Files copied, missing;
        bool recorded;
    };
    const Case cases[] = {
        {"a missing texture does not fail", [] { Put("src/car.gltf", TriangleGltf(R"(, "images": [{"uri": "tex/paint.png"}])")); },
         "src/car.gltf", "Assets", "", false, true, "", {"Assets/car.gltf"}, {"tex/paint.png"}, true},
        {"an existing referenced file is kept and not listed",
         [] {
             Put("src/car.gltf", TriangleGltf(R"(, "images": [{"uri": "paint.png"}])"));
             Put("src/paint.png", "NEW");
             Put("Assets/paint.png", "OLD");
         },
         "src/car.gltf", "Assets", "", false, true, "", {"Assets/car.gltf"}, {}, true},
        {"an existing destination without overwrite", [] {
             Put("src/car.gltf", R"({"images": [{"uri": "paint.png"}]})");
             Put("src/paint.png", "NEW");
             Put("Assets/car.gltf", "OLD");
         },
         "src/car.gltf", "Assets", "", false, false, "Already exists: Assets/car.gltf", {}, {}, false},
        {"renamed on the way in", [] { Put("src/a.png", "PNG"); }, "src/a.png", "Assets/", "b.png", false, true, "",
         {"Assets/b.png"}, {}, true},
        {"a name with a quote", [] { Put("src/a.png", "PNG"); }, "src/a.png", "Assets", "it's \"q\".png", false, true, "",
         {"Assets/it's \"q\".png"}, {}, true},
        {"the project file onto itself", [] { Put("Assets/a.png", "PNG"); }, "Assets/a.png", "Assets", "", false, false,
         "The source is already this project file", {}, {}, false},
        {"onto itself even when replacing", [] { Put("Assets/a.png", "PNG"); }, "Assets/./a.png", "Assets", "", true, false,
         "The source is already this project file", {}, {}, false},
        {"no source", [] {}, "src/none.png", "Assets", "", false, false, "Source not found: src/none.png", {}, {}, false},
        {"a folder as the source", [] { fs::create_directories("src/dir.png"); }, "src/dir.png", "Assets", "", false, false,
         "Source not found: src/dir.png", {}, {}, false},
        {"a name that is a path", [] { Put("src/a.png", "PNG"); }, "src/a.png", "Assets", "../../a.png", false, false,
         "Invalid file name: ../../a.png", {}, {}, false},
        {"a folder that cannot be made", [] {
             Put("src/a.png", "PNG");
             Put("Assets/file", "x");
         },
         "src/a.png", "Assets/file/sub", "", false, false, "Cannot create Assets/file/sub: Not a directory", {}, {}, false},
        {"a glTF 1.0 text file comes in with the buffer its object of buffers names",
         [] {
             fs::create_directories("src");
             test::WriteGltf1Triangle("src/old.gltf", "old.bin", false);
         },
         "src/old.gltf", "Assets", "", false, true, "", {"Assets/old.gltf", "Assets/old.bin"}, {}, true},
        {"so does one that writes its version as a number",
         [] {
             fs::create_directories("src/data");
             test::WriteGltf1Triangle("src/old.gltf", "data/old.bin", true);
         },
         "src/old.gltf", "Assets", "", false, true, "", {"Assets/old.gltf", "Assets/data/old.bin"}, {}, true},
        {"a binary glTF 1.0 is refused before anything is copied",
         [] { Put("src/old.glb", std::string("glTF\x01\0\0\0\x14\0\0\0", 12) + "........"); }, "src/old.glb", "Assets",
         "", false, false, "Cannot read binary glTF 1.0 (.glb): the level reads binary glTF 2.0 (export it again as glTF 2.0)",
         {}, {}, false},
        {"an empty model is refused as empty, named as the user chose it", [] { Put("src/ship.glb", ""); }, "src/ship.glb",
         "Assets", "", false, false, "The level cannot read ship.glb: src/ship.glb is empty", {}, {}, false},
        {"a model the reader cannot read, named as the user knows it",
         [] {
             Put("src/car.gltf", R"({"images": [{"uri": "paint.png"}]})");
             Put("src/paint.png", "NEW");
         },
         "src/car.gltf", "Assets", "", false, false,
         "The level cannot read car.gltf: No suitable reader found for the file format of file \"Assets/car.gltf\".", {},
         {}, false},
        {"a failed copy stops the import and records nothing",
         [] {
             Put("src/car.obj", "mtllib a.mtl\n" + std::string(kObjTriangle));
             Put("src/a.mtl", "map_Kd t.png\n");
             Put("src/t.png", "PNG");
             fs::create_directories("Assets/a.mtl");  // a folder where the second file goes
         },
         "src/car.obj", "Assets", "", true, false, "Copy failed for Assets/a.mtl: Is a directory", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("src");
        fs::remove_all("Assets");
        fs::remove_all("Saved");
        c.arrange();
        const ImportResult r = ImportAssetFile(c.source, c.folder, c.fileName, c.overwrite);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.copiedFiles, c.copied);
        EXPECT_EQ(r.missingFiles, c.missing);
        EXPECT_EQ(!GetImportSource(r.destination).empty(), c.recorded);
    }
    // A model that did not go in whole leaves nothing of itself.
    EXPECT_EQ(FilesBelowAssets(), Files{}) << "only the folder in the way";
    EXPECT_TRUE(fs::is_directory("Assets/a.mtl"));
}

// A refused import takes back the folders it made, down to the first that was
// there before, and leaves every folder that was there.
TEST_F(AssetImportTest, ARefusedImportLeavesNoFolderItMade) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string source, folder;
    };
    const Case cases[] = {
        {"a model with nothing to draw", [] { Put("src/dots.gltf", test::ShapeGltf(0, test::kTrianglePositions)); },
         "src/dots.gltf", "Assets/New/Deeper"},
        {"a model whose buffer went into a folder of its own",
         [] {
             fs::create_directories("src/data");
             test::WriteGltf1Triangle("src/old.gltf", "data/old.bin", false);
             std::string points = Read("src/old.gltf");
             points.replace(points.find("\"mode\": 4"), 9, "\"mode\": 0");
             Put("src/old.gltf", points);
         },
         "src/old.gltf", "Assets/New"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("src");
        fs::remove_all("Assets");
        fs::create_directories("Assets/Kept");
        c.arrange();
        const ImportResult r = ImportAssetFile(c.source, c.folder, "", false);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.message.empty());
        EXPECT_FALSE(fs::exists("Assets/New"));
        EXPECT_TRUE(fs::is_directory("Assets/Kept"));
    }
}

// Replacing an asset with a source the level cannot read keeps the asset and its files as they were.
TEST_F(AssetImportTest, AnUnreadableModelReplacesNothing) {
    Put("src/car.gltf", TriangleGltf(R"(, "images": [{"uri": "paint.png"}])"));
    Put("src/paint.png", "PNG1");
    ASSERT_TRUE(ImportAssetFile("src/car.gltf", "Assets", "", false).ok);
    const std::string first = Read("Assets/car.gltf");
    // Its buffer is gone: the reader cannot read the new version.
    Put("src/car.gltf", TriangleGltf(R"(, "images": [{"uri": "paint.png"}, {"uri": "other.png"}])", "gone.bin"));
    Put("src/paint.png", "PNG2");
    Put("src/other.png", "PNG3");
    const ImportResult r = ReimportAsset("Assets/car.gltf");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.rfind("The level cannot read car.gltf: ", 0), 0u) << r.message;
    EXPECT_TRUE(r.copiedFiles.empty());
    EXPECT_EQ(Read("Assets/car.gltf"), first);
    EXPECT_EQ(FilesBelowAssets(), (Files{"car.gltf", "paint.png"})) << "what it brought is taken back";
    EXPECT_EQ(Read("Assets/paint.png"), "PNG1") << "the reference it would have replaced is the old asset's still";
}

TEST_F(AssetImportTest, KeptFilesAreUntouchedAndTheLogCountsMissingOnes) {
    Put("src/car.gltf", TriangleGltf(R"(, "images": [{"uri": "paint.png"}, {"uri": "gone.png"}])"));
    Put("src/paint.png", "NEW");
    Put("Assets/paint.png", "OLD");
    const ImportResult r = ImportAssetFile("src/car.gltf", "Assets", "", false);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Read("Assets/paint.png"), "OLD");
    EXPECT_TRUE(log.Has("Imported src/car.gltf -> Assets/car.gltf (1 file(s), 1 referenced file(s) missing)")) << log.Dump();
}

TEST_F(AssetImportTest, ReimportReplacesTheAssetAndItsReferencesFromTheRecordedSource) {
    const ImportResult none = ReimportAsset("Assets/never.png");
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.message, "No recorded source for Assets/never.png (it was not imported on this machine)");

    Put("src/box.obj", "mtllib box.mtl\n" + std::string(kObjTriangle));
    Put("src/box.mtl", "map_Kd box.png\n");
    Put("src/box.png", "PNG1");
    ASSERT_TRUE(ImportAssetFile("src/box.obj", "Assets/Props", "crate.obj", false).ok);
    Put("src/box.obj", "mtllib box.mtl\n" + std::string(kObjTriangle) + "# changed\n");
    Put("src/box.png", "PNG2");
    fs::remove("src/box.mtl");

    const ImportResult again = ReimportAsset("Assets/Props/crate.obj");
    ASSERT_TRUE(again.ok) << again.message;
    EXPECT_EQ(again.destination, "Assets/Props/crate.obj");
    EXPECT_EQ(again.copiedFiles, Files{"Assets/Props/crate.obj"}) << "the vanished library is not followed any more";
    EXPECT_EQ(again.missingFiles, Files{"box.mtl"});
    EXPECT_EQ(Read("Assets/Props/crate.obj"), "mtllib box.mtl\n" + std::string(kObjTriangle) + "# changed\n");
    EXPECT_EQ(Read("Assets/Props/box.mtl"), "map_Kd box.png\n") << "the earlier copy stays";

    // Found the same through another spelling of the path.
    Put("src/box.mtl", "map_Kd box.png\n");
    const ImportResult third = ReimportAsset("./Assets/Props/../Props/crate.obj");
    ASSERT_TRUE(third.ok) << third.message;
    EXPECT_EQ(Read("Assets/Props/box.png"), "PNG2");
}

}  // namespace
}  // namespace zorv::editor
