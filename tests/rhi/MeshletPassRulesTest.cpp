// The CPU side of the meshlet path: a mesh's meshlets in the GPU tables' form,
// and the per-instance push block whose model-space planes the task stage culls with.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/MeshletPass.h"

namespace zorv::rhi {
namespace {

using Tri = std::array<uint32_t, 3>;

Tri Canonical(uint32_t a, uint32_t b, uint32_t c) {
    if (b < a && b < c) return {b, c, a};
    if (c < a && c < b) return {c, a, b};
    return {a, b, c};
}

TEST(MeshletPassRulesTest, SlotTablesUnpackToTheMeshTriangles) {
    for (const MeshData& mesh : {MeshData::CreateCube(1.0f), MeshData::CreateSphere(32, 16, 0.5f)}) {
        const SlotMeshlets s = BuildSlotMeshlets(mesh);
        ASSERT_FALSE(s.meshlets.empty());
        EXPECT_EQ(s.positions.size(), mesh.vertices.size());
        std::map<Tri, int> expected, seen;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            ++expected[Canonical(mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2])];
        for (const GPUMeshletDesc& m : s.meshlets) {
            EXPECT_LE(m.vertexCount, kMeshletMaxVertices);
            EXPECT_LE(m.triangleCount, kMeshletMaxTriangles);
            ASSERT_LE(m.triangleOffset + m.triangleCount, s.primPacked.size());
            for (uint32_t t = 0; t < m.triangleCount; ++t) {
                const uint32_t packed = s.primPacked[m.triangleOffset + t];
                EXPECT_EQ(packed >> 24, 0u);
                uint32_t v[3];
                for (int k = 0; k < 3; ++k) {
                    const uint32_t local = (packed >> (8 * k)) & 0xFFu;
                    ASSERT_LT(local, m.vertexCount);
                    v[k] = s.vertIndices[m.vertexOffset + local];
                    // The sphere of the record holds the vertex the tables lead to.
                    EXPECT_LE(glm::distance(glm::vec3(s.positions[v[k]]), glm::vec3(m.boundingSphere)),
                              m.boundingSphere.w * 1.0001f + 1e-5f);
                }
                ++seen[Canonical(v[0], v[1], v[2])];
            }
        }
        EXPECT_EQ(seen, expected);
    }
    // Nothing to cut: no meshlets, so the slot stays on the vertex path.
    MeshData empty;
    EXPECT_TRUE(BuildSlotMeshlets(empty).meshlets.empty());
    MeshData line = MeshData::CreateCube(1.0f);
    line.indices.resize(2);
    EXPECT_TRUE(BuildSlotMeshlets(line).meshlets.empty());
}

TEST(MeshletPassRulesTest, PushPlanesKeepWorldDistancesAndCullOnlyWhatLiesOutside) {
    struct Case {
        const char* name;
        glm::mat4 model;
        float largestScale;
        bool coneSound;
    };
    const glm::mat4 I(1.0f);
    const Case cases[] = {
        {"identity", I, 1.0f, true},
        {"moved and scaled by 3", glm::scale(glm::translate(I, glm::vec3(-4.0f, 1.0f, 2.0f)), glm::vec3(3.0f)), 3.0f,
         true},
        {"rotated", glm::rotate(glm::translate(I, glm::vec3(1.0f, 0.0f, 5.0f)), 0.7f, glm::vec3(0.3f, 1.0f, 0.2f)), 1.0f,
         true},
        {"stretched", glm::scale(I, glm::vec3(1.0f, 2.0f, 1.0f)), 2.0f, false},
    };
    const glm::mat4 viewProj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 100.0f) *
                               glm::lookAt(glm::vec3(0, 2, -8), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    glm::vec4 planes[6];
    for (int i = 0; i < 6; ++i) planes[i] = glm::normalize(glm::vec4(i, 1.0f, -0.5f * i, 2.0f + i));
    const glm::vec3 camera(0.0f, 2.0f, -8.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshletPushData push = BuildMeshletPush(viewProj, c.model, camera, planes);
        EXPECT_NEAR(push.color.x, c.largestScale, 1e-4f);
        EXPECT_EQ(push.color.y > 0.5f, c.coneSound);
        const glm::vec3 back = glm::vec3(c.model * glm::vec4(glm::vec3(push.cameraModelPos), 1.0f));
        EXPECT_NEAR(glm::distance(back, camera), 0.0f, 1e-3f);
        for (const glm::vec3 p : {glm::vec3(0.0f), glm::vec3(0.5f, -0.5f, 0.25f), glm::vec3(-3.0f, 2.0f, 1.0f)}) {
            const glm::vec4 world = c.model * glm::vec4(p, 1.0f);
            for (int i = 0; i < 6; ++i) {
                EXPECT_NEAR(glm::dot(push.frustumModelPlanes[i], glm::vec4(p, 1.0f)), glm::dot(planes[i], world), 1e-3f);
            }
            const glm::vec4 clip = push.mvp * glm::vec4(p, 1.0f), expected = viewProj * world;
            EXPECT_NEAR(glm::distance(clip, expected), 0.0f, 1e-3f);
        }
    }
    // A meshlet of model radius 1 under a scale of 3 whose centre lies 1.5 outside a
    // plane still reaches 1.5 inside it: the task stage's test (distance + radius x
    // scale) keeps it, where the unscaled radius would have dropped it.
    const glm::vec4 left[6] = {glm::vec4(1, 0, 0, 2.5f), glm::vec4(0, 1, 0, 100), glm::vec4(0, -1, 0, 100),
                               glm::vec4(0, 0, 1, 100),  glm::vec4(0, 0, -1, 100), glm::vec4(-1, 0, 0, 100)};
    const glm::mat4 scaled = glm::scale(glm::translate(I, glm::vec3(-4.0f, 0.0f, 0.0f)), glm::vec3(3.0f));
    const MeshletPushData push = BuildMeshletPush(viewProj, scaled, camera, left);
    const glm::vec4 centre(0, 0, 0, 1);
    const float distance = glm::dot(push.frustumModelPlanes[0], centre);
    EXPECT_NEAR(distance, -1.5f, 1e-4f);
    EXPECT_GE(distance + 1.0f * push.color.x, 0.0f);
    EXPECT_LT(distance + 1.0f, 0.0f);
    // Touching the plane from inside is kept too.
    const MeshletPushData touching =
        BuildMeshletPush(viewProj, glm::translate(I, glm::vec3(-3.5f, 0.0f, 0.0f)), camera, left);
    EXPECT_GE(glm::dot(touching.frustumModelPlanes[0], centre) + 1.0f * touching.color.x, 0.0f);
}

}  // namespace
}  // namespace zorv::rhi
