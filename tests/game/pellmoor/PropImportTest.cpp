// Imported props in the game's frame: axis choice, mirroring, stretch and
// height scaling, yaw, and the merged colours of untextured models.

#include <gtest/gtest.h>

#include "game/pellmoor/PropImport.h"

namespace zorv::game::test {
namespace {

// A box's eight corners with the three axis normals on the first three.
rhi::MeshData Box(const glm::vec3& extent) {
    rhi::MeshData m;
    for (int i = 0; i < 8; ++i) {
        rhi::Vertex v;
        v.position = {i & 1 ? extent.x : 0.0f, i & 2 ? extent.y : 0.0f, i & 4 ? extent.z : 0.0f};
        v.position += glm::vec3(5.0f, -3.0f, 2.0f);  // off centre
        v.normal = i < 3 ? glm::vec3(i == 0, i == 1, i == 2) : glm::vec3(0, 1, 0);
        m.vertices.push_back(v);
    }
    return m;
}

glm::vec3 Extent(const rhi::MeshData& m, glm::vec3* center = nullptr) {
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const rhi::Vertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    if (center) *center = (lo + hi) * 0.5f;
    return hi - lo;
}

TEST(PropImport, OrientationScaleAndYawFollowTheFrame) {
    struct Case {
        const char* name;
        glm::vec3 extent;
        PropFrame frame;
        glm::vec3 result;  // extents after
    };
    const Case cases[] = {
        {"as it is, 1.6 m tall", {1, 2, 0.5f}, {false, 1.6f, 0.0f, false}, {0.8f, 1.6f, 0.4f}},
        // Extents (2, 1, 3): Z stands up, Y becomes the depth.
        {"auto orient", {2, 1, 3}, {false, 3.0f, 0.0f, true}, {2, 3, 1}},
        {"cube", {1, 1, 1}, {false, 2.0f, 0.0f, true}, {2, 2, 2}},
        {"stretched", {4, 10, 2}, {true, 0.0f, 0.0f, true}, {1, 1, 1}},
        // A flat model keeps its flat axis unscaled.
        {"stretched flat", {4, 0, 2}, {true, 0.0f, 0.0f, false}, {1, 0, 1}},
        {"quarter turn", {1, 2, 3}, {false, 2.0f, 1.5707964f, false}, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rhi::MeshData m = Box(c.extent);
        OrientProp(m, c.frame);
        glm::vec3 center;
        const glm::vec3 e = Extent(m, &center);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(e[a], c.result[a], 1e-4f) << a;
            EXPECT_NEAR(center[a], 0.0f, 1e-4f) << a;
        }
        // No mirror image: the axis normals still make a right-handed frame.
        EXPECT_NEAR(glm::dot(glm::cross(m.vertices[0].normal, m.vertices[1].normal), m.vertices[2].normal), 1.0f,
                    1e-5f);
    }
}

TEST(PropImport, MergedMeshesKeepTheirOrderAndTakePartColoursUnlessTextured) {
    rhi::ModelData model;
    for (const char* name : {"Body", "Wheel_FL"}) {
        rhi::ModelMesh part;
        part.name = name;
        part.mesh = Box({1, 1, 1});
        part.mesh.indices = {0, 1, 2, 2, 3, 0};
        model.meshes.push_back(part);
    }
    const rhi::MeshData plain = MergeModelMeshes(model, false);
    ASSERT_EQ(plain.vertices.size(), 16u);
    ASSERT_EQ(plain.indices.size(), 12u);
    EXPECT_EQ(plain.indices[6], 8u);  // the second mesh's indices moved past the first's vertices
    EXPECT_EQ(plain.vertices[0].color, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(plain.vertices[8].color, glm::vec4(0.05f, 0.05f, 0.06f, 1));
    const rhi::MeshData textured = MergeModelMeshes(model, true);
    EXPECT_EQ(textured.vertices[8].color, glm::vec4(1, 1, 1, 1));
    // Materials naming textures nowhere to be found leave the model untextured.
    model.materials.push_back({"paint", glm::vec4(1.0f), 0.0f, 0.5f, "/far/away/zorv_missing_palette.png", "", ""});
    EXPECT_EQ(FindModelTexture(model), "");
}

}  // namespace
}  // namespace zorv::game::test
