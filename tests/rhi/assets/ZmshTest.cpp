// ZMSH writing and reading: byte-exact round trips, the read limits, and the
// refusal of damaged files (truncation, counts, indices the engine follows).

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "AssetTestSupport.h"
#include "rhi/assets/ZmshFormat.h"

namespace zorv::rhi {
namespace {
using test::AssetLog;

// Builds the model that the round trip, truncation, damage and bone name tests start from: a
// skinned cube, an unskinned plane, a chain of three bones and one clip. Tests refer to its parts
// by position, such as meshes[0] for the cube or bones[2] for "head", so a change of order or
// count here changes what they expect.
ModelData MakeSkinnedModel() {
    ModelData m;
    m.sourcePath = "Models/hero.glb";
    m.hasSkeleton = true;
    m.loaded = true;
    ModelMaterial mat;
    mat.name = "skin";
    mat.baseColor = {0.5f, 0.25f, 1.0f, 1.0f};
    mat.albedoTexture = "Models/hero_albedo.png";
    m.materials.push_back(mat);
    m.materials.push_back(ModelMaterial{});  // empty strings are written as zero lengths

    ModelMesh mesh;
    mesh.name = "body";
    mesh.skinned = true;
    mesh.mesh = MeshData::CreateCube(1);
    // The bone indices run 0, 1, 2, 0, ... and so stay below the bone count of 3. Vertex 1 is the
    // first with an index other than 0, which the case without a skeleton relies on.
    for (size_t i = 0; i < mesh.mesh.vertices.size(); ++i) {
        mesh.mesh.vertices[i].boneIndices = {static_cast<uint32_t>(i % 3), 0, 0, 0};
        mesh.mesh.vertices[i].boneWeights = {1, 0, 0, 0};
    }
    m.meshes.push_back(mesh);
    ModelMesh prop;
    prop.name = "prop";
    // The model has two materials, so 7 lies past the list. The round trip expects it back
    // unchanged, which means reading does not check material indices against the list.
    prop.materialIndex = 7;  // carried as stored
    prop.mesh = MeshData::CreatePlane(1, 1, 2, 2);
    m.meshes.push_back(prop);

    m.skeleton.boneCount = 3;
    const char* names[] = {"root", "spine", "head"};
    // The parents come out as -1, 0 and 1: the first bone has none and each later one hangs on the
    // bone before it.
    for (int b = 0; b < 3; ++b) {
        m.skeleton.bones[b].SetName(names[b]);
        m.skeleton.bones[b].parent = b - 1;
        m.skeleton.bones[b].position = {0, static_cast<float>(b), 0};
        m.skeleton.inverseBindMatrices[b] = glm::mat4(1.0f);
    }
    AnimationClip clip;
    clip.name = "Walk";
    clip.duration = 1.25f;
    // Looping, tags and root motion get values other than their defaults, so that the round trip
    // can tell a field that was not stored from one that was.
    clip.looping = false;
    clip.tags = {"traversal"};
    clip.rootMotion.push_back({});
    for (uint32_t b = 0; b < 3; ++b) {
        AnimationChannel ch;
        ch.boneIndex = b;
        for (int k = 0; k < 4; ++k) {
            BoneKeyframe key;
            key.time = 0.25f * k;
            key.position = {0, static_cast<float>(k), 0};
            ch.keys.push_back(key);
        }
        clip.channels.push_back(ch);
    }
    clip.curves.push_back({42, {{1, 2}, {3, 4}}});
    m.clips.push_back(clip);
    return m;
}

// Reads straight from a byte vector. A refusal shows as loaded == false, and its text goes to why
// when the caller passes a string.
ModelData Read(const std::vector<uint8_t>& bytes, std::string* why = nullptr) {
    return DeserializeModel(bytes.data(), bytes.size(), why);
}

TEST(ZmshTest, RoundTripIsByteForByteAndKeepsEveryStoredField) {
    const ModelData model = MakeSkinnedModel();
    const std::vector<uint8_t> bytes = SerializeModel(model);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::memcmp(bytes.data(), "ZMSH\x01\0\0\0", 8), 0);

    const ModelData back = Read(bytes);
    ASSERT_TRUE(back.loaded);
    // Writing the model again and comparing whole files covers the stored fields that have no
    // check of their own. It cannot show a field that the writer leaves out, so the runtime fields
    // are checked separately at the end.
    EXPECT_EQ(SerializeModel(back), bytes);
    EXPECT_TRUE(back.hasSkeleton);
    EXPECT_EQ(back.sourcePath, model.sourcePath);
    ASSERT_EQ(back.meshes.size(), 2u);
    EXPECT_EQ(back.meshes[1].materialIndex, 7u);
    EXPECT_TRUE(back.meshes[0].skinned);
    EXPECT_EQ(std::memcmp(back.meshes[0].mesh.vertices.data(), model.meshes[0].mesh.vertices.data(),
                          model.meshes[0].mesh.vertices.size() * sizeof(Vertex)),
              0);
    EXPECT_EQ(back.skeleton.boneCount, 3u);
    EXPECT_EQ(back.skeleton.bones[2].Name(), "head");
    EXPECT_EQ(back.skeleton.bones[2].parent, 1);
    // Entries beyond the bone count keep their defaults.
    EXPECT_EQ(back.skeleton.bones[3].parent, -1);
    EXPECT_EQ(back.skeleton.inverseBindMatrices[3], glm::mat4(0.0f));
    ASSERT_EQ(back.clips.size(), 1u);
    EXPECT_EQ(back.clips[0].name, "Walk");
    EXPECT_FLOAT_EQ(back.clips[0].duration, 1.25f);
    EXPECT_EQ(back.clips[0].curves[0].points[1].b, 4u);
    // Runtime fields are not stored.
    EXPECT_TRUE(back.clips[0].looping);
    EXPECT_TRUE(back.clips[0].tags.empty());
    EXPECT_TRUE(back.clips[0].rootMotion.empty());
}

TEST(ZmshTest, ModelWithoutSkeletonWritesNoSkeletonRecord) {
    ModelData m;
    m.meshes.push_back({MeshData::CreateCube(1), 0, "cube", false});
    m.skeleton.boneCount = 5;  // ignored: the flag decides
    // The sum below is 2590 bytes, of which the cube's 24 vertices at 100 bytes take 2400 and its
    // 36 indices at 4 bytes take 144. Any skeleton bytes, even a lone bone count, would break the
    // equality.
    const std::vector<uint8_t> bytes = SerializeModel(m);
    // magic, version, empty path, flag, 0 materials, 1 mesh, name, index, skinned, vertices, indices, 0 clips.
    EXPECT_EQ(bytes.size(), 4 + 4 + 4 + 1 + 4 + 4 + (4 + 4) + 4 + 1 + (4 + 24 * 100) + (4 + 36 * 4) + 4);
    const ModelData back = Read(bytes);
    ASSERT_TRUE(back.loaded);
    EXPECT_FALSE(back.hasSkeleton);
    EXPECT_EQ(back.skeleton.boneCount, 0u);
}

TEST(ZmshTest, HeadersAreCheckedBeforeTheBody) {
    AssetLog log;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;  // logged error, or nullptr for none
    };
    // A file without the magic is refused quietly, while a wrong version is logged. With six bytes
    // the version field is incomplete and is reported as 0. The last case passes the header checks
    // and fails in the missing body, with no DeserializeModel line.
    const Case cases[] = {
        {"three bytes", {'Z', 'M', 'S'}, nullptr},
        {"wrong magic", {'Z', 'T', 'E', 'X', 1, 0, 0, 0}, nullptr},
        {"magic and 6 bytes", {'Z', 'M', 'S', 'H', 1, 0}, "DeserializeModel: unsupported ZMSH version 0"},
        {"version 2", {'Z', 'M', 'S', 'H', 2, 0, 0, 0}, "DeserializeModel: unsupported ZMSH version 2"},
        {"version only", {'Z', 'M', 'S', 'H', 1, 0, 0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_FALSE(Read(c.bytes).loaded) << c.name;
        if (c.message) EXPECT_TRUE(log.Contains(c.message)) << c.name << "\n" << log.Dump();
        else EXPECT_FALSE(log.Contains("DeserializeModel")) << c.name;
    }
}

TEST(ZmshTest, EveryTruncationIsRefusedAndTrailingBytesAreIgnored) {
    const std::vector<uint8_t> bytes = SerializeModel(MakeSkinnedModel());
    // Tries every proper prefix, from no bytes up to one byte short of the whole file, so each
    // field gets cut at each of its bytes.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_FALSE(Read(cut).loaded) << "a file cut at " << n << " of " << bytes.size() << " bytes loaded";
    }
    std::vector<uint8_t> longer = bytes;
    longer.insert(longer.end(), {1, 2, 3, 4, 5});
    EXPECT_TRUE(Read(longer).loaded);
}

TEST(ZmshTest, CountLimitsBoundWhatAFileCanAskFor) {
    // Writes a real file with the given number of default meshes. The two counts used, 65536 and
    // 65537, are the last one accepted and the first one refused.
    auto meshCountFile = [](uint32_t count) {
        ModelData m;
        m.meshes.resize(count);
        return SerializeModel(m);
    };
    EXPECT_TRUE(Read(meshCountFile(65536)).loaded);
    EXPECT_FALSE(Read(meshCountFile(65537)).loaded);

    auto boneCountFile = [](uint32_t count) {
        // magic, version, empty path, skeleton flag, 0 materials, 0 meshes, the bones, 0 clips.
        std::vector<uint8_t> bytes = {'Z', 'M', 'S', 'H', 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&count), reinterpret_cast<const uint8_t*>(&count) + 4);
        // The bone records of 108 bytes come first as one block and the 64-byte inverse bind
        // matrices follow. The parent sits at byte 64 of a record, after the name, and four 0xFF
        // bytes read as -1, so no bone has a parent.
        std::vector<uint8_t> body(static_cast<size_t>(count) * (108 + 64), 0);
        for (uint32_t b = 0; b < count; ++b) std::memset(body.data() + b * 108 + 64, 0xFF, 4);  // parent -1
        bytes.insert(bytes.end(), body.begin(), body.end());
        bytes.insert(bytes.end(), 4, 0);
        return bytes;
    };
    EXPECT_TRUE(Read(boneCountFile(256)).loaded);
    EXPECT_FALSE(Read(boneCountFile(257)).loaded);

    // A huge count with few bytes behind it is refused before anything is allocated.
    std::vector<uint8_t> hostile = SerializeModel(ModelData{});
    const uint32_t many = 4096;
    // The offset is 13, just past the magic, the version, the empty path's length and the skeleton
    // flag, which is where the material count lies. Only 8 bytes follow it, the zero mesh and clip
    // counts.
    std::memcpy(hostile.data() + 4 + 4 + 4 + 1, &many, 4);
    std::string why;
    EXPECT_FALSE(Read(hostile, &why).loaded);
    EXPECT_EQ(why, "bad material count");

    ModelData tooMany;
    tooMany.clips.resize(4097);
    EXPECT_FALSE(Read(SerializeModel(tooMany)).loaded);  // written in full, refused on reading
}

TEST(ZmshTest, IndicesTheEngineFollowsAreCheckedOnReading) {
    struct Case {
        const char* name;
        std::function<void(ModelData&)> damage;
        const char* reason;  // start of the refusal text
    };
    // Most values sit right at a limit: the cube has 24 vertices, so index 24 is the first one
    // outside, and with 3 bones so is bone 3. The vertex case damages a slot whose weight is 0, so
    // slots without influence are checked as well.
    const Case cases[] = {
        {"mesh index past the vertices", [](ModelData& m) { m.meshes[0].mesh.indices[5] = 24; }, "mesh 0 index 24"},
        {"partial triangle", [](ModelData& m) { m.meshes[1].mesh.indices.pop_back(); }, "mesh 1 has"},
        {"vertex bone index past the bones", [](ModelData& m) { m.meshes[0].mesh.vertices[3].boneIndices[2] = 3; },
         "mesh 0 vertex 3 bone index 3"},
        {"bone parent past the bones", [](ModelData& m) { m.skeleton.bones[1].parent = 3; }, "bone 1 has parent 3"},
        {"bone parent below -1", [](ModelData& m) { m.skeleton.bones[2].parent = -7; }, "bone 2 has parent -7"},
        {"channel bone past the bones", [](ModelData& m) { m.clips[0].channels[1].boneIndex = 200; },
         "clip 0 channel bone 200"},
        {"bone indices without a skeleton",
         [](ModelData& m) {
             // With the clips gone, no channel refers to a bone any more and the vertex indices
             // are what is left to refuse. Vertex 0 has bone index 0 and passes, so vertex 1 is
             // the one reported.
             m.hasSkeleton = false;
             m.clips.clear();
         },
         "mesh 0 vertex 1 bone index 1"},
    };
    for (const Case& c : cases) {
        ModelData m = MakeSkinnedModel();
        // The damage is done to the model before it is written. The writer stores it as it is, so
        // the refusal comes from the reader.
        c.damage(m);
        std::string why;
        const ModelData back = Read(SerializeModel(m), &why);
        EXPECT_FALSE(back.loaded) << c.name;
        // A result of 0 from rfind with position 0 means that the text starts with the reason.
        EXPECT_EQ(why.rfind(c.reason, 0), 0u) << c.name << ": " << why;
    }
}

TEST(ZmshTest, FixedBoneNamesEndInANulAfterReading) {
    ModelData m = MakeSkinnedModel();
    // All 64 bytes hold 'x'. Reading puts a NUL in the last one, which leaves 63 characters, and
    // the lookup by name has to find the bone under that shortened name.
    std::memset(m.skeleton.bones[0].name, 'x', sizeof(m.skeleton.bones[0].name));  // no terminator on disk
    const ModelData back = Read(SerializeModel(m));
    ASSERT_TRUE(back.loaded);
    EXPECT_EQ(back.skeleton.bones[0].Name(), std::string(63, 'x'));
    EXPECT_EQ(back.skeleton.FindBone(std::string(63, 'x')), 0);

    Bone b;
    // SetName keeps the same limit: of 70 characters 63 remain, with room for the NUL.
    b.SetName(std::string(70, 'n'));
    EXPECT_EQ(b.Name().size(), 63u);
}

}  // namespace
}  // namespace zorv::rhi
