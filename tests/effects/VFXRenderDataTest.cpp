// Render records of VFX particles: mesh matrices, beams, ribbons and
// lights, and their extraction from a manager's instances within the frame's bounds.

#include <gtest/gtest.h>

#include "effects/Particle.h"
#include "effects/VFXAsset.h"
#include "effects/VFXManager.h"
#include "effects/VFXRenderData.h"
#include "tests/core/CapturedLog.h"
#include "world/Components.h"

namespace {

using namespace zorv::rhi;

ParticlePool OneAlive(glm::vec3 at, float size, float rotation, glm::vec4 color) {
    ParticlePool pool;
    pool.Resize(3);
    Particle& p = pool.particles[1];
    p.alive = true;
    p.position = at;
    p.size = size;
    p.rotation = rotation;
    p.color = color;
    p.velocity = {1, 0, 0};
    pool.aliveCount = 1;
    return pool;
}

TEST(VFXRenderData, DeadPoolsAppendNothing) {
    ParticlePool pool;
    pool.Resize(4);
    std::vector<VFXLineSegment> lines;
    std::vector<VFXMeshInstance> meshes;
    std::vector<zorv::PointLightComponent> lights;
    pool.AppendBeamSegments({}, lines);
    pool.AppendRibbonSegments(std::vector<std::vector<glm::vec3>>(4, {{0, 0, 0}, {1, 0, 0}}), lines);
    pool.AppendMeshInstances(meshes);
    pool.AppendVFXLights(VFXEmitterDef{}, lights);
    EXPECT_TRUE(lines.empty() && meshes.empty() && lights.empty());
}

TEST(VFXRenderData, MeshMatrices) {
    std::vector<VFXMeshInstance> meshes;
    OneAlive({1, 2, 3}, 2.0f, 0.0f, glm::vec4(1)).AppendMeshInstances(meshes);
    OneAlive({1, 2, 3}, 2.0f, 1.5707964f, glm::vec4(1)).AppendMeshInstances(meshes);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].model[0], glm::vec4(2, 0, 0, 0));
    EXPECT_EQ(meshes[0].model[2], glm::vec4(0, 0, 2, 0));
    EXPECT_EQ(meshes[0].model[3], glm::vec4(1, 2, 3, 1));
    EXPECT_NEAR(meshes[1].model[0].z, -2.0f, 1e-6f);
    EXPECT_NEAR(meshes[1].model[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(meshes[1].model[2].x, 2.0f, 1e-6f);
}

TEST(VFXRenderData, SegmentsAndLights) {
    const glm::vec4 color{1.0f, 0.5f, 0.0f, 0.5f};
    const ParticlePool pool = OneAlive({1, 5, 0}, 2.0f, 0.0f, color);
    std::vector<VFXLineSegment> beam, ribbon;
    pool.AppendBeamSegments({0, 5, 0}, beam);
    ASSERT_EQ(beam.size(), 1u);
    EXPECT_EQ(beam[0].from, glm::vec3(0, 5, 0));
    EXPECT_EQ(beam[0].to, glm::vec3(1, 5, 0));
    EXPECT_EQ(beam[0].color, color);
    std::vector<std::vector<glm::vec3>> trails{{{9, 9, 9}}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}};
    pool.AppendRibbonSegments(trails, ribbon);
    ASSERT_EQ(ribbon.size(), 2u);
    EXPECT_EQ(ribbon[0].color, glm::vec4(0.5f, 0.25f, 0.0f, 0.5f));
    EXPECT_EQ(ribbon[1].color, color);
    EXPECT_EQ(ribbon[1].to, glm::vec3(2, 0, 0));
    std::vector<zorv::PointLightComponent> lights;
    pool.AppendVFXLights(VFXEmitterDef{}, lights);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_NEAR(lights[0].color.y, 0.45f, 1e-6f);
    EXPECT_EQ(lights[0].color.z, 0.0f);
    EXPECT_EQ(lights[0].intensity, 0.5f);
    EXPECT_EQ(lights[0].radius, 8.0f);
    EXPECT_EQ(lights[0].rendererSlot, -1);
    EXPECT_FALSE(lights[0].runtimeFlag);
}

TEST(VFXRenderData, ExtractionDispatchesOnTheRendererKind) {
    VFXManager manager;
    VFXSystemAsset s;
    for (uint8_t kind : {VFXRendererType::Sprite, VFXRendererType::Mesh, VFXRendererType::Ribbon,
                         VFXRendererType::Beam, VFXRendererType::Light}) {
        VFXEmitterDef e;
        e.renderer = kind;
        e.spawnBurst = 2.0f;
        e.spawnRate = 0.0f;
        e.meshHandle = 7;
        VFXModule v;
        v.vecA = v.vecB = {0, 1, 0};
        e.modules = {v};
        s.emitters.push_back(e);
    }
    const uint32_t instance = manager.SpawnInstance(manager.RegisterSystem(std::move(s)), {0, 0, 0});
    for (int i = 0; i < 3; ++i) manager.Tick(0.1f);
    VFXFrameData frame;
    ExtractVFXFrameData(manager, frame);
    EXPECT_EQ(frame.meshes.size(), 2u);
    EXPECT_EQ(frame.meshHandles, std::vector<uint32_t>(2, 7u));
    EXPECT_EQ(frame.lights.size(), 2u);
    // Beams: one per particle; ribbons: three points each after three steps, two segments.
    EXPECT_EQ(frame.segments.size(), 2u + 2u * 2u);
    manager.DestroyInstance(instance);
    frame.Clear();
    ExtractVFXFrameData(manager, frame);
    EXPECT_TRUE(frame.segments.empty() && frame.meshes.empty() && frame.lights.empty());
}

// Two instances of one emitter with more particles than a frame takes of its
// kind: the list stops at the bound (ribbons with whole trails only), the
// second instance adds nothing, and the system is named once over two frames.
TEST(VFXRenderData, ExtractionStopsAtEachFrameBoundAndNamesTheSystemOnce) {
    zorv::test::CapturedLog log;
    struct Case {
        uint8_t kind;
        float particles;
        size_t kept;
        std::string line;
    };
    const std::string named = "VFX system 0: one frame draws at most ";
    const Case cases[] = {
        {VFXRendererType::Mesh, 20000, kMaxVFXFrameMeshes, named + "16384 mesh particles; the rest are left out"},
        {VFXRendererType::Beam, 10000, kMaxVFXFrameSegments, named + "8192 beam and ribbon segments; the rest are left out"},
        // Four points, three segments a trail: 2,730 whole trails.
        {VFXRendererType::Ribbon, 5000, 8190, named + "8192 beam and ribbon segments; the rest are left out"},
        {VFXRendererType::Light, 100, kMaxVFXFrameLights, named + "64 particle lights; the rest are left out"},
    };
    for (const Case& c : cases) {
        VFXManager manager;
        VFXSystemAsset s;
        VFXEmitterDef e;
        e.renderer = c.kind;
        e.maxParticles = kMaxVFXEmitterParticles;
        e.spawnRate = 0.0f;
        e.spawnBurst = c.particles;
        e.defaultLifetime = 100.0f;
        VFXModule v;
        v.vecA = v.vecB = {0, 1, 0};
        e.modules = {v};
        s.emitters.push_back(e);
        const uint32_t system = manager.RegisterSystem(std::move(s));
        for (int i = 0; i < 2; ++i) ASSERT_NE(manager.SpawnInstance(system, {0, 0, 0}), kNoVFXSlot);
        for (int i = 0; i < 4; ++i) manager.Tick(0.1f);
        log.Clear();
        VFXFrameData frame;
        for (int f = 0; f < 2; ++f) {
            frame.Clear();
            ExtractVFXFrameData(manager, frame);
            EXPECT_EQ(frame.segments.size() + frame.meshes.size() + frame.lights.size(), c.kept) << c.line;
            EXPECT_EQ(frame.meshHandles.size(), frame.meshes.size());
        }
        EXPECT_EQ(log.Count(c.line), 1u) << log.Dump();
    }
}

}  // namespace
