// What one model load costs in reads and log lines, which formats the level
// draws, and the texture names import and load take from a material library.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "GltfTestModel.h"
#include "asset/VirtualFileSystem.h"
#include "rhi/assets/ImageLoader.h"
#include "rhi/assets/ModelFileNames.h"
#include "rhi/assets/MeshAssetImport.h"
#include "rhi/assets/ModelLoadReads.h"
#include "rhi/assets/ModelLoader.h"
#include "rhi/private/assets/ModelImportLibrary.h"
#include "tests/cli/SparseGlb.h"

namespace zorv::rhi {
namespace {

namespace fs = std::filesystem;
using test::AssetLog;
using test::ScratchDir;

// The importer asks for a model once per reader it tries, then reads it: the
// file is read whole once a load, whatever its format.
TEST(ModelReadsTest, AModelIsReadWholeOncePerLoad) {
    ZORV_REQUIRE_TEST_MODELS();
    ScratchDir scratch;
    const std::string models[] = {test::CopyTestModel(scratch, "glTF2/BoxTextured-glTF-Binary", "BoxTextured.glb"),
                                  test::CopyTestModel(scratch, "FBX", "animation_with_skeleton.fbx"),
                                  test::CopyTestModel(scratch, "OBJ", "spider.obj")};
    const asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        const std::uint64_t before = vfs.WholeReads(model);
        ASSERT_TRUE(LoadModel(model).loaded);
        EXPECT_EQ(vfs.WholeReads(model), before + 1);
        ASSERT_TRUE(LoadModel(model).loaded);
        EXPECT_EQ(vfs.WholeReads(model), before + 2);
    }
}

// The mesh, the collider and the navigation geometry of one load, and the
// image inside the model, share one read; a later load reads it again.
TEST(ModelReadsTest, EveryReaderOfALoadSharesOneReadOfTheModel) {
    ZORV_REQUIRE_TEST_MODELS();
    AssetLog log;
    ScratchDir scratch;
    const std::string model = test::CopyTestModel(scratch, "glTF2/BoxTextured-glTF-Binary", "BoxTextured.glb");
    const asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    const std::uint64_t before = vfs.WholeReads(model);
    MeshData mesh;
    ASSERT_TRUE(MeshAsset::LoadMeshData(model, mesh, nullptr, nullptr, nullptr));  // the mesh
    const std::shared_ptr<const ModelData> collider = ReadModelOfLoad(model);   // the collider
    ASSERT_TRUE(collider->loaded);
    ASSERT_FALSE(collider->embeddedImages.empty());
    int width = 0, height = 0, channels = 0;
    uint8_t* pixels = LoadImageRGBA8(MakeEmbeddedTextureReference(model, 0), width, height, channels);
    ASSERT_NE(pixels, nullptr);
    FreeImage(pixels);
    EXPECT_GT(width, 0);
    EXPECT_EQ(vfs.WholeReads(model), before + 1);
    EXPECT_EQ(log.Count("Loaded model"), 1u) << log.Dump();
    // Frames pass with no reader: the load is over, and the next one reads the file.
    for (int frame = 0; frame < 4; ++frame) AgeModelReadsOfLoad();
    EXPECT_EQ(FindModelReadOfLoad(model), nullptr);
    ASSERT_TRUE(ReadModelOfLoad(model)->loaded);
    EXPECT_EQ(vfs.WholeReads(model), before + 2);
    // A model changed on disk is read again at once.
    ForgetModelReadOfLoad(model);
    ASSERT_TRUE(ReadModelOfLoad(model)->loaded);
    EXPECT_EQ(vfs.WholeReads(model), before + 3);
    ForgetModelReadOfLoad(model);
}

// Bounds stating a cube over positions that all lie at one point: the
// positions are looked at from the file's parts, and the model is refused
// before it is read whole. Positions that do spread are read as always.
TEST(ModelReadsTest, PositionsOfNoAreaAreJudgedBeforeTheModelIsReadWhole) {
    AssetLog log;
    ScratchDir scratch;
    const std::string point = (scratch.Path() / "point.glb").string();
    test::WritePointGlb(point, 300000, 1);
    const ModelData refused = LoadModel(point);
    EXPECT_FALSE(refused.loaded);
    EXPECT_EQ(refused.failure,
              "its 100000 triangles have no area: its positions lie on one point or one line, whatever its stated "
              "bounds (min and max) say, so there is nothing to draw");
    EXPECT_EQ(asset::VirtualFileSystem::Get().WholeReads(point), 0u);
    const std::string drawn = (scratch.Path() / "drawn.glb").string();
    test::WriteRepeatedTriangleGlb(drawn, 3000);
    EXPECT_TRUE(LoadModel(drawn).loaded) << log.Dump();
    EXPECT_EQ(asset::VirtualFileSystem::Get().WholeReads(drawn), 1u);
}

// A model over the bound of a model file is refused in one line that names the
// bound, not once per reader the importer tries.
TEST(ModelReadsTest, AModelOverTheFileBoundIsRefusedInOneLineWithTheBound) {
    AssetLog log;
    ScratchDir scratch;
    const std::string path = (scratch.Path() / "huge.obj").string();
    {
        std::ofstream(path, std::ios::binary) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    }
    fs::resize_file(path, kMaxModelFileBytes + 1);  // sparse
    const ModelData model = LoadModel(path);
    EXPECT_FALSE(model.loaded);
    EXPECT_EQ(log.Count("Assimp failed to load"), 1u) << log.Dump();
    EXPECT_EQ(log.Count("larger than 1073741824 bytes"), 1u) << log.Dump();
    EXPECT_EQ(log.Count("No suitable reader"), 0u) << log.Dump();
    EXPECT_EQ(log.Count("VFS: refusing"), 0u) << log.Dump();
    EXPECT_NE(model.failure.find("larger than 1073741824 bytes"), std::string::npos) << model.failure;
}

// Every format the import library reads is drawn or refused by name, the
// refusal an allowlist: the library's own list, not one kept beside it.
TEST(ModelReadsTest, EveryFormatTheImporterReadsIsDrawnOrRefused) {
    const std::vector<std::string>& formats = ModelImportFormats();
    ASSERT_GT(formats.size(), 40u);
    for (const char* ext : {".ac", ".cob", ".nff", ".irr", ".ogex", ".iqm", ".bvh", ".lxo", ".dae", ".3ds", ".stl"})
        EXPECT_NE(std::find(formats.begin(), formats.end(), ext), formats.end()) << ext;
    for (const std::string& ext : formats) {
        SCOPED_TRACE(ext);
        const std::string name = "Models/thing" + ext;
        // Names other data shares are not taken for models by name alone.
        const bool shared = ext == ".xml" || ext == ".raw" || ext == ".prj";
        EXPECT_EQ(IsUndrawableModelFile(name), !shared && !IsModelSourceFile(name));
    }
    for (const char* drawn : {".gltf", ".glb", ".fbx", ".obj", ".GLB"}) EXPECT_FALSE(IsUndrawableModelFile(drawn));
    for (const char* other : {".png", ".zorvmat", ".json", ".lua", "notes.xml", "scan.RAW", "readme"})
        EXPECT_FALSE(IsUndrawableModelFile(other)) << other;
    // Scene and model files of tools no importer reads are models too; the whole name is judged, in any case.
    for (const char* tool : {"a.max", "a.c4d", "a.usdz", "a.BLEND", "a.wrl", "a.m3d", "a.a3d", "a.JT"})
        EXPECT_TRUE(IsUndrawableModelFile(tool)) << tool;
    EXPECT_EQ(UndrawableModelFormat("Ships/Hull.MESH.XML"), ".mesh.xml");
    EXPECT_EQ(UndrawableModelFormat("Ships/hull.dae"), ".dae");
}

// A map statement's options with fewer than three numbers: the name import
// lists (MaterialMapFileName) is the one load asks for and the trial read sees.
TEST(ModelReadsTest, ImportAndLoadReadOneTextureNameFromAMaterialLibrary) {
    AssetLog log;
    ScratchDir scratch;
    struct Case {
        const char* name;
        const char* statement;
        const char* texture;
    };
    const Case cases[] = {
        {"two scale numbers and a name with a blank", "map_Kd -s 2 2 tex/red brick.png", "tex/red brick.png"},
        {"one offset number", "map_Kd -o 1 tex/t.png", "tex/t.png"},
        {"three numbers", "map_Kd -s 1 1 1 tex/t.png", "tex/t.png"},
        {"options of several kinds", "map_Kd -clamp on -o 0.5 -bm 2 tex/c d.png", "tex/c d.png"},
        {"no options", "map_Kd  tex/plain.png ", "tex/plain.png"},
        // The format's keywords are any case; the importer knows them by their usual spelling.
        {"the keyword in capitals", "MAP_KD tex/upper.png", "tex/upper.png"},
        {"the keyword in mixed case with options", "Map_kD -s 2 2 tex/mixed.png", "tex/mixed.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = scratch.Path() / c.name;
        const std::string map(c.statement);
        ASSERT_EQ(MaterialMapFileName(map.substr(std::string("map_Kd").size())), c.texture);
        test::WriteFile((folder / "m.mtl").string(), "newmtl paint\n" + map + "\n");
        test::WriteFile((folder / c.texture).string(), "not read here");
        test::WriteFile((folder / "m.obj").string(), "mtllib m.mtl\nusemtl paint\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n");
        const std::string model = (folder / "m.obj").string();
        const ModelSourceCheck check = CheckModelSource(model);
        EXPECT_TRUE(check.drawable) << check.why;
        EXPECT_EQ(check.textures, std::vector<std::string>{c.texture});
        const ModelData loaded = LoadModel(model);
        ASSERT_TRUE(loaded.loaded);
        ASSERT_FALSE(loaded.materials.empty());
        const auto paint = std::find_if(loaded.materials.begin(), loaded.materials.end(),
                                        [](const ModelMaterial& m) { return m.name == "paint"; });
        ASSERT_NE(paint, loaded.materials.end());
        EXPECT_EQ(paint->albedoTexture, (folder / c.texture).generic_string());
    }
}

// An image is judged by the size its header states before it is read whole:
// a sparse 250 MB PNG stating 16384 x 16384 is refused with nothing of it read.
TEST(ModelReadsTest, AnImageStatingTooManyPixelsIsRefusedFromItsHeader) {
    AssetLog log;
    ScratchDir scratch;
    const std::string path = (scratch.Path() / "huge.png").string();
    std::string png = "\x89PNG\r\n\x1a\n";
    const auto be32 = [&png](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    be32(13);
    png += "IHDR";
    be32(16384);
    be32(16384);
    png += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);  // the check sum is not what is judged
    {
        std::ofstream(path, std::ios::binary) << png;
    }
    fs::resize_file(path, 250ull << 20);
    int width = 0, height = 0, channels = 0;
    std::string reason;
    EXPECT_EQ(LoadImageRGBA8(path, width, height, channels, &reason), nullptr);
    EXPECT_EQ(reason, "image too large");
    EXPECT_EQ(asset::VirtualFileSystem::Get().WholeReads(path), 0u);
    EXPECT_TRUE(log.Has("Failed to load image: " + path + " (image too large)")) << log.Dump();
}

}  // namespace
}  // namespace zorv::rhi
