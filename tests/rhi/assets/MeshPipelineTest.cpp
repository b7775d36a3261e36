// From model to drawn entity: images, the texture atlas, simplification, LOD
// groups and the mesh-asset import with its caches and slot reuse.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include <stb_image_write.h>

#include "AssetTestSupport.h"
#include "rhi/assets/ImageLoader.h"
#include "rhi/assets/MeshAssetImport.h"
#include "rhi/assets/MeshAtlas.h"
#include "rhi/assets/MeshSettings.h"
#include "rhi/assets/MeshSimplifier.h"
#include "rhi/assets/ModelLoader.h"
#include "rhi/assets/RuntimeLODGroup.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::rhi {
namespace {

using test::AssetLog;
using test::RecordingHost;
using test::ScratchDir;

// A picture whose texels encode their position, so copies can be checked exactly.
std::string WritePng(const std::string& path, int w, int h, int channels = 4, uint8_t seed = 0) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The cast comes first so that the product is computed in size_t. A channel holds x * 7 + y *
    // 13 + c * 50 + seed, cut to 8 bits: texel (1, 0) of a picture with seed 0 starts with 7.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * channels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                px[(static_cast<size_t>(y) * w + x) * channels + c] = static_cast<uint8_t>((x * 7 + y * 13 + c * 50 + seed) & 0xFF);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a string.
    EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, channels, px.data(), w * channels));
    return path;
}

ModelMesh QuadMesh(uint32_t material, float uvMax = 1.0f, bool skinned = false) {
    ModelMesh mm;
    mm.mesh = MeshData::CreatePlane(1, 1, 1, 1);
    for (Vertex& v : mm.mesh.vertices) v.texCoord *= uvMax;
    mm.materialIndex = material;
    mm.skinned = skinned;
    return mm;
}

ModelMaterial Textured(const std::string& path, glm::vec4 colour = glm::vec4(1)) {
    ModelMaterial m;
    m.albedoTexture = path;
    m.baseColor = colour;
    return m;
}

TEST(ImageLoaderTest, AnyPictureComesBackAsRgba8) {
    AssetLog log;
    ScratchDir dir;
    const std::string grey = WritePng(dir / "grey.png", 3, 2, 1);
    int w = 0, h = 0, ch = 0;
    // The returned pixels belong to the caller and go back through FreeImage; w, h and ch are
    // written only on success.
    uint8_t* px = LoadImageRGBA8(grey, w, h, ch);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // ch tells the channels of the returned buffer, while the log line keeps the single channel
    // the file had.
    EXPECT_EQ(ch, 4);
    // Grey is copied into red, green and blue, and the missing alpha becomes opaque.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(px[i * 4], px[i * 4 + 1]);
        EXPECT_EQ(px[i * 4], px[i * 4 + 2]);
        EXPECT_EQ(px[i * 4 + 3], 255);
    }
    EXPECT_EQ(px[4], 7);  // top row first: texel (1, 0)
    FreeImage(px);
    EXPECT_TRUE(log.Contains("Loaded image: " + grey + " (3x2, 1 ch)"));
    FreeImage(nullptr);

    struct Bad {
        std::string path;
        const char* reason;
    };
    test::WriteFile(dir / "junk.png", "this is no picture");
    // The second reason is empty, so for a file that is no picture only the text up to the bracket
    // is compared.
    const Bad bad[] = {{dir / "missing.png", "not found"}, {dir / "junk.png", ""}};
    for (const Bad& b : bad) {
        // Values no picture can have, so a write to the outputs on failure is noticed.
        w = -5, h = -6, ch = -7;
        EXPECT_EQ(LoadImageRGBA8(b.path, w, h, ch), nullptr) << b.path;
        EXPECT_EQ(w, -5);
        EXPECT_EQ(h, -6);
        EXPECT_EQ(ch, -7);
        EXPECT_TRUE(log.Contains("Failed to load image: " + b.path + " (" + b.reason)) << log.Dump();
    }
}

TEST(ImageLoaderTest, EmbeddedReferencesParseOnlyTheirOwnShape) {
    std::string model;
    uint32_t index = 0;
    // The reference is the model path, then #*, then a decimal index. The rejected strings below
    // each break this form: no marker, no digits, a letter after the digits, no model path, or no
    // star.
    EXPECT_TRUE(ParseEmbeddedTextureReference("a/b.glb#*12", model, index));
    EXPECT_EQ(model, "a/b.glb");
    EXPECT_EQ(index, 12u);
    for (const char* s : {"a/b.glb", "a/b.glb#*", "a/b.glb#*1x", "#*1", "a#1", "tex.png"})
        EXPECT_FALSE(ParseEmbeddedTextureReference(s, model, index)) << s;
    EXPECT_EQ(MakeEmbeddedTextureReference("m.glb", 3), "m.glb#*3");
}

TEST(MeshAtlasTest, TwoTexturesAreCopiedIntoTheirCells) {
    AssetLog log;
    ScratchDir dir;
    ModelData model;
    model.sourcePath = "two.glb";
    // The seeds 0 and 99 make the pictures differ in every texel, so copying the wrong one into a
    // cell would be seen.
    model.materials = {Textured(WritePng(dir / "a.png", 512, 512, 4, 0)),
                       Textured(WritePng(dir / "b.png", 512, 512, 4, 99), {0.5f, 1, 1, 1})};
    model.meshes = {QuadMesh(0), QuadMesh(1)};
    MeshData out;
    MeshAtlasImage atlas;
    ASSERT_TRUE(MeshAsset::BuildTextureAtlas(model, false, out, atlas));
    // A cell is the picture plus a border of 8 pixels on each side: 512 + 16 = 528. Two cells side
    // by side give 1056x528.
    EXPECT_EQ(atlas.width, 1056u);
    EXPECT_EQ(atlas.height, 528u);
    ASSERT_EQ(atlas.pixels.size(), 1056u * 528 * 4);
    int w, h, ch;
    uint8_t* b = LoadImageRGBA8(dir / "b.png", w, h, ch);
    ASSERT_NE(b, nullptr);
    // Cell 1 starts at x 528; its inner square starts 8 pixels in.
    for (int y = 0; y < 512; y += 37)
        for (int x = 0; x < 512; x += 41)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(atlas.pixels[((static_cast<size_t>(y) + 8) * 1056 + 528 + 8 + x) * 4 + c], b[(y * 512 + x) * 4 + c]);
    // The border repeats the edge texel.
    EXPECT_EQ(atlas.pixels[(0 * 1056 + 528) * 4], b[0]);
    FreeImage(b);
    ASSERT_EQ(out.vertices.size(), 8u);
    // Vertex 4 is the second quad's corner at u 0 and vertex 7 its corner at u 1. Their new
    // coordinates span the picture inside the cell, 536 to 1048 of 1056, and leave the border
    // outside.
    EXPECT_NEAR(out.vertices[4].texCoord.x, (528.0f + 8.0f) / 1056.0f, 1e-6f);
    EXPECT_NEAR(out.vertices[7].texCoord.x, (528.0f + 8.0f + 512.0f) / 1056.0f, 1e-6f);
    // After merging, the base colour of each part lives in its vertices.
    EXPECT_EQ(out.vertices[4].color, glm::vec4(0.5f, 1, 1, 1));
    // The second mesh's indices are raised by the four vertices of the first.
    EXPECT_EQ(out.indices[6], 4u);
    EXPECT_TRUE(log.Contains("MeshAsset: 'two.glb' has 2 textures: one 1056x528 atlas"));
}

TEST(MeshAtlasTest, LayoutGrowsWithTheCellCountAndUntexturedPartsUseTheWhiteCell) {
    ScratchDir dir;
    ModelData model;
    // Five small pictures and one untextured material make six cells, the last of them white.
    for (int i = 0; i < 5; ++i) model.materials.push_back(Textured(WritePng(dir / ("t" + std::to_string(i) + ".png"), 4, 4)));
    ModelMaterial plain;
    plain.baseColor = {0.25f, 0.5f, 0.75f, 1};
    model.materials.push_back(plain);
    for (uint32_t i = 0; i < 6; ++i) model.meshes.push_back(QuadMesh(i));
    MeshData out;
    MeshAtlasImage atlas;
    ASSERT_TRUE(MeshAsset::BuildTextureAtlas(model, false, out, atlas));
    // 6 cells: 3 columns, 2 rows, cells of 4 + 16 pixels.
    EXPECT_EQ(atlas.width, 60u);
    EXPECT_EQ(atlas.height, 40u);
    // The untextured quad samples the middle of the white cell (cell 5: column 2, row 1).
    for (size_t v = 20; v < 24; ++v) {
        // Column 2 starts at 40, the border adds 8 and half of the 4 pixel square adds 2: 50 / 60.
        // All four corners get this one point, so the quad's own coordinates no longer matter.
        EXPECT_NEAR(out.vertices[v].texCoord.x, (2 * 20 + 8 + 2.0f) / 60.0f, 1e-6f);
        EXPECT_NEAR(out.vertices[v].texCoord.y, (20 + 8 + 2.0f) / 40.0f, 1e-6f);
        EXPECT_EQ(out.vertices[v].color, plain.baseColor);
    }
    // Row 20 + 10, column 40 + 10, four bytes per texel: (30 * 60 + 50) * 4 = 7400.
    const size_t centre = ((20 + 10) * 60 + 40 + 10) * 4;
    EXPECT_EQ(atlas.pixels[centre], 255);
}

TEST(MeshAtlasTest, AtlasIsRefusedWhenItIsNotNeededOrNotPossible) {
    AssetLog log;
    ScratchDir dir;
    const std::string a = WritePng(dir / "a.png", 8, 8);
    const std::string b = WritePng(dir / "b.png", 8, 8, 4, 5);
    struct Case {
        const char* name;
        std::vector<ModelMaterial> materials;
        std::vector<ModelMesh> meshes;
        bool skinnedOnly;
        bool built;
    };
    // An atlas needs at least two cells, and untextured parts count as one: a single texture alone
    // is refused, the same texture beside an untextured or out-of-range material is not.
    // Coordinates up to 1.01 pass and 1.02 does not, but only textured parts are held to this. In
    // the last row skinnedOnly leaves a single mesh, hence a single texture.
    const Case cases[] = {
        {"no textures", {ModelMaterial{}}, {QuadMesh(0)}, false, false},
        {"one texture only", {Textured(a)}, {QuadMesh(0), QuadMesh(0)}, false, false},
        {"one texture and an untextured part", {Textured(a), ModelMaterial{}}, {QuadMesh(0), QuadMesh(1)}, false, true},
        {"material index out of range is untextured", {Textured(a)}, {QuadMesh(0), QuadMesh(9)}, false, true},
        {"texture tiles past 1.01", {Textured(a), Textured(b)}, {QuadMesh(0, 1.02f), QuadMesh(1)}, false, false},
        {"1.01 exactly is inside", {Textured(a), Textured(b)}, {QuadMesh(0, 1.01f), QuadMesh(1)}, false, true},
        {"untextured parts may tile", {Textured(a), ModelMaterial{}}, {QuadMesh(0), QuadMesh(1, 5.0f)}, false, true},
        {"a texture that does not load", {Textured(a), Textured(dir / "gone.png")}, {QuadMesh(0), QuadMesh(1)}, false, false},
        {"static meshes left out", {Textured(a), Textured(b)}, {QuadMesh(0, 1, true), QuadMesh(1)}, true, false},
    };
    for (const Case& c : cases) {
        ModelData model;
        model.sourcePath = c.name;
        model.materials = c.materials;
        model.meshes = c.meshes;
        MeshData out;
        // 42 and the width 3 are marks: a refusal must leave both outputs as they were.
        out.indices = {42};
        MeshAtlasImage atlas;
        atlas.width = 3;
        EXPECT_EQ(MeshAsset::BuildTextureAtlas(model, c.skinnedOnly, out, atlas), c.built) << c.name;
        if (!c.built) {
            EXPECT_EQ(out.indices, std::vector<uint32_t>{42}) << c.name;  // untouched
            EXPECT_EQ(atlas.width, 3u) << c.name;
        }
    }
    EXPECT_TRUE(log.Contains("MeshAsset: 'texture tiles past 1.01' tiles a texture: one texture for the model"));
}

// n * n cells of two triangles over a 10 by 10 square centred on the origin, so Grid(10) has 200
// triangles and Grid(4) has 25 vertices.
MeshData Grid(uint32_t n) {
    MeshData m = MeshData::CreatePlane(10, 10, n, n);
    return m;
}

TEST(MeshSimplifierTest, UnusableRequestsGiveAnUnchangedCopy) {
    const MeshData cube = MeshData::CreateCube(1);
    MeshData two;
    // Three vertices but only two indices, so there is no complete triangle to work on.
    two.vertices.resize(3);
    two.indices = {0, 1};
    // NaN fails every ordered comparison, so a check such as ratio >= 1 alone would let it
    // through; it needs its own case beside the ratios that are too large or negative.
    for (float ratio : {1.0f, 1.5f, -0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        const MeshData r = SimplifyMesh(cube, ratio);
        EXPECT_EQ(r.indices, cube.indices) << ratio;
        EXPECT_EQ(r.vertices.size(), cube.vertices.size()) << ratio;
    }
    EXPECT_TRUE(SimplifyMesh(MeshData{}, 0.5f).vertices.empty());
    EXPECT_EQ(SimplifyMesh(two, 0.5f).indices, two.indices);
}

TEST(MeshSimplifierTest, FlatGridCollapsesInsideAndKeepsItsBorder) {
    const MeshData grid = Grid(10);  // 200 triangles
    const MeshData r = SimplifyMesh(grid, 0.1f);
    ASSERT_EQ(r.indices.size() % 3, 0u);
    // A tenth of 200 triangles would be 20. The test allows 40, because the border must stay in
    // place and limits how far the grid can collapse.
    EXPECT_LE(r.indices.size() / 3, 40u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : r.vertices) {
        EXPECT_EQ(v.position.y, 0.0f);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    EXPECT_EQ(lo, glm::vec3(-5, 0, -5));
    EXPECT_EQ(hi, glm::vec3(5, 0, 5));
    // Area is kept: the triangles still cover the whole square, none flipped.
    double area = 0;
    for (size_t i = 0; i < r.indices.size(); i += 3) {
        const glm::vec3 a = r.vertices[r.indices[i]].position, b = r.vertices[r.indices[i + 1]].position,
                        c = r.vertices[r.indices[i + 2]].position;
        const glm::vec3 n = glm::cross(b - a, c - a);
        EXPECT_LT(n.y, 0.0f);  // still clockwise seen from +y
        // Half the length of the cross product is the triangle's area. With all triangles facing
        // the same way, a sum of 100 for the 10 by 10 square speaks against holes and folds.
        area += 0.5 * glm::length(n);
    }
    EXPECT_NEAR(area, 100.0, 1e-3);
    // Same input, same output.
    const MeshData again = SimplifyMesh(grid, 0.1f);
    EXPECT_EQ(again.indices, r.indices);
    ASSERT_EQ(again.vertices.size(), r.vertices.size());
    EXPECT_EQ(std::memcmp(again.vertices.data(), r.vertices.data(), r.vertices.size() * sizeof(Vertex)), 0);
}

TEST(MeshSimplifierTest, ClosedShapesAndSeamsAndBadTriangles) {
    const MeshData cube = MeshData::CreateCube(1);  // 8 welded positions, no border
    const MeshData r = SimplifyMesh(cube, 0.5f);
    EXPECT_LT(r.indices.size(), cube.indices.size());
    EXPECT_GE(r.indices.size(), 6u * 3);
    for (uint32_t i : r.indices) ASSERT_LT(i, r.vertices.size());

    // A sphere comes down to about the asked ratio, and output vertices are source vertices moved
    // onto welded positions with their own attributes.
    const MeshData sphere = MeshData::CreateSphere(32, 16, 1.0f);
    const MeshData s = SimplifyMesh(sphere, 0.25f);
    EXPECT_NEAR(static_cast<double>(s.indices.size()) / sphere.indices.size(), 0.25, 0.05);
    // Collapsing puts vertices onto positions of the source, which all lie on the unit sphere;
    // averaged positions would lie inside it.
    for (const Vertex& v : s.vertices) EXPECT_NEAR(glm::length(v.position), 1.0f, 1e-5f);

    // A seam: two halves meet at x = 0 with different texture coordinates; the seam stays split.
    MeshData seam = MeshData::CreatePlane(5, 10, 2, 4);
    MeshData right = seam;
    // The plane runs from -2.5 to 2.5 in x, so the two shifted halves meet exactly at 0.
    for (Vertex& v : seam.vertices) v.position.x -= 2.5f;
    for (Vertex& v : right.vertices) {
        v.position.x += 2.5f;
        // The right half's u values start at 10, which later tells apart the vertices of both
        // sides at x 0.
        v.texCoord.x += 10.0f;
    }
    // Has to be taken before the right half is appended, since it is the offset for that half's
    // indices.
    const uint32_t base = static_cast<uint32_t>(seam.vertices.size());
    seam.vertices.insert(seam.vertices.end(), right.vertices.begin(), right.vertices.end());
    for (uint32_t i : right.indices) seam.indices.push_back(i + base);
    const MeshData sr = SimplifyMesh(seam, 0.5f);
    // One flag per side: a vertex at x 0 sets shifted if it comes from the right half and plain if
    // it comes from the left. Both must be found, or the seam was welded.
    bool shifted = false, plain = false;
    for (const Vertex& v : sr.vertices)
        if (v.position.x == 0.0f) (v.texCoord.x >= 10.0f ? shifted : plain) = true;
    EXPECT_TRUE(shifted);
    EXPECT_TRUE(plain);

    // Triangles with an index past the vertices or two corners on one position are dropped.
    MeshData bad = Grid(4);
    // The three extra triangles are 0 1 99, which points past the grid's 25 vertices, and 0 0 1
    // and 2 2 3, each with a repeated corner.
    bad.indices.insert(bad.indices.end(), {0, 1, 99, 0, 0, 1, 2, 2, 3});
    const MeshData br = SimplifyMesh(bad, 0.5f);
    ASSERT_FALSE(br.indices.empty());
    for (size_t i = 0; i < br.indices.size(); i += 3) {
        const glm::vec3 a = br.vertices[br.indices[i]].position, b = br.vertices[br.indices[i + 1]].position,
                        c = br.vertices[br.indices[i + 2]].position;
        EXPECT_TRUE(a != b && b != c && a != c);
    }

    // Asking for one triangle of a hundred stops when no collapse is left.
    const MeshData tiny = SimplifyMesh(Grid(7), 0.01f);
    // One hundredth of 98 triangles is less than one, yet at least one triangle must remain.
    EXPECT_GE(tiny.indices.size(), 3u);
    EXPECT_EQ(tiny.indices.size() % 3, 0u);
}

TEST(RuntimeLodTest, LevelsAreSimplifiedUploadedAndDroppedOnFailure) {
    AssetLog log;
    RecordingHost host;
    const MeshData src = MeshData::CreateSphere(16, 8, 1);
    // ratios has one entry per extra level and sizes has one more, because sizes[0] belongs to the
    // base mesh.
    const float ratios[5] = {0.5f, 0.25f, 0.125f, 0.1f, 0.05f};
    const float sizes[6] = {0.9f, 0.5f, 0.2f, 0.0f, 0.0f, 0.0f};

    // With no extra levels the group holds just the mesh passed in, and nothing is uploaded.
    RuntimeLODGroup none = BuildRuntimeLODGroup(host, 7, src, ratios, 0, sizes, 2.0f, {});
    EXPECT_EQ(none.levelCount, 1u);
    EXPECT_EQ(none.levels[0].meshID, 7u);
    EXPECT_FLOAT_EQ(none.levels[0].screenSize, 0.9f);
    EXPECT_TRUE(host.allocations.empty());

    int prepared = 0;
    // The hook runs on each simplified level before its upload, so changes such as double-siding
    // reach the host.
    RuntimeLODGroup g = BuildRuntimeLODGroup(host, 7, src, ratios, 5, sizes, 2.0f, [&](MeshData& m) {
        ++prepared;
        m.MakeDoubleSided();
    });
    // Five ratios were passed but three levels are built, four with the base mesh.
    EXPECT_EQ(prepared, 3);
    ASSERT_EQ(g.levelCount, 4u);
    ASSERT_EQ(host.allocations.size(), 3u);
    EXPECT_FALSE(host.allocations[0].dynamic);
    EXPECT_EQ(g.levels[1].meshID, host.allocations[0].id);
    EXPECT_FLOAT_EQ(g.levels[2].screenSize, 0.2f);
    EXPECT_FLOAT_EQ(g.boundingRadius, 2.0f);
    // Each level is simplified from the source, then double-sided by the hook.
    EXPECT_EQ(host.meshes[g.levels[1].meshID].indices.size(), 2 * SimplifyMesh(src, 0.5f).indices.size());
    EXPECT_TRUE(log.Contains("BuildRuntimeLODGroup: LOD1 = runtime mesh "));

    // Refuses the second upload, the level with ratio 0.25, and passes the other calls on to the
    // recording host.
    struct FailSecond : RecordingHost {
        int calls = 0;
        uint32_t AllocateRuntimeMesh(const MeshData& m, bool d) override {
            return ++calls == 2 ? kInvalidId : RecordingHost::AllocateRuntimeMesh(m, d);
        }
    } second;
    RuntimeLODGroup dropped = BuildRuntimeLODGroup(second, 7, src, ratios, 3, sizes, 1.0f, {});
    // The failed level leaves no gap: the level of ratio 0.125 moves from place 3 to place 2, and
    // place 3 stays zeroed.
    ASSERT_EQ(dropped.levelCount, 3u);
    EXPECT_FLOAT_EQ(dropped.levels[1].screenSize, 0.5f);
    EXPECT_FLOAT_EQ(dropped.levels[2].screenSize, 0.0f);  // the third ratio keeps its own threshold
    EXPECT_EQ(dropped.levels[3].meshID, 0u);
    EXPECT_TRUE(log.Contains("BuildRuntimeLODGroup: LOD2 (ratio 0.25,"));

    RuntimeLODGroup nullSizes = BuildRuntimeLODGroup(host, 7, src, ratios, 1, nullptr, 1.0f, {});
    EXPECT_FLOAT_EQ(nullSizes.levels[0].screenSize, 0.0f);
    EXPECT_FLOAT_EQ(nullSizes.levels[1].screenSize, 0.0f);
    const float full = 1.0f;
    // A ratio of 1 makes SimplifyMesh return the source unchanged, but the level still gets a mesh
    // of its own.
    RuntimeLODGroup copy = BuildRuntimeLODGroup(host, 7, src, &full, 1, nullptr, 1.0f, {});
    EXPECT_EQ(host.meshes[copy.levels[1].meshID].indices, src.indices);
}

TEST(RuntimeLodTest, SelectMeshPicksTheLevelOfTheProjectedSize) {
    RuntimeLODGroup g;
    g.levelCount = 4;
    g.boundingRadius = 1.0f;
    g.levels[0] = {10, 0.3f};
    g.levels[1] = {11, 0.15f};
    g.levels[2] = {12, 0.07f};
    g.levels[3] = {13, 0.0f};
    const float fov = 2.0f * std::atan(0.5f);  // tan(fov / 2) = 0.5: size = 1 / distance
    struct Case {
        float distance;
        uint32_t mesh;
    };
    // The sizes are 1, 0.33, 0.2, 0.1 and 0.01. The first level whose threshold is not above the
    // size is taken: 0.2 misses 0.3 but reaches 0.15, so distance 5 gives mesh 11.
    for (const Case& c : {Case{1.0f, 10}, Case{3.0f, 10}, Case{5.0f, 11}, Case{10.0f, 12}, Case{100.0f, 13}})
        EXPECT_EQ(g.SelectMesh(c.distance, 720.0f, fov), c.mesh) << c.distance;
    g.levelCount = 1;
    EXPECT_EQ(g.SelectMesh(100.0f, 720.0f, fov), 10u);
    g.levelCount = 2;
    g.levels[1].screenSize = 0.5f;  // no level qualifies: the last valid one
    EXPECT_EQ(g.SelectMesh(100.0f, 720.0f, fov), 11u);
}

// Switching to a second live host makes the import forget the renderer of an earlier test.
void FreshImportCaches(RecordingHost& host) {
    // This host exists at the same time as the caller's and so cannot share its address. The
    // caller's first import is then a change of host again, which starts with empty caches.
    RecordingHost other;
    ImportModelMesh(other, "");
    (void)host;
}

EntityID SpawnMeshAsset(core::World& world, const std::string& path) {
    const EntityID e = world.CreateEntity();
    world.AddComponent(e, Transform{});
    MeshAssetComponent c{};
    core::CopyText(c.path, path);
    world.AddComponent(e, c);
    return e;
}

TEST(MeshAssetImportTest, EntitiesGetTheirMeshTextureAndSettings) {
    ZORV_REQUIRE_TEST_MODELS();
    AssetLog log;
    ScratchDir dir;
    RecordingHost host;
    FreshImportCaches(host);
    const std::string path = test::CopyTestModel(dir, "glTF2/BoxTextured-glTF", "BoxTextured.gltf");
    MeshSettings settings;
    settings.importScale = 2.0f;
    settings.material = "Materials/box.zorvmat";
    settings.lods = DefaultMeshLods();
    ASSERT_TRUE(SaveMeshSettings(path, settings));

    core::World world;
    const EntityID a = SpawnMeshAsset(world, path);
    const EntityID b = SpawnMeshAsset(world, path);
    const EntityID empty = SpawnMeshAsset(world, "");
    const EntityID owned = SpawnMeshAsset(world, path);
    // This entity brings a material of its own, which the one in the settings must not replace.
    MaterialComponent own{};
    core::CopyText(own.path, "Materials/own.zorvmat");
    world.AddComponent(owned, own);

    MeshAsset::Update(world, host);
    ASSERT_TRUE(world.HasComponent<MeshComponent>(a)) << log.Dump();
    const uint32_t mesh = world.GetComponent<MeshComponent>(a).meshID;
    // The first runtime slot follows the built-in meshes; the log line below shows it as mesh 9.
    EXPECT_EQ(mesh, kBuiltinMeshCount);
    EXPECT_EQ(world.GetComponent<MeshComponent>(b).meshID, mesh);
    EXPECT_TRUE(world.GetComponent<MeshAssetComponent>(a).resolved);
    EXPECT_TRUE(world.GetComponent<MeshAssetComponent>(empty).resolved);
    EXPECT_FALSE(world.HasComponent<MeshComponent>(empty));
    // Merged, scaled, double-sided: 24 vertices become 48 and the logged count stays 24.
    EXPECT_EQ(host.allocations[0].vertices, 48u);
    // The log gives the vertex count before double-siding; 2.00 is the unit box times the import
    // scale of 2.
    EXPECT_TRUE(log.Contains("MeshAsset: imported '" + path + "' -> mesh 9 (24 verts, 1 submeshes, textured, 2.00 x 2.00 x 2.00, scaled)"))
        << log.Dump();
    // One texture load for the three entities, as sRGB.
    ASSERT_EQ(host.loadedTextures.size(), 1u);
    EXPECT_EQ(host.loadedTextures[0], GetModelFolder(path) + "/CesiumLogoFlat.png|srgb");
    EXPECT_EQ(world.GetComponent<MaterialParamsComponent>(a).baseColorTexture, 1u);
    // The settings' material is added where none is set; an own material is kept and gets no texture.
    ASSERT_TRUE(world.HasComponent<MaterialComponent>(a));
    EXPECT_EQ(core::TextOf(world.GetComponent<MaterialComponent>(a).path), "Materials/box.zorvmat");
    // fromModel tells this material from one the entity brought itself: invalidation removes the
    // former and keeps the latter. applied is still false, so the material step has yet to pick it
    // up.
    EXPECT_TRUE(world.GetComponent<MaterialComponent>(a).fromModel);
    EXPECT_FALSE(world.GetComponent<MaterialComponent>(a).applied);
    EXPECT_EQ(core::TextOf(world.GetComponent<MaterialComponent>(owned).path), "Materials/own.zorvmat");
    EXPECT_FALSE(world.HasComponent<MaterialParamsComponent>(owned));
    // Three LOD levels below the base mesh.
    ASSERT_TRUE(world.HasComponent<RuntimeLODGroup>(a));
    const RuntimeLODGroup lod = world.GetComponent<RuntimeLODGroup>(a);
    EXPECT_EQ(lod.levelCount, 4u);
    EXPECT_EQ(lod.levels[0].meshID, mesh);
    EXPECT_FLOAT_EQ(lod.levels[1].screenSize, 0.15f);
    EXPECT_FLOAT_EQ(lod.levels[3].screenSize, 0.0f);
    // The scaled box measures 2 on each side, so its diagonal is the square root of 12 and the
    // radius half of that, about 1.73.
    EXPECT_NEAR(lod.boundingRadius, std::sqrt(12.0f) / 2.0f, 1e-4f);
    const size_t allocated = host.allocations.size();
    EXPECT_EQ(allocated, 4u);

    // A second import of the same path is served from the cache.
    const ImportedModelMesh again = ImportModelMesh(host, path);
    EXPECT_TRUE(again.loaded);
    EXPECT_EQ(again.boundsMax, glm::vec3(1.0f));
    EXPECT_EQ(host.allocations.size(), allocated);

    // Invalidation re-imports into the same slots: the base mesh and its LOD levels.
    settings.lods.resize(2);
    ASSERT_TRUE(SaveMeshSettings(path, settings));
    // Drops the imported record and resets the entities that use this path; the host slots are
    // remembered for the next import.
    MeshAsset::Invalidate(world, path);
    EXPECT_FALSE(world.GetComponent<MeshAssetComponent>(a).resolved);
    EXPECT_FALSE(world.HasComponent<MaterialComponent>(a));       // settings-assigned: removed
    EXPECT_TRUE(world.HasComponent<MaterialComponent>(owned));    // own: kept
    MeshAsset::Update(world, host);
    EXPECT_EQ(host.allocations.size(), allocated) << "a re-import took new slots";
    // Three updates and no new allocation: the base mesh and the two levels left in the settings
    // are written into the slots they had.
    ASSERT_EQ(host.updates.size(), 3u);
    EXPECT_EQ(host.updates[0].id, mesh);
    EXPECT_EQ(world.GetComponent<MeshComponent>(a).meshID, mesh);
    EXPECT_EQ(world.GetComponent<RuntimeLODGroup>(a).levelCount, 3u);
    EXPECT_EQ(world.GetComponent<RuntimeLODGroup>(a).levels[1].meshID, lod.levels[1].meshID);
    EXPECT_TRUE(world.HasComponent<MaterialComponent>(a));
    EXPECT_EQ(host.loadedTextures.size(), 1u);  // the texture cache survives invalidation

    // Without LOD settings the component is removed.
    settings.lods.clear();
    ASSERT_TRUE(SaveMeshSettings(path, settings));
    MeshAsset::Invalidate(world, path);
    MeshAsset::Update(world, host);
    EXPECT_FALSE(world.HasComponent<RuntimeLODGroup>(a));
}

TEST(MeshAssetImportTest, FailuresAreCachedAndAnimatedEntitiesAreLeftAlone) {
    ZORV_REQUIRE_TEST_MODELS();
    AssetLog log;
    ScratchDir dir;
    RecordingHost host;
    FreshImportCaches(host);
    core::World world;
    const std::string missing = dir / "nothing.glb";
    const EntityID lost = SpawnMeshAsset(world, missing);
    MeshAsset::Update(world, host);
    EXPECT_FALSE(world.HasComponent<MeshComponent>(lost));
    EXPECT_EQ(log.Count("MeshAsset: model '" + missing + "' not found"), 1u);
    // Asking directly meets the same cached failure, so the log count stays at 1.
    EXPECT_FALSE(ImportModelMesh(host, missing).loaded);
    EXPECT_EQ(log.Count("MeshAsset: model '" + missing + "' not found"), 1u);  // cached

    const std::string path = test::CopyTestModel(dir, "FBX", "animation_with_skeleton.fbx");
    const EntityID animated = SpawnMeshAsset(world, path);
    // With its blueprint still unresolved, the entity is left to the animation side, so the import
    // gives it no mesh.
    AnimBlueprintComponent bp{};
    core::CopyText(bp.path, "Anim/hero.zorvanimbp");
    world.AddComponent(animated, bp);
    const EntityID fellBack = SpawnMeshAsset(world, path);
    bp.resolved = true;  // its blueprint failed: the static model is drawn
    world.AddComponent(fellBack, bp);
    MeshAsset::Update(world, host);
    EXPECT_FALSE(world.HasComponent<MeshComponent>(animated));
    EXPECT_TRUE(world.HasComponent<MeshComponent>(fellBack));

    // No slot left: the record is cached unloaded with its bounds.
    RecordingHost full;
    // This host starts with its slots used up. Being a different host, it also makes the import
    // load the model again instead of answering from the cache.
    full.nextId = kMeshSlotCount;
    const ImportedModelMesh r = ImportModelMesh(full, path);
    EXPECT_FALSE(r.loaded);
    EXPECT_EQ(r.meshID, kInvalidId);
    EXPECT_NE(r.boundsMax, r.boundsMin);
    EXPECT_TRUE(log.Contains("MeshAsset: no runtime mesh slot left for '" + path + "'"));
}

TEST(MeshAssetImportTest, TexturesComeFromAtlasesEmbeddedImagesOrCookedSiblings) {
    ZORV_REQUIRE_TEST_MODELS();
    AssetLog log;
    ScratchDir dir;
    RecordingHost host;
    FreshImportCaches(host);

    // The spider's textures tile, so no atlas holds them: it draws in sections, a mesh
    // and a loaded texture each, beside the merged mesh the placement names.
    const std::string spider = test::CopyTestModel(dir, "OBJ", "spider.obj");
    const ImportedModelMesh s = ImportModelMesh(host, spider);
    ASSERT_TRUE(s.loaded) << log.Dump();
    EXPECT_TRUE(log.Contains("MeshAsset: '" + spider + "' tiles a texture: one texture for the model"));
    EXPECT_TRUE(log.Contains("MeshAsset: '" + spider + "' draws in 4 sections, one texture each")) << log.Dump();
    EXPECT_TRUE(host.createdTextures.empty());
    ASSERT_EQ(host.loadedTextures.size(), 4u);
    EXPECT_NE(s.textureID, 0u);
    ASSERT_EQ(s.sections.count, 4u);
    EXPECT_EQ(s.sections.wholeMeshID, s.meshID);
    // The set starts with the merged mesh's id, so four sections with slots of their own make five
    // entries; a section sharing a slot would make fewer.
    std::set<uint32_t> sectionTextures, sectionMeshes{s.meshID};
    for (uint32_t k = 0; k < s.sections.count; ++k) {
        EXPECT_NE(s.sections.sections[k].textureID, 0u) << k;
        sectionTextures.insert(s.sections.sections[k].textureID);
        sectionMeshes.insert(s.sections.sections[k].meshIDs[0]);
    }
    EXPECT_EQ(sectionTextures.size(), 4u);
    EXPECT_EQ(sectionMeshes.size(), 5u) << "each section has a slot of its own";
    // A re-import after invalidation goes back into the sections' slots and reuses the textures.
    {
        const size_t allocated = host.allocations.size();
        // An empty world will do: this part is about the import's own record, not about entities.
        core::World none;
        MeshAsset::Invalidate(none, spider);
        const ImportedModelMesh again = ImportModelMesh(host, spider);
        EXPECT_EQ(host.allocations.size(), allocated) << "a re-import took new slots";
        ASSERT_EQ(again.sections.count, 4u);
        for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(again.sections.sections[k].meshIDs[0], s.sections.sections[k].meshIDs[0]);
        EXPECT_EQ(host.loadedTextures.size(), 4u);
    }

    // Two quads with two pictures make an atlas texture, reused after invalidation.
    WritePng(dir / "quads/a.png", 16, 16);
    WritePng(dir / "quads/b.png", 16, 16, 4, 40);
    // Both materials have a picture and the coordinates stay within 0 to 1, so these quads qualify
    // for an atlas.
    test::WriteFile(dir / "quads/quads.mtl", "newmtl A\nKd 1 1 1\nmap_Kd a.png\nnewmtl B\nKd 1 0 0\nmap_Kd b.png\n");
    test::WriteFile(dir / "quads/quads.obj",
                    "mtllib quads.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 3 0 0\nv 3 1 0\nv 2 1 0\n"
                    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl A\nf 1/1 2/2 3/3 4/4\nusemtl B\nf 5/1 6/2 7/3 8/4\n");
    const std::string quads = dir / "quads/quads.obj";
    const ImportedModelMesh q = ImportModelMesh(host, quads);
    ASSERT_TRUE(q.loaded) << log.Dump();
    ASSERT_EQ(host.createdTextures.size(), 1u) << log.Dump();
    // Cells of 16 + 2 * 8 = 32 pixels, two side by side.
    EXPECT_EQ(host.createdTextures[0], std::make_pair(64u, 32u));
    EXPECT_TRUE(log.Contains("MeshAsset: imported '" + quads + "' -> mesh ")) << log.Dump();
    EXPECT_TRUE(log.Contains(", atlas, "));
    core::World world;
    MeshAsset::Invalidate(world, quads);
    EXPECT_EQ(ImportModelMesh(host, quads).textureID, q.textureID);
    EXPECT_EQ(host.createdTextures.size(), 1u);

    const std::string glb = test::CopyTestModel(dir, "glTF2/BoxTextured-glTF-Binary", "BoxTextured.glb");
    EXPECT_NE(ImportModelMesh(host, glb).textureID, 0u);
    // A picture inside the model is loaded by its embedded reference, here image 0 of the file.
    EXPECT_EQ(host.loadedTextures.back(), glb + "#*0|srgb");

    // A texture that exists only as its cooked sibling still counts; the path without the suffix is loaded.
    const std::string gltf = test::CopyTestModel(dir, "glTF2/BoxTextured-glTF", "BoxTextured.gltf");
    const std::string png = GetModelFolder(gltf) + "/CesiumLogoFlat.png";
    // After the rename only the .dds file exists, yet the check and the import both accept the
    // name without that suffix.
    std::filesystem::rename(png, png + ".dds");
    EXPECT_TRUE(MeshAsset::TextureFileExists(png));
    EXPECT_NE(ImportModelMesh(host, gltf).textureID, 0u);
    EXPECT_EQ(host.loadedTextures.back(), png + "|srgb");
    EXPECT_FALSE(MeshAsset::TextureFileExists(png + ".nothing"));
}

// A tiling texture beside an untextured mesh: no atlas, so two sections, the textured
// meshes under their texture and the untextured ones in their base colour, both scaled
// like the merged mesh, which stays as it was; a model of one texture has no sections.
TEST(MeshAssetImportTest, MeshesThatNoAtlasHoldsAreGroupedByTheirTexture) {
    AssetLog log;
    ScratchDir dir;
    WritePng(dir / "part/a.png", 8, 8);
    test::WriteFile(dir / "part/part.mtl", "newmtl A\nKd 1 1 1\nmap_Kd a.png\nnewmtl Plain\nKd 1 0 0\n");
    // Texture coordinates run to 4, well past the 1.01 an atlas allows, so the model has to be
    // split into sections.
    const std::string quads =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 3 0 0\nv 3 1 0\nv 2 1 0\nv 4 0 0\nv 5 0 0\nv 5 1 0\n"
        "vt 0 0\nvt 4 0\nvt 4 4\nvt 0 4\n";
    test::WriteFile(dir / "part/part.obj", "mtllib part.mtl\n" + quads +
                                               "usemtl A\nf 1/1 2/2 3/3 4/4\nusemtl Plain\nf 5/1 6/2 7/3 8/4\n"
                                               "usemtl A\nf 9/1 10/2 11/3\n");
    const std::string path = dir / "part/part.obj";
    MeshSettings settings;
    settings.importScale = 2.0f;
    ASSERT_TRUE(SaveMeshSettings(path, settings));

    MeshData merged;
    std::string texture;
    MeshAtlasImage atlas;
    std::vector<MeshSectionData> sections;
    ASSERT_TRUE(MeshAsset::LoadMeshData(path, merged, &texture, nullptr, &atlas, &sections)) << log.Dump();
    EXPECT_TRUE(atlas.pixels.empty());
    EXPECT_EQ(texture, dir / "part/a.png");
    ASSERT_EQ(sections.size(), 2u) << log.Dump();
    EXPECT_EQ(sections[0].texturePath, texture);
    // A quad of 6 indices and a triangle of 3. The sum is not doubled, so double-siding is not
    // part of LoadMeshData.
    EXPECT_EQ(sections[0].mesh.indices.size(), 9u) << "both textured meshes, one section";
    EXPECT_EQ(sections[1].texturePath, "");
    ASSERT_EQ(sections[1].mesh.indices.size(), 6u);
    size_t vertices = 0;
    for (const MeshSectionData& section : sections) vertices += section.mesh.vertices.size();
    EXPECT_EQ(vertices, merged.vertices.size());
    for (const Vertex& v : sections[1].mesh.vertices) {
        // With no texture to draw, the material's Kd of 1 0 0 shows up as vertex colour.
        EXPECT_EQ(v.color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        // Plain's quad starts at x 2 in the file, so a scale of 2 puts its left edge at 4.
        EXPECT_GE(v.position.x, 4.0f - 1e-4f) << "scaled";
    }

    // One texture over every mesh draws as it always did.
    test::WriteFile(dir / "part/one.obj", "mtllib part.mtl\n" + quads + "usemtl A\nf 1/1 2/2 3/3 4/4\nf 5/1 6/2 7/3 8/4\n");
    // The output variables still hold the first model's data here, so an empty list also shows
    // that old sections are cleared.
    ASSERT_TRUE(MeshAsset::LoadMeshData(dir / "part/one.obj", merged, &texture, nullptr, &atlas, &sections));
    EXPECT_TRUE(sections.empty());
}

}  // namespace
}  // namespace zorv::rhi
