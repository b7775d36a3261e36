// The stand-in pedestrian: its size, its parts in order and their colours.

#include <gtest/gtest.h>

#include "game/pellmoor/PedestrianMesh.h"

namespace zorv::game::test {
namespace {

TEST(PedestrianMesh, TheStandInIsSixBoxesFromFootToHead) {
    const rhi::MeshData mesh = BuildProceduralPedestrian();
    ASSERT_EQ(mesh.vertices.size(), 144u);
    EXPECT_EQ(mesh.indices.size(), 216u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const rhi::Vertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    EXPECT_NEAR(lo.y, -0.9f, 1e-6f);
    EXPECT_NEAR(hi.y, 0.89f, 1e-6f);
    EXPECT_NEAR(hi.x, 0.33f, 1e-6f);
    EXPECT_EQ(mesh.vertices[0].color, glm::vec4(0.3f, 0.3f, 0.34f, 1.0f));     // legs first
    EXPECT_EQ(mesh.vertices[48].color, glm::vec4(1.0f));                       // torso
    EXPECT_EQ(mesh.vertices[120].color, glm::vec4(0.85f, 0.68f, 0.55f, 1.0f));  // head last
}

}  // namespace
}  // namespace zorv::game::test
