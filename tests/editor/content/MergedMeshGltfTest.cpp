// The merged-mesh glTF writer: the buffer's layout and reversed winding, the
// document's shape and text form, the file names it derives, the texture
// reference, refusals and write failures; and the unique asset path it is
// usually given.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/content/MergedMeshGltf.h"
#include "editor/shell/asseteditors/UniqueAssetPath.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode keeps each byte as written, so sizes and offsets can be compared exactly. A file
// that can't be opened yields an empty string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Copies with memcpy because a char buffer promises no alignment for T. Nothing checks the range:
// offset + count * sizeof(T) must stay within bytes. For example, three uint32_t at 144 need 156
// bytes.
template <class T>
std::vector<T> Values(const std::string& bytes, size_t offset, size_t count) {
    std::vector<T> out(count);
    std::memcpy(out.data(), bytes.data() + offset, count * sizeof(T));
    return out;
}

// Gives the positions (0, 0, 2), (1, -0.5, 2) and (2, -1, 2). They lie on one line, so the
// triangle has no area and the writer must still accept it. The expected bytes and bounds in the
// tests are worked out from these numbers.
rhi::MeshData Triangle() {
    rhi::MeshData mesh;
    for (int i = 0; i < 3; ++i) {
        rhi::Vertex v;
        v.position = {static_cast<float>(i), static_cast<float>(-i) * 0.5f, 2.0f};
        v.normal = {0.0f, 0.0f, 1.0f};
        v.texCoord = {0.25f * static_cast<float>(i), 0.75f};
        v.color = {0.1f * static_cast<float>(i), 0.5f, 1.0f, 0.5f};
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2};
    return mesh;
}

// GoogleTest builds a new fixture object for each test, so files and captured log lines belong to
// one test. Members are destroyed in reverse order, the log before the folder.
class MergedMeshGltfTest : public ::testing::Test {
protected:
    test::TempFolder dir{"merged_gltf"};
    test::CapturedLog log;
};

TEST_F(MergedMeshGltfTest, ATriangleGivesTheBufferTheDocumentDescribes) {
    // The test doesn't create Assets/Merged, so the writer has to make the missing folders itself.
    const std::string out = dir / "Assets/Merged/MergedMesh.gltf";
    std::string error = "untouched";
    ASSERT_TRUE(WriteMergedMeshGltf(out, Triangle(), "", &error));
    EXPECT_EQ(error, "untouched") << "the error text is set only on failure";

    const std::string bin = ReadAll(dir.Path() / "Assets/Merged/MergedMesh.bin");
    // Each vertex takes 12 + 12 + 8 + 16 = 48 bytes, so three take 144. This must be an ASSERT:
    // the reads below copy up to byte 156 without a range check.
    ASSERT_EQ(bin.size(), 156u) << "144 bytes of vertex data, then 12 of indices";
    // Reversing the winding keeps a triangle's first index and swaps the other two: 0, 1, 2
    // becomes 0, 2, 1.
    EXPECT_EQ(Values<uint32_t>(bin, 144, 3), (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_EQ(Values<float>(bin, 0, 9), (std::vector<float>{0, 0, 2, 1, -0.5f, 2, 2, -1, 2})) << "positions unchanged";
    EXPECT_EQ(Values<float>(bin, 36, 3), (std::vector<float>{0, 0, 1})) << "normals follow";
    EXPECT_EQ(Values<float>(bin, 72, 2), (std::vector<float>{0.0f, 0.75f})) << "then uvs";
    // Colours start at 96 and take 16 bytes each, so this reads the second vertex, whose red of
    // 0.1 differs from the first vertex's 0.
    EXPECT_EQ(Values<float>(bin, 96 + 16, 4), (std::vector<float>{0.1f, 0.5f, 1.0f, 0.5f})) << "then colours";

    const std::string text = ReadAll(out);
    const json doc = json::parse(text);
    // Comparing parsed objects ignores key order and spacing, which is why the text itself is
    // checked separately at the end.
    EXPECT_EQ(doc["asset"], json({{"version", "2.0"}, {"generator", "ZorvEngine Merge Meshes"}}));
    EXPECT_EQ(doc["scene"], 0);
    EXPECT_EQ(doc["scenes"], json::parse(R"([{"nodes": [0]}])"));
    EXPECT_EQ(doc["nodes"], json::parse(R"([{"name": "MergedMesh", "mesh": 0}])"));
    EXPECT_EQ(doc["buffers"], json::parse(R"([{"uri": "MergedMesh.bin", "byteLength": 156}])"));
    EXPECT_EQ(doc["meshes"][0]["primitives"][0],
              json::parse(R"({"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2, "COLOR_0": 3}, "indices": 4, "mode": 4})"))
        << "no material without a texture";
    for (const char* key : {"images", "textures", "materials"}) EXPECT_FALSE(doc.contains(key)) << key;

    // Attributes are stored one whole block after another, not interleaved, so each offset is the
    // sum of the lengths before it: 36 + 36 = 72, + 24 = 96, + 48 = 144.
    const size_t offsets[5] = {0, 36, 72, 96, 144};
    const size_t lengths[5] = {36, 36, 24, 48, 12};
    const char* types[5] = {"VEC3", "VEC3", "VEC2", "VEC4", "SCALAR"};
    ASSERT_EQ(doc["bufferViews"].size(), 5u);
    ASSERT_EQ(doc["accessors"].size(), 5u);
    // View i and accessor i describe the same block. The position in the buffer sits on the view,
    // so the accessor's own offset stays 0.
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc["bufferViews"][i], json({{"buffer", 0},
                                               {"byteOffset", offsets[i]},
                                               {"byteLength", lengths[i]},
                                               {"target", i < 4 ? 34962 : 34963}}));
        const json& accessor = doc["accessors"][i];
        EXPECT_EQ(accessor["bufferView"], i);
        EXPECT_EQ(accessor["byteOffset"], 0);
        EXPECT_EQ(accessor["componentType"], i < 4 ? 5126 : 5125);
        // One count fits all five because the mesh has three vertices and also three indices.
        EXPECT_EQ(accessor["count"], 3);
        EXPECT_EQ(accessor["type"], types[i]);
        // glTF requires bounds on the POSITION accessor, and the writer gives them there alone.
        EXPECT_EQ(accessor.contains("min"), i == 0);
    }
    // Bounds are taken per component, not from one vertex: y falls from 0 to -1 while x rises from
    // 0 to 2, so each corner mixes the first and third vertices.
    EXPECT_EQ(doc["accessors"][0]["min"], json({0.0, -1.0, 2.0}));
    EXPECT_EQ(doc["accessors"][0]["max"], json({2.0, 0.0, 2.0}));
    // The JSON comparison treats 2 and 2.0 as equal, so the number's stored type needs its own
    // check.
    EXPECT_TRUE(doc["accessors"][0]["min"][0].is_number_float());

    // The text form: one space per level, sorted keys, decimal points, no final newline.
    EXPECT_TRUE(text.starts_with("{\n \"accessors\": [\n  {\n   \"bufferView\": 0,\n")) << text.substr(0, 60);
    // Keys sort by byte value, and the capital V comes before the small s.
    EXPECT_LT(text.find("\"bufferViews\""), text.find("\"buffers\""));
    EXPECT_NE(text.find("\"max\": [\n    2.0,\n    0.0,\n    2.0\n   ]"), std::string::npos) << text;
    EXPECT_NE(text.back(), '\n');
}

TEST_F(MergedMeshGltfTest, ATrailingPartialTriangleIsDroppedAndOneVertexBoundsItself) {
    rhi::MeshData mesh = Triangle();
    // Seven indices hold two whole triangles, and the last index is dropped. The second triangle
    // 2, 1, 0 is written as 2, 0, 1, and the six indices take 24 bytes.
    mesh.indices = {0, 1, 2, 2, 1, 0, 1};
    ASSERT_TRUE(WriteMergedMeshGltf(dir / "seven.gltf", mesh, "", nullptr));
    const json doc = json::parse(ReadAll(dir.Path() / "seven.gltf"));
    EXPECT_EQ(doc["accessors"][4]["count"], 6);
    EXPECT_EQ(doc["buffers"][0]["byteLength"], 144 + 24);
    EXPECT_EQ(Values<uint32_t>(ReadAll(dir.Path() / "seven.bin"), 144, 6), (std::vector<uint32_t>{0, 2, 1, 2, 0, 1}));

    rhi::MeshData single;
    single.vertices.resize(1);
    single.vertices[0].position = {1.5f, -2.0f, 0.25f};
    // A triangle that repeats one vertex still counts as a triangle. With a single vertex, the
    // lowest and highest corners must be the same point.
    single.indices = {0, 0, 0};
    ASSERT_TRUE(WriteMergedMeshGltf(dir / "single.gltf", single, "", nullptr));
    const json one = json::parse(ReadAll(dir.Path() / "single.gltf"));
    EXPECT_EQ(one["accessors"][0]["min"], json({1.5, -2.0, 0.25}));
    EXPECT_EQ(one["accessors"][0]["min"], one["accessors"][0]["max"]);
}

TEST_F(MergedMeshGltfTest, AMeshWithoutATriangleWritesNothing) {
    rhi::MeshData twoIndices = Triangle();
    twoIndices.indices = {0, 1};
    rhi::MeshData noVertices;
    noVertices.indices = {0, 1, 2};
    // The two meshes reach the refusal by different routes: too few indices, and enough indices
    // with no vertices. The error string is new for each mesh, so the second can't pass on text
    // left by the first.
    for (const rhi::MeshData* mesh : {&twoIndices, &noVertices}) {
        std::string error;
        EXPECT_FALSE(WriteMergedMeshGltf(dir / "Out/none.gltf", *mesh, "", &error));
        EXPECT_EQ(error, "no triangles to write");
        EXPECT_FALSE(WriteMergedMeshGltf(dir / "Out/none.gltf", *mesh, "", nullptr)) << "no error pointer is fine";
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "Out")) << "not even the folder";
}

TEST_F(MergedMeshGltfTest, ATextureBecomesTheMaterialReferencedFromTheModelsFolder) {
    fs::create_directories(dir.Path() / "Assets/Textures");
    struct Case {
        const char* name;
        std::string texture;
        const char* uri;
    };
    // No texture file is created, so the reference has to come from the paths alone. From
    // Assets/Merged, Assets/Textures/stone.png is one folder up and then down into Textures.
    const Case cases[] = {
        {"same folder", dir / "Assets/Merged/wood.png", "wood.png"},
        {"sibling folder", dir / "Assets/Textures/stone.png", "../Textures/stone.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir / "Assets/Merged/Textured.gltf";
        ASSERT_TRUE(WriteMergedMeshGltf(out, Triangle(), c.texture, nullptr));
        const std::string text = ReadAll(out);
        const json doc = json::parse(text);
        EXPECT_EQ(doc["images"], json::parse(std::string(R"([{"uri": ")") + c.uri + "\"}]"));
        EXPECT_EQ(doc["textures"], json::parse(R"([{"source": 0}])"));
        EXPECT_EQ(doc["materials"][0]["name"], "Merged");
        EXPECT_EQ(doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"], json({{"index", 0}}));
        EXPECT_EQ(doc["meshes"][0]["primitives"][0]["material"], 0);
        EXPECT_NE(text.find("\"metallicFactor\": 0.0"), std::string::npos);
        // The text must show the short decimal. A float 0.8 widened to double would print as
        // 0.800000011920929.
        EXPECT_NE(text.find("\"roughnessFactor\": 0.8"), std::string::npos);
    }
}

TEST_F(MergedMeshGltfTest, AnOutputWithoutAFolderGoesToTheWorkingFolder) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir.Path());
    fs::create_directories("Textures");
    const bool written = WriteMergedMeshGltf("Bare.gltf", Triangle(), "Textures/t.png", nullptr);
    // The working folder belongs to the whole process, and a failed ASSERT returns at once. The
    // result is therefore held in a variable and checked after the folder is restored.
    fs::current_path(previous);
    ASSERT_TRUE(written);
    EXPECT_TRUE(fs::exists(dir.Path() / "Bare.bin"));
    const json doc = json::parse(ReadAll(dir.Path() / "Bare.gltf"));
    EXPECT_EQ(doc["buffers"][0]["uri"], "Bare.bin");
    EXPECT_EQ(doc["images"][0]["uri"], "Textures/t.png");
}

TEST_F(MergedMeshGltfTest, FileNamesWithQuotesOrStrayBytesStillGiveAValidDocument) {
    struct Case {
        const char* name;
        std::string stem;
        std::string shown;
    };
    // The third stem ends in a byte that is not valid UTF-8. The document shows the three-byte
    // replacement character U+FFFD in its place, while the buffer's file name keeps the raw byte.
    const Case cases[] = {
        {"quotes", "Bob's \"Mesh\"", "Bob's \"Mesh\""},
        {"backslash and brace", "a\\b{c}", "a\\b{c}"},
        {"not UTF-8", "bad\xff", "bad\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = (dir.Path() / (c.stem + ".gltf")).string();
        ASSERT_TRUE(WriteMergedMeshGltf(out, Triangle(), "", nullptr));
        // With exceptions turned off, bad JSON gives a discarded value, so the next line can
        // report it as an ordinary test failure.
        const json doc = json::parse(ReadAll(out), nullptr, false);
        ASSERT_FALSE(doc.is_discarded());
        EXPECT_EQ(doc["nodes"][0]["name"], c.shown);
        EXPECT_EQ(fs::file_size(dir.Path() / (c.stem + ".bin")), 156u);
    }
}

TEST_F(MergedMeshGltfTest, AFailedWriteNamesItsFileAndLeavesEveryOldFileWhole) {
    // The buffer's place is taken by a folder: no JSON follows, an old model stays as it was.
    fs::create_directories(dir.Path() / "A/Model.bin");
    // The temporary stream closes at the end of the statement, so the old text is on disk before
    // the writer runs.
    std::ofstream(dir.Path() / "A/Model.gltf") << "old model";
    std::string error;
    EXPECT_FALSE(WriteMergedMeshGltf(dir / "A/Model.gltf", Triangle(), "", &error));
    EXPECT_EQ(error, "could not write " + (dir.Path() / "A/Model.bin").generic_string());
    EXPECT_EQ(ReadAll(dir.Path() / "A/Model.gltf"), "old model");

    // The model's place is taken by a folder: the buffer written first stays.
    fs::create_directories(dir.Path() / "B/Model.gltf");
    const std::string out = dir / "B/Model.gltf";
    EXPECT_FALSE(WriteMergedMeshGltf(out, Triangle(), "", &error));
    EXPECT_EQ(error, "could not write " + out);
    EXPECT_EQ(fs::file_size(dir.Path() / "B/Model.bin"), 156u);

    // A read-only folder: nothing appears, no temporary file is left.
    fs::create_directories(dir.Path() / "C");
    std::ofstream(dir.Path() / "C/Model.bin") << "old buffer";
    // Read and execute allow lookups but no new, renamed or removed entries. Model.bin itself
    // stays writable, so overwriting it in place would succeed; the expected failure shows that
    // the writer needs a new entry in the folder.
    fs::permissions(dir.Path() / "C", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    const bool written = WriteMergedMeshGltf(dir / "C/Model.gltf", Triangle(), "", &error);
    fs::permissions(dir.Path() / "C", fs::perms::owner_all, fs::perm_options::replace);
    // Root ignores permission bits, so the write can succeed there and the checks are skipped.
    if (::geteuid() != 0) {
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadAll(dir.Path() / "C/Model.bin"), "old buffer");
        size_t entries = 0;
        for (const auto& entry : fs::directory_iterator(dir.Path() / "C")) entries += entry.path().empty() ? 0 : 1;
        EXPECT_EQ(entries, 1u) << "only the old buffer";
    }
}

TEST_F(MergedMeshGltfTest, RewritingAModelReplacesBothFilesWhole) {
    const std::string out = dir / "M/Merged.gltf";
    rhi::MeshData big = Triangle();
    // Nine indices make the first buffer 144 + 36 = 180 bytes. The second write must shrink it to
    // 156, which an overwrite without truncation would not do.
    big.indices = {0, 1, 2, 0, 2, 1, 1, 2, 0};
    ASSERT_TRUE(WriteMergedMeshGltf(out, big, "", nullptr));
    ASSERT_TRUE(WriteMergedMeshGltf(out, Triangle(), "", nullptr));
    EXPECT_EQ(fs::file_size(dir.Path() / "M/Merged.bin"), 156u) << "no tail of the longer file";
    EXPECT_EQ(json::parse(ReadAll(out))["accessors"][4]["count"], 3);
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path() / "M")) entries += entry.path().empty() ? 0 : 1;
    EXPECT_EQ(entries, 2u) << "no temporary file left";
}

TEST_F(MergedMeshGltfTest, AUniqueAssetPathTakesTheFirstFreeNumber) {
    const std::string folder = dir / "Merged";
    fs::create_directories(folder);
    EXPECT_EQ(MakeUniqueAssetPath(folder, "MergedMesh", ".gltf"), folder + "/MergedMesh.gltf");
    EXPECT_EQ(MakeUniqueAssetPath(folder + "/", "MergedMesh", ".gltf"), folder + "/MergedMesh.gltf") << "trailing slash";
    std::ofstream(folder + "/MergedMesh.gltf") << "";
    EXPECT_EQ(MakeUniqueAssetPath(folder, "MergedMesh", ".gltf"), folder + "/MergedMesh_1.gltf");
    std::ofstream(folder + "/MergedMesh_1.gltf") << "";
    // With _1 and _3 taken, the answer must be _2: the search fills the first gap and does not
    // continue from the highest number. Empty files are enough, since a name counts as taken once
    // it exists.
    std::ofstream(folder + "/MergedMesh_3.gltf") << "";
    // A trailing backslash is dropped like a slash, and the result is joined with a forward slash.
    EXPECT_EQ(MakeUniqueAssetPath(folder + "\\", "MergedMesh", ".gltf"), folder + "/MergedMesh_2.gltf");
    EXPECT_EQ(MakeUniqueAssetPath(folder, "MergedMesh", ".bin"), folder + "/MergedMesh.bin") << "the extension counts";
    // With an empty folder no separator may be added, or the result would be /MergedMesh.gltf.
    EXPECT_EQ(MakeUniqueAssetPath("", "MergedMesh", ".gltf"), "MergedMesh.gltf") << "never the file-system root";
}

}  // namespace
}  // namespace zorv::editor
