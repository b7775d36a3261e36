// Merge Meshes' gathering and merging: which selected entities take part (and
// the reasons for those left out), the pivot, positions and normals through
// each source's world matrix, mirrored sources' winding, tints; and the
// console's output path kept inside the project.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "editor/project/BuildProgress.h"
#include "editor/world/MergeMeshes.h"
#include "editor/world/MergeMeshesWindow.h"
#include "tests/core/CapturedLog.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// Runs the merge in its three stages without the editor: gathering sources from a selection,
// finding the pivot, and building one mesh relative to it. Shape makes the entities, with a name,
// a transform and a mesh id, and the fixture's progress collects a line for sources that are
// refused with a reason. One test skips gathering and feeds hand-made sources to the merge, to
// reach index lists a built-in shape would not give. The last test needs no world: it resolves
// output paths against the working folder.
EntityID Shape(core::World& world, const char* name, uint32_t meshId, const glm::vec3& position,
               const glm::vec3& scale = glm::vec3(1.0f)) {
    const EntityID e = world.CreateEntity();
    NameComponent n;
    std::strncpy(n.name, name, sizeof(n.name) - 1);
    world.AddComponent(e, n);
    Transform t;
    t.position = position;
    t.scale = scale;
    world.AddComponent(e, t);
    world.AddComponent(e, MeshComponent{meshId, 0, true, true});
    return e;
}

// Sign of each triangle's winding against its first vertex's normal.
std::vector<bool> OutwardFaces(const rhi::MeshData& mesh, size_t first, size_t last) {
    // The range counts entries of the index list, with the end left out. It must span whole
    // triangles, or the reads at i + 1 and i + 2 could run past it.
    std::vector<bool> out;
    for (size_t i = first; i < last; i += 3) {
        const rhi::Vertex& a = mesh.vertices[mesh.indices[i]];
        const rhi::Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        const rhi::Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        // The cross product follows the winding, so swapping two corners flips its sign and the
        // result.
        out.push_back(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal) > 0.0f);
    }
    return out;
}

class MergeMeshesTest : public ::testing::Test {
protected:
    core::World world;
    BuildProgress progress;
    test::CapturedLog log;
};

TEST_F(MergeMeshesTest, TwoUnitCubesMergeAroundTheirFloorCentre) {
    const std::vector<EntityID> selection = {Shape(world, "A", 0, {0, 0, 0}), Shape(world, "B", 0, {2, 0, 0})};
    const std::vector<MergeMeshSource> sources = GatherMergeMeshSources(world, selection, progress);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].entity, selection[0]);
    const glm::vec3 pivot = MergePivot(sources);
    // The cubes span x from -0.5 to 2.5 and y from -0.5 to 0.5. The pivot is the middle in x and z
    // but the lowest point in y.
    EXPECT_EQ(pivot, glm::vec3(1.0f, -0.5f, 0.0f));

    const rhi::MeshData merged = MergeMeshSources(sources, pivot);
    // A cube has 24 vertices, four for each face so that each face keeps its own normal, and 12
    // triangles.
    ASSERT_EQ(merged.vertices.size(), 48u);
    EXPECT_EQ(merged.indices.size() / 3, 24u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const rhi::Vertex& v : merged.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // Positions are relative to the pivot: x is -0.5 - 1 = -1.5, and y is -0.5 + 0.5 = 0, so the
    // merged mesh stands on its origin.
    EXPECT_EQ(lo, glm::vec3(-1.5f, 0.0f, -0.5f));
    EXPECT_EQ(hi, glm::vec3(1.5f, 1.0f, 0.5f));
    for (size_t i = 36; i < 72; ++i) EXPECT_GE(merged.indices[i], 24u) << "the second cube's indices follow its vertices";
    EXPECT_TRUE(progress.errors.empty());
}

TEST_F(MergeMeshesTest, AMirroredSourceKeepsItsFacesOutwardAndNormalsFollowTheScale) {
    const std::vector<EntityID> selection = {Shape(world, "Plain", 0, {0, 0, 0}),
                                             Shape(world, "Mirrored", 0, {3, 0, 0}, {-1.0f, 2.0f, 1.0f})};
    const std::vector<MergeMeshSource> sources = GatherMergeMeshSources(world, selection, progress);
    ASSERT_EQ(sources.size(), 2u);
    const rhi::MeshData merged = MergeMeshSources(sources, MergePivot(sources));
    // Each cube has 36 indices, so the second starts at 36. Comparing the two lists, triangle by
    // triangle, works whichever way the built-in cube winds.
    const std::vector<bool> plain = OutwardFaces(merged, 0, 36);
    const std::vector<bool> mirrored = OutwardFaces(merged, 36, 72);
    EXPECT_EQ(plain, mirrored) << "the mirrored cube winds like the plain one";
    for (size_t i = 24; i < 48; ++i) {
        // The scale of 2 along y must not leave a normal longer or shorter than 1.
        EXPECT_NEAR(glm::length(merged.vertices[i].normal), 1.0f, 1e-5f);
        // A face normal along x flips with the mirror; one along y stays up or down.
        const glm::vec3 source = sources[1].mesh.vertices[i - 24].normal;
        // With the scale (-1, 2, 1), a normal (1, 0, 0) becomes (-1, 0, 0), while (0, 1, 0) stays
        // as it is once normalised.
        EXPECT_NEAR(merged.vertices[i].normal.x, -source.x, 1e-5f);
        EXPECT_NEAR(merged.vertices[i].normal.y, source.y, 1e-5f);
    }
}

TEST_F(MergeMeshesTest, OnlyEntitiesWithAUsableMeshTakePartWithAReasonForEachLeftOut) {
    const EntityID cube = Shape(world, "Cube", 0, {0, 0, 0});
    const EntityID grass = Shape(world, "Grass", 5, {1, 0, 0});
    // Nothing to merge and nothing to explain: an entity without a mesh is passed over with no
    // error line.
    const EntityID empty = world.CreateEntity();
    world.AddComponent(empty, Transform{});
    // It also has the mesh id of a usable cube. A model that fails to load must leave the entity
    // out, not fall back to that shape.
    const EntityID brokenModel = Shape(world, "Broken", 0, {0, 0, 0});
    MeshAssetComponent asset;
    std::strncpy(asset.path, "no/such/model.gltf", sizeof(asset.path) - 1);
    world.AddComponent(brokenModel, asset);
    const EntityID unnamed = world.CreateEntity();
    world.AddComponent(unnamed, MeshComponent{8, 0, true, true});
    const EntityID dead = Shape(world, "Dead", 0, {0, 0, 0});
    // The id stays in the selection below after its entity is gone, and it is skipped without a
    // reason.
    world.DestroyEntity(dead);
    const EntityID tinted = Shape(world, "Tinted", 1, {0, 4, 0});
    MaterialParamsComponent material;
    material.baseColor = {0.5f, 0.25f, 1.0f, 0.5f};
    world.AddComponent(tinted, material);
    world.AddComponent(tinted, RigidBodyComponent{});
    WorldMatrixComponent placed;
    // The last column holds the translation. It disagrees with the Transform's (0, 4, 0) on
    // purpose, to show which one is used.
    placed.matrix[3] = glm::vec4(7.0f, 1.0f, 0.0f, 1.0f);
    world.AddComponent(tinted, placed);

    const std::vector<MergeMeshSource> sources =
        GatherMergeMeshSources(world, {cube, grass, empty, brokenModel, unnamed, dead, tinted}, progress);
    // Seven go in and two come out, in the order of the selection.
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].entity, cube);
    EXPECT_FALSE(sources[0].hadBody);
    EXPECT_EQ(sources[1].entity, tinted);
    EXPECT_TRUE(sources[1].hadBody);
    EXPECT_EQ(sources[1].world[3], glm::vec4(7.0f, 1.0f, 0.0f, 1.0f)) << "the world matrix wins over the transform";
    for (const rhi::Vertex& v : sources[1].mesh.vertices) EXPECT_EQ(v.color, material.baseColor);
    // Three lines for five left out, in selection order. The entity with no name is reported by
    // its index.
    EXPECT_EQ(progress.errors, (std::vector<std::string>{"Grass: its mesh is not a model or a built-in shape",
                                                         "Broken: its model did not load",
                                                         "Entity " + std::to_string(unnamed.index) +
                                                             ": its mesh is not a model or a built-in shape"}));
}

TEST_F(MergeMeshesTest, IndicesPastTheirSourcesVerticesAreDropped) {
    MergeMeshSource hostile;
    hostile.mesh.vertices.resize(3);
    // The second triangle names vertex 3 of a mesh with vertices 0 to 2, and the last two indices
    // form no triangle. Moved into the merged mesh, that 3 would be the first vertex of the next
    // source.
    hostile.mesh.indices = {0, 1, 2, 0, 1, 3, 2, 1};
    MergeMeshSource next;
    next.mesh.vertices.resize(3);
    next.mesh.indices = {0, 1, 2};
    const rhi::MeshData merged = MergeMeshSources({hostile, next}, glm::vec3(0.0f));
    EXPECT_EQ(merged.indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5})) << "never into the next source's vertices";
}

TEST_F(MergeMeshesTest, TheConsolesOutputPathStaysInsideTheProject) {
    // Absolute cases are built from the folder the test runs in, because that folder counts as the
    // project.
    const std::string here = std::filesystem::current_path().generic_string();
    struct Case {
        std::string text;
        bool accepted;
        const char* why;
    };
    // The extension is matched in either case, and backslashes separate folders like slashes.
    // Going up is judged by where the path ends: Merged/../../Out.gltf enters one folder, leaves
    // two, and so lands above the project.
    const Case cases[] = {
        {"Merged/Out.gltf", true, ""},
        {"Out.GLTF", true, ""},
        {here + "/Merged/Abs.gltf", true, ""},
        {"../Out.gltf", false, "the output path leaves the project: ../Out.gltf"},
        {"Merged/../../Out.gltf", false, "the output path leaves the project: Merged/../../Out.gltf"},
        {"Merged\\..\\..\\Out.gltf", false, "the output path leaves the project: Merged\\..\\..\\Out.gltf"},
        {"..", false, "the output path leaves the project: .."},
        {"/tmp/elsewhere/Out.gltf", false, "the output path leaves the project: /tmp/elsewhere/Out.gltf"},
        {here + "/../Out.gltf", false, "the output path leaves the project"},
        {"Merged/Scene.json", false, "the output path must name a .gltf file: Merged/Scene.json"},
        {"Merged//Out.gltf", false, "the output path is not a plain project path: Merged//Out.gltf ("},
        {"", false, "no output path given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        const std::optional<std::string> path = ResolveMergeOutputPath(c.text, &why);
        EXPECT_EQ(path.has_value(), c.accepted) << why;
        if (!c.accepted) {
            // Just the start is compared, since some messages go on with a path or a detail that
            // the table leaves out.
            EXPECT_TRUE(why.starts_with(c.why)) << why;
        }
    }
}

}  // namespace
}  // namespace zorv::editor
