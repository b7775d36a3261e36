// Model loading on real files (Debian's assimp-testmodels): import, ZMSH round
// trips, the cooked-first path and its fallback, texture paths and key merging.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <nlohmann/json.hpp>

#include "AssetTestSupport.h"
#include "GltfTestModel.h"
#include "SourceModelShapes.h"
#include "rhi/assets/ImageLoader.h"
#include "rhi/assets/ModelLoader.h"
#include "rhi/assets/ZmshFormat.h"
#include "rhi/private/assets/ModelImportLibrary.h"
#include "rhi/private/assets/bundled/CallbackIOSystem.h"

namespace zorv::rhi {
namespace {

using test::AssetLog;
using test::ScratchDir;

// A model in the installed test set: its folder below the set's root, the file to load, and a
// short name for failure messages.
struct TestModel {
    const char* name;
    const char* folder;
    const char* file;
};
const TestModel kGltf{"glTF", "glTF2/BoxTextured-glTF", "BoxTextured.gltf"};
const TestModel kGlb{"GLB", "glTF2/BoxTextured-glTF-Binary", "BoxTextured.glb"};
const TestModel kFbx{"FBX", "FBX", "animation_with_skeleton.fbx"};
const TestModel kObj{"OBJ", "OBJ", "spider.obj"};

// Tests load a copy in the scratch folder, so they can put a cooked file beside it or overwrite
// the source without touching the installed models. The returned path is also what the log lines
// are compared with.
std::string Copy(const ScratchDir& dir, const TestModel& m) { return test::CopyTestModel(dir, m.folder, m.file); }

// Checks the references inside a model: indices to vertices, weights to bones, bones to parents
// and channels to bones. A failed ASSERT leaves this function but not the test that called it, so
// the caller goes on with its own checks.
void ExpectIndicesInRange(const ModelData& m) {
    for (const ModelMesh& mm : m.meshes) {
        ASSERT_EQ(mm.mesh.indices.size() % 3, 0u) << mm.name;
        for (uint32_t i : mm.mesh.indices) ASSERT_LT(i, mm.mesh.vertices.size()) << mm.name;
        for (const Vertex& v : mm.mesh.vertices)
            for (int k = 0; k < 4; ++k) {
                // A vertex has four influence slots, and the bone index in a slot without weight
                // is not checked. A positive weight in a mesh that is not marked skinned is an
                // error.
                if (v.boneWeights[k] > 0.0f) {
                    ASSERT_TRUE(mm.skinned) << mm.name;
                    ASSERT_LT(v.boneIndices[k], m.skeleton.boneCount) << mm.name;
                }
            }
    }
    // A parent comes before its children, so one forward pass can build all world transforms, as
    // the real rig's test does. The comparison is signed because a root's parent is negative.
    for (uint32_t b = 0; b < m.skeleton.boneCount; ++b) ASSERT_LT(m.skeleton.bones[b].parent, static_cast<int32_t>(b));
    for (const AnimationClip& c : m.clips)
        for (const AnimationChannel& ch : c.channels) ASSERT_LT(ch.boneIndex, m.skeleton.boneCount);
}

TEST(ModelLoaderTest, RealModelsImportWithTheirMaterialsSkeletonsAndClips) {
    ZORV_REQUIRE_TEST_MODELS();
    AssetLog log;
    ScratchDir dir;

    const std::string gltf = Copy(dir, kGltf);
    const ModelData box = LoadModel(gltf);
    ASSERT_TRUE(box.loaded) << log.Dump();
    EXPECT_EQ(box.sourcePath, gltf);
    EXPECT_FALSE(box.hasSkeleton);
    EXPECT_EQ(box.skeleton.boneCount, 0u);
    ASSERT_EQ(box.meshes.size(), 1u);
    EXPECT_FALSE(box.meshes[0].skinned);
    // The box has six faces with four vertices of their own, 6 * 4 = 24, and two triangles for
    // each face, 6 * 2 * 3 = 36 indices.
    EXPECT_EQ(box.meshes[0].mesh.vertices.size(), 24u);
    EXPECT_EQ(box.meshes[0].mesh.indices.size(), 36u);
    ASSERT_FALSE(box.materials.empty());
    // The material holds a path that can be opened from the working folder, not the bare name the
    // glTF states.
    EXPECT_EQ(box.materials[0].albedoTexture, GetModelFolder(gltf) + "/CesiumLogoFlat.png");
    ExpectIndicesInRange(box);
    EXPECT_TRUE(log.Contains("Loaded model '" + gltf + "': 1 meshes"));

    const std::string fbx = Copy(dir, kFbx);
    const ModelData rig = LoadModel(fbx);
    ASSERT_TRUE(rig.loaded) << log.Dump();
    EXPECT_TRUE(rig.hasSkeleton);
    EXPECT_GT(rig.skeleton.boneCount, 1u);
    ASSERT_FALSE(rig.clips.empty());
    EXPECT_GT(rig.clips[0].duration, 0.0f);
    EXPECT_FALSE(rig.clips[0].channels.empty());
    // One skinned mesh is enough here; the file may also hold rigid ones.
    bool anySkinned = false;
    for (const ModelMesh& mm : rig.meshes) anySkinned = anySkinned || mm.skinned;
    EXPECT_TRUE(anySkinned);
    ExpectIndicesInRange(rig);
    // Every vertex of a skinned mesh is bound (this file's weights are not normalised).
    for (const ModelMesh& mm : rig.meshes) {
        if (!mm.skinned) continue;
        // Counts the vertices whose four weights add up to nothing. The sum is compared with zero,
        // not with one, since the weights are taken as the file has them.
        size_t unbound = 0;
        for (const Vertex& v : mm.mesh.vertices)
            if (v.boneWeights.x + v.boneWeights.y + v.boneWeights.z + v.boneWeights.w <= 0.0f) ++unbound;
        EXPECT_EQ(unbound, 0u) << mm.name;
    }
    // Bone names are unique.
    for (uint32_t b = 0; b < rig.skeleton.boneCount; ++b)
        EXPECT_EQ(rig.skeleton.FindBone(rig.skeleton.bones[b].Name()), static_cast<int32_t>(b));
    EXPECT_TRUE(log.Contains("  Skeleton: " + std::to_string(rig.skeleton.boneCount) + " bones"));

    const std::string obj = Copy(dir, kObj);
    const ModelData spider = LoadModel(obj);
    ASSERT_TRUE(spider.loaded) << log.Dump();
    EXPECT_GT(spider.meshes.size(), 1u);
    // Materials without a texture are skipped, so the count makes sure that the path checks in
    // this loop ran at least twice.
    int textured = 0;
    for (const ModelMaterial& mat : spider.materials) {
        if (mat.albedoTexture.empty()) continue;
        ++textured;
        EXPECT_TRUE(std::filesystem::exists(mat.albedoTexture)) << mat.albedoTexture;
        // rfind at position 0 asks whether the path starts with the model's folder.
        EXPECT_EQ(mat.albedoTexture.rfind(GetModelFolder(obj), 0), 0u) << mat.albedoTexture;
    }
    EXPECT_GE(textured, 2);
    ExpectIndicesInRange(spider);
}

// glTF is right-handed, the engine left-handed: z is mirrored on import, and
// the faces keep the winding the engine's other meshes have (front faces
// clockwise about their normal in model space).
TEST(ModelLoaderTest, RightHandedModelsAreConvertedNotMirrored) {
    AssetLog log;
    ScratchDir dir;
    const std::string path = (dir.Path() / "marker.gltf").string();
    zorv::test::WriteMarkerGltf(path);
    const ModelData model = LoadModel(path);
    ASSERT_TRUE(model.loaded) << log.Dump();
    ASSERT_EQ(model.meshes.size(), 1u);
    const MeshData& mesh = model.meshes[0].mesh;
    ASSERT_EQ(mesh.vertices.size(), 4u);
    ASSERT_EQ(mesh.indices.size(), 6u);
    for (const Vertex& v : mesh.vertices) {
        // The importer may put the vertices in another order, so each one is looked for among all
        // four source corners instead of being compared by index.
        bool matched = false;
        for (const auto& c : zorv::test::kMarkerQuad) {
            // The expected position is the source corner with z negated and x and y kept.
            matched = matched || glm::distance(v.position, glm::vec3(c[0], c[1], -c[2])) < 1e-5f;
        }
        EXPECT_TRUE(matched) << v.position.x << ' ' << v.position.y << ' ' << v.position.z;
        EXPECT_LT(v.position.z, 0.0f) << "the quad lies on the source's +z side";
        EXPECT_GT(v.normal.x, 0.99f);
    }
    // The cross product of two edges points against the normal when the corners run clockwise
    // about it, so the dot product is negative. Mirroring one axis turns a positive product
    // negative by itself; reversing the index order on top of that would make it positive again
    // and turn the faces inside out.
    for (size_t t = 0; t < 6; t += 3) {
        const glm::vec3 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
                        c = mesh.vertices[mesh.indices[t + 2]].position;
        EXPECT_LT(glm::dot(glm::cross(b - a, c - a), mesh.vertices[mesh.indices[t]].normal), 0.0f) << "triangle " << t / 3;
    }
}

TEST(ModelLoaderTest, GlbEmbeddedTexturesAreDecodedFromTheModel) {
    ZORV_REQUIRE_TEST_MODELS();
    AssetLog log;
    ScratchDir dir;
    const std::string glb = Copy(dir, kGlb);
    const ModelData model = LoadModel(glb);
    ASSERT_TRUE(model.loaded) << log.Dump();
    ASSERT_FALSE(model.materials.empty());
    const std::string ref = model.materials[0].albedoTexture;
    // An embedded image is named by the model's path, "#*" and its index. No such file is on the
    // disk; LoadImageRGBA8 takes the name apart and reads the image out of the model.
    EXPECT_EQ(ref, glb + "#*0");
    EXPECT_FALSE(std::filesystem::exists(ref));

    int w = -1, h = -1, ch = -1;
    uint8_t* embedded = LoadImageRGBA8(ref, w, h, ch);
    ASSERT_NE(embedded, nullptr) << log.Dump();
    EXPECT_EQ(ch, 4);
    // The same picture ships as a PNG beside the text glTF.
    const std::string png = (test::TestModelsRoot() / kGltf.folder / "CesiumLogoFlat.png").string();
    int pw = 0, ph = 0, pc = 0;
    uint8_t* file = LoadImageRGBA8(png, pw, ph, pc);
    ASSERT_NE(file, nullptr);
    // Equal sizes are asserted first because the byte comparison takes its length from the
    // embedded image and would otherwise read past a smaller file image.
    ASSERT_EQ(w, pw);
    ASSERT_EQ(h, ph);
    EXPECT_EQ(std::memcmp(embedded, file, static_cast<size_t>(w) * h * 4), 0);
    // The caller owns the pixels that LoadImageRGBA8 returns and gives back both buffers.
    FreeImage(embedded);
    FreeImage(file);

    // An index the model does not hold fails like a missing file, once, with the cause.
    log.Clear();
    // Index 9 is past the images this model holds. The log was cleared just before, so the line
    // found below comes from this call.
    EXPECT_EQ(LoadImageRGBA8(glb + "#*9", w, h, ch), nullptr);
    EXPECT_TRUE(log.Contains("Failed to load image: " + glb + "#*9 (no embedded image with that index)")) << log.Dump();
}

TEST(ModelLoaderTest, ZmshRoundTripOfRealModelsIsByteForByte) {
    ZORV_REQUIRE_TEST_MODELS();
    AssetLog log;
    ScratchDir dir;
    for (const TestModel& tm : {kGltf, kGlb, kFbx, kObj}) {
        const std::string path = Copy(dir, tm);
        const ModelData source = LoadModel(path);
        ASSERT_TRUE(source.loaded) << tm.name;
        // The serialized bytes serve as the measure of equality: whatever the format stores must
        // survive reading and writing again without a changed byte.
        const std::vector<uint8_t> bytes = SerializeModel(source);
        const ModelData back = DeserializeModel(bytes.data(), bytes.size());
        ASSERT_TRUE(back.loaded) << tm.name;
        EXPECT_EQ(SerializeModel(back), bytes) << tm.name;

        // Cooked beside the source, it is what LoadModel returns.
        test::WriteBytes(path + ".zmesh", bytes);
        // Clears the lines of the first load, so the message about the cooked file has to come
        // from the next one.
        log.Clear();
        const ModelData cooked = LoadModel(path);
        ASSERT_TRUE(cooked.loaded) << tm.name;
        EXPECT_TRUE(log.Contains("Loaded cooked model: " + path + ".zmesh")) << tm.name;
        EXPECT_EQ(SerializeModel(cooked), bytes) << tm.name;
    }
}

TEST(ModelLoaderTest, CookedFileWinsWhenItParsesElseTheSourceIsImported) {
    ZORV_REQUIRE_TEST_MODELS();
    AssetLog log;
    ScratchDir dir;
    const std::string path = Copy(dir, kFbx);
    const ModelData source = LoadModel(path);
    ASSERT_TRUE(source.loaded);
    ModelData marked = source;
    // The cooked record stores its source path, while an import sets the path it was given. This
    // marker therefore shows which of the two LoadModel used.
    marked.sourcePath = "cooked-marker";
    const std::vector<uint8_t> good = SerializeModel(marked);

    // Works on a copy, so damage from one case does not reach the next. SerializeModel writes the
    // damaged value as it is, which leaves it to the reading side to notice.
    auto patched = [&](std::function<void(ModelData&)> damage) {
        ModelData m = marked;
        damage(m);
        return SerializeModel(m);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool cooked;       // the cooked record is used
        bool warned;       // "unusable; falling back to source"
    };
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<uint8_t> badMagic = good;
    // The magic starts at byte 0 and the version at byte 4, so these edits leave the rest of the
    // record intact.
    badMagic[0] = 'X';
    std::vector<uint8_t> badVersion = good;
    badVersion[4] = 2;
    std::vector<uint8_t> hugeCount = good;
    const uint32_t huge = 0xFFFFFFFFu;
    // The material count follows eight bytes of magic and version, four of string length, the path
    // and one more byte. With the 13 characters of "cooked-marker" that is 8 + 4 + 13 + 1 = 26. A
    // change to the format's head has to be followed here. The offset is not a multiple of four,
    // hence memcpy.
    std::memcpy(hugeCount.data() + 8 + 4 + marked.sourcePath.size() + 1, &huge, 4);
    // The empty file is the one rejected case without a warning: it falls back to the source in
    // silence. The patched cases need a model with at least two bones, a clip and a channel, which
    // this FBX has.
    const Case cases[] = {
        {"valid", good, true, false},
        {"empty file", {}, false, false},
        {"wrong magic", badMagic, false, true},
        {"version 2", badVersion, false, true},
        {"cut in half", truncated, false, true},
        {"material count over the limit", hugeCount, false, true},
        {"mesh index past the vertices", patched([](ModelData& m) { m.meshes[0].mesh.indices[0] = 1u << 30; }), false, true},
        {"bone weight on a missing bone",
         patched([](ModelData& m) { m.meshes[0].mesh.vertices[0].boneIndices[0] = m.skeleton.boneCount + 4; }), false, true},
        {"bone parent out of range", patched([](ModelData& m) { m.skeleton.bones[1].parent = 999; }), false, true},
        {"channel on a missing bone", patched([](ModelData& m) { m.clips[0].channels[0].boneIndex = 300; }), false, true},
    };
    // The cases overwrite one cooked file, and the log is cleared between them so that a warning
    // from an earlier case cannot satisfy a later one.
    for (const Case& c : cases) {
        test::WriteBytes(path + ".zmesh", c.bytes);
        log.Clear();
        const ModelData got = LoadModel(path);
        ASSERT_TRUE(got.loaded) << c.name;
        // A damaged cooked file must cost nothing but the fallback: the model still loads, now
        // carrying the path of its source.
        EXPECT_EQ(got.sourcePath, c.cooked ? "cooked-marker" : path) << c.name;
        EXPECT_EQ(log.Contains("Cooked model '" + path + ".zmesh' unusable; falling back to source"), c.warned)
            << c.name << "\n" << log.Dump();
        // After a fallback the imported model has to be consistent, with nothing left of the
        // damaged record.
        if (!c.cooked) ExpectIndicesInRange(got);
    }

    // The cooked file is not compared with the source: a changed source still loads the cooked record.
    test::WriteBytes(path + ".zmesh", good);
    // Ruins the source while the good cooked file stands, which shows that the source is not read
    // in that case. Removing the cooked file then exposes the ruined source, and the load fails.
    test::WriteFile(path, "not a model any more");
    EXPECT_EQ(LoadModel(path).sourcePath, "cooked-marker");
    std::filesystem::remove(path + ".zmesh");
    log.Clear();
    EXPECT_FALSE(LoadModel(path).loaded);
    EXPECT_TRUE(log.Contains("Assimp failed to load '" + path + "'")) << log.Dump();
}

TEST(ModelLoaderTest, ModelFileExistsLooksForTheCookedFileThenTheSource) {
    ScratchDir dir;
    const std::string path = dir / "m.glb";
    EXPECT_FALSE(ModelFileExists(path));
    // One letter is neither a valid cooked file nor a valid source, so the answer rests on the
    // file being there and not on its content.
    test::WriteFile(path + ".zmesh", "x");
    EXPECT_TRUE(ModelFileExists(path));
    // The cooked file goes before the source is written, so the last check cannot be met by the
    // cooked file.
    std::filesystem::remove(path + ".zmesh");
    test::WriteFile(path, "x");
    EXPECT_TRUE(ModelFileExists(path));
}

TEST(ModelLoaderTest, SourceFilesAreKnownByTheirExtensionInAnyCase) {
    // The last extension of the file name decides. "m.obj.zmesh" is not a source although ".obj"
    // is in it, the dot in the folder "dir.obj" does not count, and a bare "gltf" has no
    // extension.
    const std::pair<const char*, bool> cases[] = {
        {"a/b.gltf", true}, {"B.GLB", true},         {"x.Fbx", true},  {"dir.obj/m.obj", true},
        {"m.obj.zmesh", false}, {"m.meshsettings", false}, {"gltf", false}, {"dir.obj/readme", false},
    };
    for (const auto& [path, model] : cases) EXPECT_EQ(IsModelSourceFile(path), model) << path;
}

TEST(ModelLoaderTest, TexturePathsResolveAgainstTheModelFolder) {
    struct Case {
        const char* folder;
        const char* texture;
        const char* expected;
    };
    // Names with a drive letter or a leading double separator come back untouched, backslashes
    // included. A single leading backslash keeps the folder's drive, so "\tex\a.png" under
    // "C:\proj\models" becomes "C:/tex/a.png". Relative names are joined to the folder with
    // forward slashes. An empty texture stays empty and does not turn into the folder, and "*0"
    // gets no special treatment here.
    const Case cases[] = {
        {"assets/models", "textures\\albedo.png", "assets/models/textures/albedo.png"},
        {"assets/models", "albedo.png", "assets/models/albedo.png"},
        {"assets/models", "C:\\tex\\a.png", "C:\\tex\\a.png"},
        {"assets/models", "d:/tex/a.png", "d:/tex/a.png"},
        {"assets/models", "\\\\server\\share\\a.png", "\\\\server\\share\\a.png"},
        {"assets/models", "//server/share/a.png", "//server/share/a.png"},
        {"assets/models", "/abs/a.png", "/abs/a.png"},
        {"C:\\proj\\models", "\\tex\\a.png", "C:/tex/a.png"},
        {"C:\\proj\\models", "sub\\a.png", "C:/proj/models/sub/a.png"},
        {"", "a.png", "a.png"},
        {"assets", "", ""},
        {"assets", "*0", "assets/*0"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveTexturePath(c.folder, c.texture), c.expected) << c.folder << " + " << c.texture;

    // The folder ends at the last separator of either kind, and those inside it stay as written.
    // Doubled separators at the cut are dropped, so "a//b.glb" gives "a", but the root keeps its
    // slash. A bare file name gives an empty folder.
    const std::pair<const char*, const char*> folders[] = {
        {"assets/models/car.glb", "assets/models"}, {"car.glb", ""},   {"a\\b\\c.fbx", "a\\b"},
        {"a//b.glb", "a"},                          {"/m.glb", "/"},   {"x/y\\z.obj", "x/y"},
    };
    for (const auto& [path, folder] : folders) EXPECT_EQ(GetModelFolder(path), folder) << path;
}

TEST(ModelLoaderTest, VfsStreamReadsWholeElementsAndSeeksInsideTheFile) {
    ScratchDir dir;
    // The scope is made for a model path in the scratch folder, and its file access is what the IO
    // system under test reads through. The model itself need not exist; the files opened below lie
    // beside it.
    ModelImportScope scope(dir / "model.gltf");
    CallbackIOSystem io(scope.Files());
    test::WriteBytes(dir / "seven.bin", {1, 2, 3, 4, 5, 6, 7});
    Assimp::IOStream* seven = io.Open((dir / "seven.bin").c_str(), "rb");
    ASSERT_NE(seven, nullptr);
    Assimp::IOStream& s = *seven;
    uint8_t buf[8] = {};
    EXPECT_EQ(s.FileSize(), 7u);
    // An element size of zero reads nothing and leaves the position where it was, since the next
    // read still starts at the first byte.
    EXPECT_EQ(s.Read(buf, 0, 3), 0u);
    // Ten elements are asked for, but seven bytes hold 7 / 2 = 3 whole ones. Six bytes are copied,
    // which fit the buffer of eight, and the position stops at 6 with the odd byte unread.
    EXPECT_EQ(s.Read(buf, 2, 10), 3u);  // three whole 2-byte elements
    EXPECT_EQ(s.Tell(), 6u);
    EXPECT_EQ(buf[5], 6);
    // One byte is left, less than an element, so nothing is read.
    EXPECT_EQ(s.Read(buf, 2, 1), 0u);
    // Position 8 is past the seven bytes. The seek fails and the position stays at 6, while 7, the
    // end itself, is accepted on the next seek.
    EXPECT_EQ(s.Seek(8, aiOrigin_SET), aiReturn_FAILURE);
    EXPECT_EQ(s.Tell(), 6u);
    EXPECT_EQ(s.Seek(7, aiOrigin_SET), aiReturn_SUCCESS);
    // The offset parameter is unsigned, so -3 arrives as a wrapped value. Counted from the end it
    // must still mean three bytes back: 7 - 3 = 4.
    EXPECT_EQ(s.Seek(static_cast<size_t>(-3), aiOrigin_END), aiReturn_SUCCESS);
    EXPECT_EQ(s.Tell(), 4u);
    EXPECT_EQ(s.Seek(1, aiOrigin_CUR), aiReturn_SUCCESS);
    EXPECT_EQ(s.Tell(), 5u);
    EXPECT_EQ(s.Write(buf, 1, 1), 0u);
    // Streams from Open are given back through the IO system that opened them, not deleted by the
    // caller.
    io.Close(seven);

    EXPECT_EQ(io.Open("/nonexistent/file.bin", "rb"), nullptr);
    test::WriteFile(dir / "f.bin", "abc");
    EXPECT_TRUE(io.Exists((dir / "f.bin").c_str()));
    EXPECT_EQ(io.Open((dir / "f.bin").c_str(), "wb"), nullptr);  // read-only
    Assimp::IOStream* opened = io.Open((dir / "f.bin").c_str(), "rb");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->FileSize(), 3u);
    io.Close(opened);
}

TEST(ModelLoaderTest, AModelReadsOnlyTheFilesBesideIt) {
    namespace fs = std::filesystem;
    AssetLog log;
    ScratchDir scratch;
    const fs::path dir = scratch.Path();
    // The models lie two levels below the scratch folder, so "../../outside" from a model leads to
    // the folder made beside the project.
    const fs::path models = dir / "project" / "Models";
    fs::create_directories(models / "shared");
    fs::create_directories(dir / "outside");
    const std::vector<uint8_t> buffer = test::MarkerQuadBuffer();
    // No "quad.bin" beside the models: the importer's own retry by file name finds nothing there.
    for (const fs::path& at : {models / "near.bin", models / "shared" / "quad.bin", dir / "outside" / "quad.bin"})
        test::WriteBytes(at.string(), buffer);
    // Both names lie inside the models folder and their targets outside it. The text of the path
    // alone would pass, so the refusal has to come from following the link.
    fs::create_symlink(dir / "outside" / "quad.bin", models / "linked.bin");
    fs::create_directory_symlink(dir / "outside", models / "away");
    struct Case {
        const char* name;
        std::string bufferUri;
        bool loads;
        std::string refusal;  // the log line's cause
    };
    // Fourteen steps up are meant to reach the root from the scratch folder. Steps beyond the root
    // stay at the root, so a surplus does no harm.
    std::string up;
    for (int i = 0; i < 14; ++i) up += "../";
    // A case that fails with an empty cause checks just that the model does not load.
    const Case cases[] = {
        {"beside", "near.bin", true, ""},
        {"in a subfolder", "shared/quad.bin", true, ""},
        {"up and back in", "shared/../near.bin", true, ""},
        {"climbing to a system file", up + "etc/passwd", false, "it lies outside the model's folder"},
        {"one folder up", "../../outside/quad.bin", false, "it lies outside the model's folder"},
        // The importer reads an absolute name below the model's folder: nothing there.
        {"absolute", (dir / "outside" / "quad.bin").string(), false, ""},
        {"a link out", "linked.bin", false, "it leads outside"},
        {"a folder linked out", "away/quad.bin", false, "it leads outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The model file is named after its case, and the log is not cleared in this loop. The
        // path in a log line is what ties a refusal to its own case.
        const fs::path model = models / (std::string(c.name) + ".gltf");
        std::ofstream(model) << test::MarkerGltf(c.bufferUri);
        const ModelData loaded = LoadModel(model.string());
        EXPECT_EQ(loaded.loaded, c.loads);
        if (!c.refusal.empty()) {
            const std::vector<test::CapturedLine> lines = log.Lines();
            // The model's path and the cause have to stand in one and the same line. Two separate
            // searches of the log could be met by lines of different cases.
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const test::CapturedLine& l) {
                return l.message.starts_with("Model '" + model.string() + "': refusing '") &&
                       l.message.find(c.refusal) != std::string::npos;
            })) << log.Dump();
        } else if (c.loads) {
            ASSERT_EQ(loaded.meshes.size(), 1u);
            EXPECT_EQ(loaded.meshes[0].mesh.vertices.size(), 4u);
        }
    }
    // A texture is read by the same rule: one outside the folder is left out, with its name.
    test::WriteFile((dir / "outside" / "secret.png").string(), "not an image either");
    const fs::path textured = models / "textured.gltf";
    std::ofstream(textured) << test::MarkerGltf("near.bin", "../../outside/secret.png");
    // A refused texture does not fail the model, unlike a refused buffer: the geometry arrives and
    // the material is left without a path.
    const ModelData model = LoadModel(textured.string());
    ASSERT_TRUE(model.loaded);
    ASSERT_EQ(model.meshes.size(), 1u);
    // The index is checked before it is used to reach the material on the next line.
    ASSERT_LT(model.meshes[0].materialIndex, model.materials.size());
    const ModelMaterial& material = model.materials[model.meshes[0].materialIndex];
    EXPECT_TRUE(material.albedoTexture.empty()) << material.albedoTexture;
    EXPECT_TRUE(log.Has("Model '" + textured.string() + "': refusing texture '../../outside/secret.png'")) << log.Dump();
}

// Packs three bytes into 24 bits and writes them as four digits of six bits. Bytes missing at the
// end count as zero and their digits become '=': the single byte 1 gives "AQ==". Empty input gives
// an empty string.
std::string Base64(const std::vector<uint8_t>& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        const uint32_t n = (in[i] << 16) | ((i + 1 < in.size() ? in[i + 1] : 0) << 8) | (i + 2 < in.size() ? in[i + 2] : 0);
        out += t[(n >> 18) & 63];
        out += t[(n >> 12) & 63];
        out += i + 1 < in.size() ? t[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? t[n & 63] : '=';
    }
    return out;
}

// A rigid animated glTF whose translation (3 keys) and rotation (2 keys) tracks have different times.
std::string WriteUnevenTracksModel(const ScratchDir& dir) {
    std::vector<uint8_t> buf;
    // Appends the floats at the buffer's end. The offsets noted beside the calls are written again
    // as numbers in the buffer views below, so a block that is added, resized or moved here means
    // changing those views.
    auto put = [&](const std::vector<float>& values) {
        const size_t at = buf.size();
        buf.resize(at + values.size() * 4);
        std::memcpy(buf.data() + at, values.data(), values.size() * 4);
    };
    put({0, 0, 0, 1, 0, 0, 0, 0, 1});                // 0: positions
    // Three indices take six bytes and would end at 42. The fourth value pads the block to 44,
    // because glTF wants float data at a multiple of four. The buffer view still states six bytes,
    // so the padding is not read as an index.
    const uint16_t idx[4] = {0, 2, 1, 0};            // 36: indices (padded)
    buf.resize(44);
    std::memcpy(buf.data() + 36, idx, 8);
    put({0, 1, 2});                                  // 44: translation times
    put({0, 0, 0, 1, 0, 0, 2, 0, 0});                // 56: translations
    put({0, 0.5f});                                  // 92: rotation times
    // The sine and cosine of 45 degrees are both sqrt(0.5), so (0, s, 0, s) in x, y, z, w order is
    // a quarter turn about y.
    const float s = std::sqrt(0.5f);
    put({0, 0, 0, 1, 0, s, 0, s});                   // 100: rotations (identity, 90 degrees about y)
    using nlohmann::json;
    // A braced list of pairs that start with a string becomes a JSON object, so json::array marks
    // the lists that have to stay arrays. The six views lie end to end but for the two padding
    // bytes, and the last ends at 100 + 32 = 132, the buffer's length.
    json doc = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", json::array({{{"nodes", {0}}}})},
        {"nodes", json::array({{{"name", "root"}, {"children", {1}}}, {{"name", "mover"}, {"mesh", 0}}})},
        {"meshes", json::array({{{"primitives", json::array({{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}})}}})},
        {"buffers", json::array({{{"byteLength", buf.size()}, {"uri", "data:application/octet-stream;base64," + Base64(buf)}}})},
        {"bufferViews", json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                                     {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}},
                                     {{"buffer", 0}, {"byteOffset", 44}, {"byteLength", 12}},
                                     {{"buffer", 0}, {"byteOffset", 56}, {"byteLength", 36}},
                                     {{"buffer", 0}, {"byteOffset", 92}, {"byteLength", 8}},
                                     {{"buffer", 0}, {"byteOffset", 100}, {"byteLength", 32}}})},
        {"accessors", json::array({{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"},
                                    {"min", {0, 0, 0}}, {"max", {1, 0, 1}}},
                                   {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}},
                                   {{"bufferView", 2}, {"componentType", 5126}, {"count", 3}, {"type", "SCALAR"},
                                    {"min", {0}}, {"max", {2}}},
                                   {{"bufferView", 3}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
                                   {{"bufferView", 4}, {"componentType", 5126}, {"count", 2}, {"type", "SCALAR"},
                                    {"min", {0}}, {"max", {0.5}}},
                                   {{"bufferView", 5}, {"componentType", 5126}, {"count", 2}, {"type", "VEC4"}}})},
        {"animations",
         json::array({{{"name", "slide"},
                       {"samplers", json::array({{{"input", 2}, {"output", 3}, {"interpolation", "LINEAR"}},
                                                 {{"input", 4}, {"output", 5}, {"interpolation", "LINEAR"}}})},
                       {"channels", json::array({{{"sampler", 0}, {"target", {{"node", 1}, {"path", "translation"}}}},
                                                 {{"sampler", 1}, {"target", {{"node", 1}, {"path", "rotation"}}}}})}}})},
    };
    const std::string path = dir / "uneven.gltf";
    test::WriteFile(path, doc.dump());
    return path;
}

// A material library whose statements come before any "newmtl" (a hand-made
// or hostile one) loads with its model instead of bringing the reader down;
// CheckModelSource answers as LoadModel does, with the reader's cause.
TEST(ModelLoaderTest, AMaterialLibraryWithoutAFirstMaterialLoadsAndTheReadCheckAnswersWithTheCause) {
    namespace fs = std::filesystem;
    AssetLog log;
    ScratchDir scratch;
    const fs::path dir = scratch.Path();
    // One complete triangle, so what decides a case is its material library and not the geometry.
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    struct Case {
        const char* name;
        std::string library;
    };
    const Case cases[] = {
        {"a map first", "map_Kd paint.png\nnewmtl wood\nKd 1 0 0\n"},
        {"a colour first after comments", "# made by hand\n\n  Kd 1 0 0\n"},
        {"only a map", "map_Kd paint.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        fs::create_directories(folder);
        // The library lies beside the model, where the "mtllib" line looks for it. No "paint.png"
        // is written, and the model must load without it.
        test::WriteFile((folder / "m.mtl").string(), c.library);
        test::WriteFile((folder / "m.obj").string(), "mtllib m.mtl\n" + triangle);
        // The check and the load read the same file and have to agree; a model accepted by one and
        // refused by the other would fail here.
        const ModelSourceCheck check = CheckModelSource((folder / "m.obj").string());
        EXPECT_TRUE(check.drawable) << check.why;
        EXPECT_EQ(check.why, "");
        const ModelData loaded = LoadModel((folder / "m.obj").string());
        ASSERT_TRUE(loaded.loaded);
        EXPECT_EQ(loaded.meshes.size(), 1u);
    }
    // A file of eight bytes makes the reader itself give up, and its own words arrive in `why`
    // unchanged.
    test::WriteFile((dir / "small.obj").string(), "v 0 0 0\n");
    const ModelSourceCheck small = CheckModelSource((dir / "small.obj").string());
    EXPECT_FALSE(small.drawable);
    EXPECT_EQ(small.why, "OBJ-file is too small.");
    // The log has been collecting since the start of the test, so this covers the failing check
    // just above.
    EXPECT_FALSE(log.Has("Assimp failed to load")) << "the check logs nothing";
}

TEST(ModelLoaderTest, TracksOfDifferentLengthsAreSampledAtTheUnionOfTheirKeyTimes) {
    AssetLog log;
    ScratchDir dir;
    const std::string path = WriteUnevenTracksModel(dir);
    const ModelData m = LoadModel(path);
    ASSERT_TRUE(m.loaded) << log.Dump();
    // No skinned meshes but an animation: one rigid bone per node.
    ASSERT_TRUE(m.hasSkeleton);
    // The file has no skin, so the bone comes from the node that carries the mesh and is found by
    // the node's name.
    const int32_t mover = m.skeleton.FindBone("mover");
    ASSERT_GE(mover, 0);
    ASSERT_EQ(m.meshes.size(), 1u);
    // The rigid mesh is treated as skinned, with full weight on its node's bone, so the animation
    // moves it by the same path as a real skin.
    EXPECT_TRUE(m.meshes[0].skinned);
    EXPECT_EQ(m.meshes[0].mesh.vertices[0].boneIndices[0], static_cast<uint32_t>(mover));
    EXPECT_EQ(m.meshes[0].mesh.vertices[0].boneWeights[0], 1.0f);
    ASSERT_EQ(m.clips.size(), 1u);
    EXPECT_EQ(m.clips[0].name, "slide");
    EXPECT_NEAR(m.clips[0].duration, 2.0f, 1e-4f);

    const AnimationChannel* ch = nullptr;
    // Points into the clip's own channel list, so it holds as long as the model is neither changed
    // nor gone.
    for (const AnimationChannel& c : m.clips[0].channels)
        if (c.boneIndex == static_cast<uint32_t>(mover)) ch = &c;
    ASSERT_NE(ch, nullptr);
    // Translation has keys at 0, 1 and 2 and rotation at 0 and 0.5. Their union is 0, 0.5, 1 and
    // 2, four keys, with the shared time 0 taken once.
    ASSERT_EQ(ch->keys.size(), 4u);
    const float times[] = {0.0f, 0.5f, 1.0f, 2.0f};
    // x runs from 0 to 1 between the translation keys at times 0 and 1, so the added key at 0.5
    // gets 0.5.
    const float xs[] = {0.0f, 0.5f, 1.0f, 2.0f};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(ch->keys[k].time, times[k], 1e-4f) << k;
        EXPECT_NEAR(ch->keys[k].position.x, xs[k], 1e-4f) << k;
    }
    // Starts at key 1, where the rotation track has its last key. The absolute values are compared
    // because a quaternion and its negative are the same rotation, and mirroring z reverses the
    // sense of a turn about y.
    for (size_t k = 1; k < 4; ++k) {
        // Past its last key the rotation track holds that key; it does not fall back to the bind pose.
        EXPECT_NEAR(std::fabs(ch->keys[k].rotation.y), std::sqrt(0.5f), 1e-4f) << k;
        EXPECT_NEAR(std::fabs(ch->keys[k].rotation.w), std::sqrt(0.5f), 1e-4f) << k;
    }
    EXPECT_NEAR(ch->keys[0].rotation.w, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace zorv::rhi

namespace zorv::rhi {
namespace {

// The trial read of an import says why the level cannot draw a model, and what
// it leaves out of one it can; it reads the file as it is.
TEST(ModelLoaderTest, TheTrialReadSaysWhatTheLevelCannotDrawAndWhatItLeavesOut) {
    namespace fs = std::filesystem;
    ScratchDir scratch;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // `why` is empty for a drawable model and is compared as a whole for the others.
    // `morphTargets` counts what is left out and can be above zero for a model that still draws.
    struct Case {
        const char* file;
        std::string text;
        bool drawable;
        std::string why;
        uint32_t morphTargets;
    };
    // The first argument of ShapeGltf is the glTF primitive mode: 4 for triangles, 1 for lines, 0
    // for points. The third, when given, adds a morph target, which is counted but does not stop
    // the model from being drawable. The NaN is the eighth of nine floats, so at three floats a
    // vertex it belongs to vertex 2, as the message says.
    const Case cases[] = {
        {"triangle.gltf", test::ShapeGltf(4, test::kTrianglePositions), true, "", 0},
        {"morph.gltf", test::ShapeGltf(4, test::kTrianglePositions, {0, 0, 0, 0, 0, 0, 0, 0.5f, 0}), true, "", 1},
        {"points.gltf", test::ShapeGltf(0, test::kTrianglePositions), false,
         "it holds no triangles (only points or lines), so there is nothing to draw", 0},
        {"lines.gltf", test::ShapeGltf(1, {0, 0, 0, 1, 0, 0}), false,
         "it holds no triangles (only points or lines), so there is nothing to draw", 0},
        {"infinite.gltf", test::InfinitePositionGltf(), false,
         "mesh 'Shape' has positions that are not finite (vertex 1)", 0},
        {"nan.gltf", test::ShapeGltf(4, {0, 0, 0, 1, 0, 0, 0, nan, 0}), false,
         "mesh 'Shape' has positions that are not finite (vertex 2)", 0},
        {"utf16.obj", test::Utf16Obj(), false, "it holds no meshes, so there is nothing to draw", 0},
        {"nodes.gltf", R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"name": "n"}]})",
         false, "it holds no meshes, so there is nothing to draw", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = scratch.Path() / c.file;
        test::WriteFile(path.string(), c.text);
        const ModelSourceCheck check = CheckModelSource(path.string());
        EXPECT_EQ(check.drawable, c.drawable);
        EXPECT_EQ(check.why, c.why);
        EXPECT_EQ(check.morphTargets, c.morphTargets);
    }
}

// Copied into a project by hand, a model whose values are not finite, and one
// with nothing to draw, are refused at load with the reason, as at import.
TEST(ModelLoaderTest, AtLoadValuesThatAreNotFiniteAndNothingToDrawAreRefused) {
    AssetLog log;
    ScratchDir scratch;
    const std::string infinite = (scratch.Path() / "infinite.gltf").string();
    const std::string points = (scratch.Path() / "points.gltf").string();
    const std::string triangle = (scratch.Path() / "triangle.gltf").string();
    test::WriteFile(infinite, test::InfinitePositionGltf());
    test::WriteFile(points, test::ShapeGltf(0, test::kTrianglePositions));
    test::WriteFile(triangle, test::ShapeGltf(4, test::kTrianglePositions));
    EXPECT_FALSE(LoadModel(infinite).loaded);
    EXPECT_TRUE(log.Contains("Model '" + infinite + "' refused: mesh 'Shape' has positions that are not finite")) << log.Dump();
    // The reason is also returned with the model, without the prefix that the log line carries.
    const ModelData dots = LoadModel(points);
    EXPECT_FALSE(dots.loaded);
    EXPECT_EQ(dots.failure, "it holds no triangles (only points or lines), so there is nothing to draw");
    // A cooked file is held to the same rules: its points, then its normals.
    ModelData cooked = LoadModel(triangle);
    ASSERT_TRUE(cooked.loaded) << log.Dump();
    cooked.meshes[0].mesh.indices.clear();
    std::vector<uint8_t> bytes = SerializeModel(cooked);
    test::WriteFile(points + ".zmesh", std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(LoadModel(points).loaded);
    EXPECT_TRUE(log.Contains("Model '" + points + "' refused: it holds no triangles (only points or lines)")) << log.Dump();
    // Putting the indices back leaves the infinite normal as the one thing wrong. The points
    // source would be refused for having no triangles, so the message about normals shows that the
    // cooked record was judged.
    cooked.meshes[0].mesh.indices = {0, 1, 2};
    cooked.meshes[0].mesh.vertices[1].normal.y = std::numeric_limits<float>::infinity();
    bytes = SerializeModel(cooked);
    test::WriteFile(points + ".zmesh", std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(LoadModel(points).loaded);
    EXPECT_TRUE(log.Contains("Model '" + points + "' refused: mesh 'Shape' has normals that are not finite (vertex 1)"))
        << log.Dump();
}

// Builds the bone's transform relative to its parent. With column vectors the rightmost factor
// acts first: scale, then rotation, then translation. Another order would move bones whose scale
// or rotation is not the identity.
glm::mat4 LocalBind(const Bone& bone) {
    return glm::translate(glm::mat4(1.0f), bone.position) * glm::mat4_cast(bone.rotation) *
           glm::scale(glm::mat4(1.0f), bone.scale);
}

// A model comes in at the size and orientation its file states: an FBX in
// centimetres at its size in metres, and a skinned mesh whose nodes are rotated
// standing as its file places it, drawn unskinned or skinned at its bind pose.
TEST(ModelLoaderTest, ModelsComeInAtTheSizeAndOrientationTheirFileStates) {
    AssetLog log;
    ScratchDir scratch;
    const std::string post = (scratch.Path() / "post.fbx").string();
    test::WriteFile(post, test::CentimetreFbx());
    const ModelData postModel = LoadModel(post);
    ASSERT_TRUE(postModel.loaded) << log.Dump();
    ASSERT_EQ(postModel.meshes.size(), 1u);
    // The corners start far outside any expected position and the wrong way round, so the first
    // vertex replaces both.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : postModel.meshes[0].mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // The sizes are in metres: 1.0 wide and 2.7 high stand for 100 and 270 centimetres. Without
    // the unit conversion they would be a hundred times too large.
    EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hi.y - lo.y, 2.7f, 1e-4f);

    const std::string body = (scratch.Path() / "body.fbx").string();
    test::WriteFile(body, test::RotatedSkinnedFbx());
    const ModelData rig = LoadModel(body);
    ASSERT_TRUE(rig.loaded) << log.Dump();
    ASSERT_EQ(rig.meshes.size(), 1u);
    ASSERT_TRUE(rig.meshes[0].skinned);
    const int32_t spine = rig.skeleton.FindBone("Spine");
    ASSERT_GE(spine, 0);
    // The bone's place in the model: the armature's rotation carried into it.
    glm::mat4 spineWorld(1.0f);
    // Walks from the bone up to the root and puts each parent's transform in front of the product
    // so far. It ends at a negative parent, which is reached because a parent's index is lower
    // than its child's.
    for (int32_t b = spine; b >= 0; b = rig.skeleton.bones[b].parent) spineWorld = LocalBind(rig.skeleton.bones[b]) * spineWorld;
    // The fourth column of the matrix is the bone's origin in model space.
    EXPECT_NEAR(glm::distance(glm::vec3(spineWorld[3]), glm::vec3(0, 1, 0)), 0.0f, 1e-4f);
    // The inverse bind matrix takes a vertex from model space into the bone's, and the bone's
    // world matrix takes it back. At the bind pose the two cancel out.
    const glm::mat4 skin = spineWorld * rig.skeleton.inverseBindMatrices[spine];
    // The box is started afresh; it still holds the extents of the first model.
    lo = glm::vec3(1e9f);
    hi = glm::vec3(-1e9f);
    for (const Vertex& v : rig.meshes[0].mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_EQ(v.boneIndices[0], static_cast<uint32_t>(spine));
        // Skinned at its bind pose, every vertex stays where it is drawn unskinned.
        EXPECT_LT(glm::distance(glm::vec3(skin * glm::vec4(v.position, 1.0f)), v.position), 1e-4f);
    }
    // The body has to span 0 to 2 in y and be flat in z. A rotation lost or applied twice on the
    // way in would show up as a change in these extents.
    EXPECT_NEAR(lo.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hi.y, 2.0f, 1e-4f) << "the body stands along +y";
    EXPECT_NEAR(hi.z - lo.z, 0.0f, 1e-4f);
}

// A rig exported by a common 3D package (an armature turned and scaled by 100
// above its bones, a bone without weights between two that have them, the mesh
// on an object of its own) skins at its bind pose to where it is drawn
// unskinned: each bone's place times its inverse bind matrix is the identity,
// but for the one bone (and its child) the file poses away from its bind.
TEST(ModelLoaderTest, ARealRigSkinsAtItsBindPoseToWhereItIsDrawnUnskinned) {
    ZORV_REQUIRE_TEST_MODELS();
    AssetLog log;
    ScratchDir dir;
    const ModelData rig = LoadModel(Copy(dir, kFbx));
    ASSERT_TRUE(rig.loaded) << log.Dump();
    // Holds the world transforms by bone index. Since parents come before their children, the
    // parent's entry is filled by the time a child reads it.
    std::vector<glm::mat4> world(rig.skeleton.boneCount);
    uint32_t identities = 0;
    std::string posed;
    for (uint32_t b = 0; b < rig.skeleton.boneCount; ++b) {
        const int32_t parent = rig.skeleton.bones[b].parent;
        world[b] = (parent >= 0 ? world[parent] : glm::mat4(1.0f)) * LocalBind(rig.skeleton.bones[b]);
        const glm::mat4 skin = world[b] * rig.skeleton.inverseBindMatrices[b];
        // The largest distance between a column of the skin matrix and the same column of the
        // identity, so a leftover rotation, scale or offset shows in one number.
        float off = 0.0f;
        for (int c = 0; c < 4; ++c) off = std::max(off, glm::length(skin[c] - glm::mat4(1.0f)[c]));
        if (off < 1e-3f) ++identities;
        else posed += std::string(rig.skeleton.bones[b].Name()) + " ";
    }
    // Two bones may differ and no more. The names are gathered in bone order with a space after
    // each, so the next check pins down which two they are, and their order.
    EXPECT_EQ(identities + 2, rig.skeleton.boneCount) << posed;
    EXPECT_EQ(posed, "Bone.005 Bone.006 ");
    // The armature's scale is in the bones' offsets, not their own scale, which
    // skeleton documents and the pose solvers do not keep.
    for (uint32_t b = 0; b < rig.skeleton.boneCount; ++b)
        EXPECT_LT(glm::distance(rig.skeleton.bones[b].scale, glm::vec3(1.0f)), 1e-5f) << rig.skeleton.bones[b].Name();
}

}  // namespace
}  // namespace zorv::rhi
