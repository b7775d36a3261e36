// The triangle soup of navigation builds: static box, sphere, capsule and model colliders in
// world space, landscape grids (read sparser when huge) and the triangle limit.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "ai/NavigationGeometry.h"
#include "../core/CapturedLog.h"
#include "rhi/assets/MeshData.h"
#include "world/Components.h"
#include "world/HierarchyComponents.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::ai {
namespace {

namespace fs = std::filesystem;

glm::vec3 Normal(const NavigationGeometry& g, size_t triangle) {
    const glm::vec3& a = g.points[g.indices[3 * triangle]];
    const glm::vec3& b = g.points[g.indices[3 * triangle + 1]];
    const glm::vec3& c = g.points[g.indices[3 * triangle + 2]];
    return glm::normalize(glm::cross(b - a, c - a));
}

TEST(NavigationGeometry, ABoxHasItsTopFacingUpAndItsBottomDown) {
    NavigationGeometry g;
    ASSERT_TRUE(g.AddBox({1, 2, 3}, {0, 0, 0}, glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0))));
    ASSERT_EQ(g.indices.size(), 36u);
    EXPECT_EQ(g.meshCount, 1u);
    int up = 0, down = 0;
    for (size_t t = 0; t < 12; ++t) {
        const glm::vec3 n = Normal(g, t);
        if (n.y > 0.99f) ++up;
        if (n.y < -0.99f) ++down;
    }
    EXPECT_EQ(up, 2);
    EXPECT_EQ(down, 2);
    for (const glm::vec3& p : g.points) {
        EXPECT_FLOAT_EQ(std::abs(p.x - 10.0f), 1.0f);
        EXPECT_FLOAT_EQ(std::abs(p.z), 3.0f);
    }
}

TEST(NavigationGeometry, OnlyStaticSolidBodiesAreLevelGeometry) {
    core::World world;
    auto body = [&](uint8_t motion, uint8_t shape, bool trigger, glm::quat rotation) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = {0, 5, 0};
        t.rotation = rotation;
        t.scale = {7, 7, 7};  // a body's shape is not scaled
        world.AddComponent(e, t);
        RigidBodyComponent rb;
        rb.motionType = motion;
        rb.shape.type = shape;
        rb.shape.half = {1, 1, 1};
        rb.isTrigger = trigger;
        world.AddComponent(e, rb);
    };
    const glm::quat identity(1, 0, 0, 0);
    body(motion_type::Static, shape_type::Box, false, glm::quat(0, 0, 0, 0));  // a zero rotation stands unrotated
    body(motion_type::Dynamic, shape_type::Box, false, identity);
    body(motion_type::Kinematic, shape_type::Box, false, identity);
    body(motion_type::Static, shape_type::Box, true, identity);
    body(motion_type::Static, shape_type::Sphere, false, identity);
    body(motion_type::Dynamic, shape_type::Sphere, false, identity);
    NavigationGeometry g;
    EXPECT_EQ(AddStaticColliders(world, g), 2u);  // the static box and the static sphere
    ASSERT_GT(g.points.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(std::abs(g.points[i].x), 1.0f);
        EXPECT_FLOAT_EQ(std::abs(g.points[i].y - 5.0f), 1.0f);
    }
}

// The point of segment a-b nearest p.
glm::vec3 NearestOnAxis(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    const glm::vec3 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    return length2 > 0.0f ? a + ab * std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : a;
}

// Static spheres and capsules stand in the level as closed round shapes at
// their Transform's position and rotation (not its scale), shifted by the
// shape's offset: every point lies one radius from the shape's axis, every
// face points away from it (so a top faces up and a bottom down).
TEST(NavigationGeometry, StaticSpheresAndCapsulesAreClosedRoundShapesFacingOut) {
    struct Row {
        const char* what;
        uint8_t shape;
        float radius, halfHeight;
        glm::vec3 position, offset;
        glm::quat rotation;
        glm::vec3 axisA, axisB;  // the axis in world space
    };
    const glm::quat identity(1, 0, 0, 0);
    const glm::quat lying = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));  // local +y turns to -x
    const Row rows[] = {
        {"a sphere", shape_type::Sphere, 1.0f, 0.0f, {10, 1, 0}, {0, 0, 0}, identity, {10, 1, 0}, {10, 1, 0}},
        {"a standing capsule", shape_type::Capsule, 0.5f, 1.0f, {0, 1.5, 0}, {0, 0, 0}, identity, {0, 0.5, 0}, {0, 2.5, 0}},
        {"a lying capsule, offset", shape_type::Capsule, 0.5f, 1.0f, {0, 0.5, 5}, {0, 0.5, 0}, lying, {-1.5, 0.5, 5},
         {0.5, 0.5, 5}},
    };
    for (const Row& row : rows) {
        core::World world;
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = row.position;
        t.rotation = row.rotation;
        t.scale = {3, 3, 3};
        world.AddComponent(e, t);
        RigidBodyComponent rb;
        rb.shape.type = row.shape;
        rb.shape.radius = row.radius;
        rb.shape.capsuleRadius = row.radius;
        rb.shape.halfHeight = row.halfHeight;
        rb.shape.offset = row.offset;
        world.AddComponent(e, rb);
        NavigationGeometry g;
        ASSERT_EQ(AddStaticColliders(world, g), 1u) << row.what;
        ASSERT_GE(g.indices.size(), 3u * 64) << row.what;
        float lowest = 1e9f, highest = -1e9f;
        for (const glm::vec3& p : g.points) {
            EXPECT_NEAR(glm::length(p - NearestOnAxis(row.axisA, row.axisB, p)), row.radius, 1e-4f) << row.what;
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
        }
        EXPECT_NEAR(lowest, std::min(row.axisA.y, row.axisB.y) - row.radius, 1e-4f) << row.what;
        EXPECT_NEAR(highest, std::max(row.axisA.y, row.axisB.y) + row.radius, 1e-4f) << row.what;
        int up = 0, down = 0;
        for (size_t tri = 0; tri < g.indices.size() / 3; ++tri) {
            const glm::vec3 middle =
                (g.points[g.indices[3 * tri]] + g.points[g.indices[3 * tri + 1]] + g.points[g.indices[3 * tri + 2]]) / 3.0f;
            const glm::vec3 n = Normal(g, tri);
            EXPECT_GT(glm::dot(n, middle - NearestOnAxis(row.axisA, row.axisB, middle)), 0.0f) << row.what << " face " << tri;
            up += n.y > 0.9f;
            down += n.y < -0.9f;
        }
        EXPECT_GT(up, 0) << row.what;
        EXPECT_GT(down, 0) << row.what;
    }
}

// A 2 x 2 m quad model at y = 0 whose vertex normals point up, its faces wound
// either way: every face comes out facing up, the Transform (scale included)
// places it, a missing model is skipped and one path is read once.
TEST(NavigationGeometry, ModelShapedCollidersBringTheirModel) {
    const fs::path folder = fs::temp_directory_path() / ("zorv_navgeo_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string model = (folder / "floor.obj").string();
    std::ofstream(model) << "v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nvn 0 1 0\n"
                            "f 1//1 2//1 3//1\nf 1//1 4//1 3//1\n";
    core::World world;
    auto body = [&](uint8_t shape, const std::string& path, glm::vec3 at) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = at;
        t.scale = {5, 1, 5};
        world.AddComponent(e, t);
        RigidBodyComponent rb;
        rb.shape.type = shape;
        world.AddComponent(e, rb);
        MeshAssetComponent mesh;
        std::snprintf(mesh.path, sizeof(mesh.path), "%s", path.c_str());
        world.AddComponent(e, mesh);
    };
    body(shape_type::Exact, model, {0, 0, 0});
    body(shape_type::ConvexHull, model, {20, 1, 0});
    body(shape_type::Exact, (folder / "missing.obj").string(), {0, 0, 0});
    body(shape_type::Exact, (folder / "missing.obj").string(), {3, 0, 0});
    body(shape_type::Capsule, model, {0, 0, 0});  // a capsule is its own shape, not the model it names
    test::CapturedLog log;
    NavigationGeometry g;
    EXPECT_EQ(AddStaticColliders(world, g), 3u);
    EXPECT_EQ(log.Count("missing.obj"), 1u) << log.Dump();
    // The two quads, then the capsule's 8 rings of 16 facets each way.
    ASSERT_EQ(g.indices.size(), 12u + 3u * 2 * 16 * 8);
    for (size_t t = 0; t < 4; ++t) EXPECT_GT(Normal(g, t).y, 0.99f) << t;
    float minX = 1e9f, maxX = -1e9f;
    for (const glm::vec3& p : g.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_FLOAT_EQ(minX, -5.0f);
    EXPECT_FLOAT_EQ(maxX, 25.0f);
    fs::remove_all(folder);
}

TEST(NavigationGeometry, AHugeHeightGridIsReadAtEveryNthSample) {
    const uint32_t cols = 2049, rows = 1025;  // 2.1 million samples: every second one
    std::vector<float> heights(static_cast<size_t>(cols) * rows);
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t col = 0; col < cols; ++col) heights[static_cast<size_t>(row) * cols + col] = static_cast<float>(col);
    NavigationGeometry g;
    ASSERT_TRUE(g.AddHeightGrid(heights.data(), cols, rows, 0.5f));
    ASSERT_EQ(g.points.size(), 1025u * 513u);
    EXPECT_EQ(g.indices.size(), 1024u * 512u * 6u);
    EXPECT_EQ(g.points[1], glm::vec3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(g.points.back(), glm::vec3(1024.0f, 2048.0f, 512.0f));
    EXPECT_GT(Normal(g, 0).y, 0.0f);
}

TEST(NavigationGeometry, NothingIsAddedPastTheTriangleLimit) {
    NavigationGeometry g;
    const uint32_t boxes = kNavigationTriangleLimit / 12;
    for (uint32_t i = 0; i < boxes; ++i) ASSERT_TRUE(g.AddBox({1, 1, 1}, {0, 0, 0}, glm::mat4(1.0f)));
    EXPECT_FALSE(g.truncated);
    EXPECT_FALSE(g.AddBox({1, 1, 1}, {0, 0, 0}, glm::mat4(1.0f)));
    EXPECT_TRUE(g.truncated);
    EXPECT_EQ(g.meshCount, boxes);
    // Four triangles are left: a 2 x 2 sample grid (two) fits, a 3 x 3 one (eight) does not.
    const std::vector<float> flat(9, 0.0f);
    EXPECT_FALSE(g.AddHeightGrid(flat.data(), 3, 3, 1.0f));
    EXPECT_TRUE(g.AddHeightGrid(flat.data(), 2, 2, 1.0f));
    EXPECT_EQ(g.indices.size() / 3, static_cast<size_t>(boxes) * 12 + 2);
}

// Without a model, an exact or hull collider brings the built-in shape it is
// drawn with, placed by its Transform; shapes without triangles add nothing.
TEST(NavigationGeometry, ModelLessCollidersBringTheirBuiltInShape) {
    core::World world;
    auto body = [&](uint32_t meshId, uint8_t shape, glm::vec3 at, bool withEmptyModel) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = at;
        t.scale = {4, 1, 4};
        world.AddComponent(e, t);
        RigidBodyComponent rb;
        rb.shape.type = shape;
        world.AddComponent(e, rb);
        MeshComponent mesh;
        mesh.meshID = meshId;
        world.AddComponent(e, mesh);
        if (withEmptyModel) world.AddComponent(e, MeshAssetComponent{});
    };
    body(1, shape_type::Exact, {10, 0, 0}, false);      // the plane: two triangles
    body(1, shape_type::ConvexHull, {-10, 0, 0}, true);  // an empty model path counts as none
    body(5, shape_type::Exact, {0, 0, 0}, false);        // grass has no CPU mesh
    body(8, shape_type::Exact, {0, 0, 0}, false);        // nor has the tree foliage
    body(1, shape_type::Sphere, {0, 0, 0}, false);       // its own shape, not the plane it is drawn with
    NavigationGeometry g;
    EXPECT_EQ(AddStaticColliders(world, g), 3u);
    // The two planes, then the sphere's 7 rings of 16 facets each way.
    ASSERT_EQ(g.indices.size(), 12u + 3u * 2 * 16 * 7);
    float minX = 1e9f, maxX = -1e9f;
    for (const glm::vec3& p : g.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_FLOAT_EQ(minX, -12.0f);
    EXPECT_FLOAT_EQ(maxX, 12.0f);
}

// One model appended: its points in world space, its triangles wound as its
// normals face, broken triples dropped and a trailing partial one ignored.
TEST(NavigationGeometry, AModelIsAppendedInWorldSpaceWoundAsItsNormalsFace) {
    // A floor quad facing up, wound clockwise from above (against its normals) in the first triangle.
    rhi::MeshData quad;
    for (const glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(1, 0, 1), glm::vec3(0, 0, 1)}) {
        rhi::Vertex v;
        v.position = p;
        v.normal = {0, 1, 0};
        quad.vertices.push_back(v);
    }
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(10, 2, 0));
    const glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));
    const struct {
        const char* name;
        std::vector<uint32_t> indices;
        glm::mat4 matrix;
        std::vector<uint32_t> appended;  // after the one point already there
    } cases[] = {
        {"wound with its normals", {0, 2, 1}, glm::mat4(1.0f), {1, 3, 2}},
        {"wound against them: flipped", {0, 1, 2}, glm::mat4(1.0f), {1, 3, 2}},
        {"moved keeps the order", {0, 2, 1}, moved, {1, 3, 2}},
        {"mirrored: the winding turns, so it is flipped back", {0, 2, 1}, mirrored, {1, 2, 3}},
        {"seven indices: two triangles, the seventh ignored", {0, 2, 1, 0, 3, 2, 1}, glm::mat4(1.0f), {1, 3, 2, 1, 4, 3}},
        {"an index equal to the vertex count drops its triangle", {0, 2, 4, 0, 3, 2}, glm::mat4(1.0f), {1, 4, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationGeometry g;
        g.points.push_back({0, 0, 0});
        quad.indices = c.indices;
        ASSERT_TRUE(g.AddMesh(quad, c.matrix));
        EXPECT_EQ(g.meshCount, 1u);
        ASSERT_EQ(g.points.size(), 5u);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(g.points[i + 1], glm::vec3(c.matrix * glm::vec4(quad.vertices[i].position, 1.0f)));
        EXPECT_EQ(g.indices, c.appended);
        for (size_t t = 0; t < g.indices.size() / 3; ++t) EXPECT_GT(Normal(g, t).y, 0.9f) << "faces up";
    }
}

// A collider placed through its hierarchy gives its model there.
TEST(NavigationGeometry, AColliderWithAWorldMatrixIsPlacedByIt) {
    core::World world;
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = {1, 0, 0};
    world.AddComponent(e, t);
    RigidBodyComponent rb;
    rb.shape.type = shape_type::Exact;
    world.AddComponent(e, rb);
    MeshComponent mesh;
    mesh.meshID = 1;  // the plane
    world.AddComponent(e, mesh);
    NavigationGeometry alone;
    EXPECT_EQ(AddStaticColliders(world, alone), 1u);
    world.AddComponent(e, WorldMatrixComponent{glm::translate(glm::mat4(1.0f), glm::vec3(0, 7, 40))});
    NavigationGeometry placed;
    EXPECT_EQ(AddStaticColliders(world, placed), 1u);
    ASSERT_EQ(placed.points.size(), alone.points.size());
    for (size_t i = 0; i < placed.points.size(); ++i) {
        EXPECT_FLOAT_EQ(placed.points[i].y, 7.0f);
        EXPECT_FLOAT_EQ(placed.points[i].z, alone.points[i].z + 40.0f);
        EXPECT_FLOAT_EQ(placed.points[i].x, alone.points[i].x - 1.0f);
    }
}

}  // namespace
}  // namespace zorv::ai
