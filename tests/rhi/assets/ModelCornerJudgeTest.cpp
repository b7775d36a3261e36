// What a model's corners would draw is judged from its file's parts before it
// is read whole: every OBJ and FBX of the import library's corpus that draws
// triangles passes, and small files of each layout the judge reads are told apart as the
// load would tell them (nothing, no area, a few triangles repeated, or drawn).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "rhi/private/assets/ModelCornerJudge.h"
#include "tests/cli/DegenerateModelFiles.h"

namespace zorv::rhi {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file's parts from memory; `largest` gets the longest part asked for.
std::string Judge(const fs::path& path, const std::string& bytes, size_t* largest = nullptr) {
    return JudgeModelCorners(path.string(), bytes.size(), [&](uint64_t offset, uint64_t length) -> std::optional<asset::ByteVector> {
        if (offset > bytes.size() || length > bytes.size() - offset) return std::nullopt;
        if (largest) *largest = std::max<size_t>(*largest, length);
        return asset::ByteVector(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
    });
}

TEST(ModelCornerJudgeTest, EveryObjAndFbxOfTheImportLibrarysCorpusPasses) {
    ZORV_REQUIRE_TEST_MODELS();
    size_t judged = 0;
    for (const char* root : {"/usr/share/assimp/models/OBJ", "/usr/share/assimp/models/FBX",
                             "/usr/share/assimp/models-nonbsd/OBJ", "/usr/share/assimp/models-nonbsd/FBX"}) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::string extension = it->path().extension().string();
            for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (extension != ".obj" && extension != ".fbx") continue;
            // The corpus's clouds of points and its lines are what the level does not draw.
            const std::string name = it->path().filename().string();
            const bool points = name == "testpoints.obj" || name == "point_cloud.obj" || name == "testline.obj";
            EXPECT_EQ(Judge(it->path(), ReadAll(it->path())),
                      points ? "it holds no triangles (only points or lines), so there is nothing to draw" : "")
                << it->path();
            ++judged;
        }
    }
    EXPECT_GT(judged, 30u);
}

TEST(ModelCornerJudgeTest, CornersAreJudgedAsTheLoadWouldDrawThem) {
    test::ScratchDir scratch;
    const std::string noTriangles = "it holds no triangles (only points or lines), so there is nothing to draw";
    const std::string onALine = "its 2 triangles have no area: its positions lie on one point or one line, so there is nothing to draw";
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        std::string refusal;
    };
    std::string quads = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
    for (int i = 0; i < 70000; ++i) quads += "f 1 2 3 4\n";
    std::string crowd;
    for (int i = 0; i < 70002; ++i) crowd += "v " + std::to_string(i) + " " + std::to_string(i % 2) + " 0\n";
    for (int i = 1; i <= 70000; ++i) crowd += "f " + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "\n";
    const Case cases[] = {
        {"a triangle", "a.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", ""},
        {"corners written with their texture and normal indices, counted back", "b.obj",
         "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf -3/1/1 -2/1/1 -1/1/1\n", ""},
        {"a face continued on the next line", "c.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 \\\n 3\n", ""},
        {"points and lines only", "d.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\np 3\nf 1 2\n", noTriangles},
        {"corners on a line", "e.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 3 0 0\nf 1 2 3\nf 2 3 4\n", onALine},
        {"each triangle naming a corner twice", "f.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 1 2\nf 2 3 3\n",
         "its 2 triangles have no area: each names one corner more than once, so there is nothing to draw"},
        // A quad fanned into two triangles, 70000 times: two different ones.
        {"one quad repeated", "g.obj", quads,
         "its 140000 triangles name only 2 different one(s) over and over: the level would read them all to draw those"},
        // Repeats fewer than the share that is judged are the load's to leave out.
        {"two triangles repeated, below the share", "h.obj", std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 3 2\n"), ""},
        {"an FBX in text, 6.1's bare lists", "i.fbx",
         "; FBX 6.1.0 project file\nObjects:  {\n\tModel: \"Model::m\", \"Mesh\" {\n\t\tVertices: 0,0,0,1,0,0,\n"
         "0,1,0\n\t\tPolygonVertexIndex: 0,1,-3\n\t}\n}\n",
         ""},
        {"an FBX in text whose strings and comments name its keys", "j.fbx",
         "; Vertices: 1,2,3\nObjects:  {\n\tGeometry: 1, \"Geometry::Vertices:\", \"Mesh\" {\n\t\tVertices: *9 {\n\t\t\ta: "
         "0,0,0,1,0,0,2,0,0\n\t\t}\n\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n\t}\n}\n",
         "its 1 triangles have no area: its positions lie on one point or one line, so there is nothing to draw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Judge(scratch.Path() / c.file, c.text), c.refusal);
    }
    // Well past the share, but every triangle named differently: drawn.
    EXPECT_EQ(Judge(scratch.Path() / "crowd.obj", crowd), "");
}

// Each binary layout read a part at a time, none longer than a part however
// large the file: an FBX's compressed arrays are inflated a part at a time.
TEST(ModelCornerJudgeTest, ABinaryFbxIsReadInPartsWhateverItsArraysHold) {
    test::ScratchDir scratch;
    const fs::path path = scratch.Path() / "m.fbx";
    for (const test::DegenerateKind kind : {test::DegenerateKind::NoArea, test::DegenerateKind::OnePoint,
                                            test::DegenerateKind::NoTriangles, test::DegenerateKind::RepeatedTriangle}) {
        SCOPED_TRACE(test::DegenerateKindName(kind));
        test::WriteDegenerateModel(path, test::ModelFormat::FbxBinary, kind, 300000);
        size_t largest = 0;
        EXPECT_EQ(Judge(path, ReadAll(path), &largest), test::DegenerateRefusal(test::ModelFormat::FbxBinary, kind, 300000));
        EXPECT_LE(largest, 1u << 20);
    }
    // Its arrays cut short: nothing is judged, and the importer says what is wrong.
    test::WriteDegenerateModel(path, test::ModelFormat::FbxBinary, test::DegenerateKind::OnePoint, 3000);
    const std::string whole = ReadAll(path);
    EXPECT_EQ(Judge(path, whole.substr(0, whole.size() / 2)), "");
}

}  // namespace
}  // namespace zorv::rhi
