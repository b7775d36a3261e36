// The effects list the renderer draws from: CPU pools in one batch, one batch
// per VFX instance (so instances never share vertices), the batch limit of
// 65,536 vertices, the sprite fallback of unknown renderer kinds, mesh
// particles, light-emitter lights and decal boxes.

#include <gtest/gtest.h>

#include <array>

#include "app/effects/EffectsDrawSubmit.h"
#include "effects/DecalManager.h"
#include "effects/ParticleManager.h"
#include "effects/VFXAsset.h"
#include "effects/VFXManager.h"
#include "effects/VFXRenderData.h"
#include "rhi/EffectsDrawList.h"
#include "tests/core/CapturedLog.h"

namespace {

using namespace zorv::rhi;

void SetAlive(ParticlePool& pool, uint32_t index, const glm::vec3& position, float size = 0.5f) {
    Particle& p = pool.particles[index];
    p.alive = true;
    p.position = position;
    p.size = size;
    p.color = {1.0f, 0.5f, 0.25f, 1.0f};
    ++pool.aliveCount;
}

// A system whose emitters have the given renderer kinds and spawn `burst` particles at once.
VFXSystemAsset SystemOf(std::initializer_list<uint8_t> kinds, float burst) {
    VFXSystemAsset s;
    for (uint8_t kind : kinds) {
        VFXEmitterDef e;
        e.name = "E";
        e.maxParticles = 64;
        e.spawnRate = 0.0f;
        e.spawnBurst = burst;
        e.defaultLifetime = 10.0f;
        e.renderer = kind;
        e.meshHandle = 2;
        s.emitters.push_back(e);
    }
    return s;
}

TEST(EffectsDrawList, SpritesAreSixCornersAndABatchStopsAtItsLimit) {
    EffectsDrawList list;
    EXPECT_FALSE(list.AddSprite({0, 0, 0}, glm::vec4(1.0f), 1.0f)) << "no open batch";
    list.BeginSpriteBatch();
    ASSERT_TRUE(list.AddSprite({1, 2, 3}, {0.1f, 0.2f, 0.3f, 0.4f}, 0.7f));
    ASSERT_EQ(list.spriteVertices.size(), 6u);
    const std::array<glm::vec2, 6> corners = {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1),
                                              glm::vec2(-1, -1), glm::vec2(1, 1),  glm::vec2(-1, 1)};
    for (size_t i = 0; i < 6; ++i) {
        const SpriteVertex& v = list.spriteVertices[i];
        EXPECT_EQ(v.corner, corners[i]) << i;
        EXPECT_EQ(v.texCoord, (corners[i] + 1.0f) * 0.5f) << i;
        EXPECT_EQ(v.center, glm::vec3(1, 2, 3));
        EXPECT_EQ(v.color, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
        EXPECT_FLOAT_EQ(v.size, 0.7f);
    }
    // 10,922 sprites fill a batch (65,532 vertices); the next is refused, a new batch takes it.
    for (int i = 1; i < 10922; ++i) ASSERT_TRUE(list.AddSprite({0, 0, 0}, glm::vec4(1.0f), 1.0f)) << i;
    EXPECT_FALSE(list.AddSprite({0, 0, 0}, glm::vec4(1.0f), 1.0f));
    EXPECT_EQ(list.spriteBatches, std::vector<uint32_t>{65532u});
    list.BeginSpriteBatch();
    EXPECT_TRUE(list.AddSprite({0, 0, 0}, glm::vec4(1.0f), 1.0f));
    // An empty batch is dropped.
    list.BeginSpriteBatch();
    list.EndSpriteBatch();
    EXPECT_EQ(list.spriteBatches, (std::vector<uint32_t>{65532u, 6u}));
    EXPECT_EQ(list.spriteVertices.size(), 65538u);
    list.Clear();
    EXPECT_TRUE(list.spriteVertices.empty());
    EXPECT_TRUE(list.spriteBatches.empty());
}

TEST(EffectsDrawSubmit, CpuPoolsShareOneBatchOfTheirAliveParticles) {
    ParticleManager pools;
    ParticlePool& a = pools.GetPool(pools.CreatePool(4));
    SetAlive(a, 1, {1, 0, 0});
    SetAlive(a, 3, {3, 0, 0});
    ParticlePool& b = pools.GetPool(pools.CreatePool(2));
    SetAlive(b, 0, {5, 0, 0});
    EffectsDrawList list;
    list.decals.push_back({});  // stale content from an earlier frame goes
    zorv::app::BuildEffectsDrawList(&pools, nullptr, nullptr, nullptr, list);
    EXPECT_EQ(list.spriteBatches, std::vector<uint32_t>{18u});
    ASSERT_EQ(list.spriteVertices.size(), 18u);
    EXPECT_EQ(list.spriteVertices[0].center, glm::vec3(1, 0, 0));
    EXPECT_EQ(list.spriteVertices[6].center, glm::vec3(3, 0, 0));
    EXPECT_EQ(list.spriteVertices[12].center, glm::vec3(5, 0, 0));
    EXPECT_TRUE(list.decals.empty());

    // No alive particle: no batch at all.
    ParticleManager none;
    none.CreatePool(8);
    zorv::app::BuildEffectsDrawList(&none, nullptr, nullptr, nullptr, list);
    EXPECT_TRUE(list.spriteBatches.empty());
}

TEST(EffectsDrawSubmit, MoreThanABatchOfCpuParticlesDrawsTheFirstInPoolOrder) {
    ParticleManager pools;
    ParticlePool& a = pools.GetPool(pools.CreatePool(10000));
    for (uint32_t i = 0; i < 10000; ++i) SetAlive(a, i, {0, 0, 0});
    ParticlePool& b = pools.GetPool(pools.CreatePool(2000));
    for (uint32_t i = 0; i < 2000; ++i) SetAlive(b, i, {float(i + 1), 0, 0});
    EffectsDrawList list;
    zorv::app::BuildEffectsDrawList(&pools, nullptr, nullptr, nullptr, list);
    ASSERT_EQ(list.spriteBatches, std::vector<uint32_t>{10922u * 6u});
    // The last sprite drawn is the second pool's 922nd.
    EXPECT_EQ(list.spriteVertices.back().center, glm::vec3(922, 0, 0));
}

TEST(EffectsDrawSubmit, EachVfxInstanceGetsItsOwnBatch) {
    VFXManager vfx;
    const uint32_t sprites = vfx.RegisterSystem(SystemOf({VFXRendererType::Sprite, VFXRendererType::Sprite}, 3.0f));
    const uint32_t first = vfx.SpawnInstance(sprites, {-2, 1, 0});
    const uint32_t second = vfx.SpawnInstance(sprites, {2, 1, 0});
    ASSERT_NE(first, kNoVFXSlot);
    ASSERT_NE(second, kNoVFXSlot);
    vfx.Tick(1.0f / 60.0f);
    EffectsDrawList list;
    zorv::app::BuildEffectsDrawList(nullptr, &vfx, nullptr, nullptr, list);
    // Two emitters of three particles each, per instance.
    ASSERT_EQ(list.spriteBatches, (std::vector<uint32_t>{36u, 36u}));
    // Each batch holds its own instance's particles (spawned around its position).
    EXPECT_LT(list.spriteVertices[0].center.x, 0.0f);
    EXPECT_GT(list.spriteVertices[36].center.x, 0.0f);

    // A destroyed instance draws nothing.
    vfx.DestroyInstance(first);
    zorv::app::BuildEffectsDrawList(nullptr, &vfx, nullptr, nullptr, list);
    EXPECT_EQ(list.spriteBatches, std::vector<uint32_t>{36u});
}

TEST(EffectsDrawSubmit, RendererKindsGoToTheirOwnLists) {
    zorv::test::CapturedLog log;
    VFXManager vfx;
    const uint32_t system = vfx.RegisterSystem(SystemOf(
        {VFXRendererType::Mesh, VFXRendererType::Ribbon, VFXRendererType::Beam, VFXRendererType::Light, 9}, 2.0f));
    ASSERT_NE(vfx.SpawnInstance(system, {0, 0, 0}), kNoVFXSlot);
    vfx.Tick(1.0f / 60.0f);
    VFXFrameData records;
    ExtractVFXFrameData(vfx, records);
    DecalManager decals(4);
    decals.AddDecal({1, 0, 2}, {0, 1, 0}, {1, 0, 0}, {2.0f, 3.0f}, 0, {0.2f, 0.3f, 0.4f, 1.0f}, 0.0f);
    decals.Update(0.0f);
    EffectsDrawList list;
    for (int frame = 0; frame < 2; ++frame) zorv::app::BuildEffectsDrawList(nullptr, &vfx, &records, &decals, list);
    // Only the unknown kind draws sprites, after one warning for the whole process.
    EXPECT_EQ(list.spriteBatches, std::vector<uint32_t>{12u});
    EXPECT_EQ(log.Count("DrawVFXSystem: ? renderer falls back to Sprite until V3-followup wires the dedicated draw path"),
              1u);
    ASSERT_EQ(list.meshes.size(), 2u);
    EXPECT_EQ(list.meshes[0].meshID, 2u);
    EXPECT_EQ(list.meshes[0].model, records.meshes[0].model);
    ASSERT_EQ(list.lights.size(), 2u);
    EXPECT_EQ(list.lights[1].position, records.lights[1].position);
    ASSERT_EQ(list.decals.size(), 1u);
    EXPECT_EQ(list.decals[0].model, decals.instances[0].model);
    EXPECT_EQ(list.decals[0].color, glm::vec4(0.2f, 0.3f, 0.4f, 1.0f));
}

// Five instances of a full batch each: the frame's buffer holds four and two
// sprites of the fifth, the rest is left out, and the system is named once over two frames.
TEST(EffectsDrawSubmit, SpritesStopAtTheFramesBufferAndTheSystemLeftOutIsNamedOnce) {
    zorv::test::CapturedLog log;
    VFXManager vfx;
    VFXSystemAsset system = SystemOf({VFXRendererType::Sprite}, 10922.0f);
    system.emitters[0].maxParticles = 10922;
    const uint32_t sprites = vfx.RegisterSystem(std::move(system));
    for (int i = 0; i < 5; ++i) ASSERT_NE(vfx.SpawnInstance(sprites, {}), kNoVFXSlot);
    vfx.Tick(1.0f / 60.0f);
    VFXFrameData records;
    EffectsDrawList list;
    for (int frame = 0; frame < 2; ++frame) {
        zorv::app::BuildEffectsDrawList(nullptr, &vfx, &records, nullptr, list);
        EXPECT_EQ(list.spriteBatches, (std::vector<uint32_t>{65532u, 65532u, 65532u, 65532u, 12u}));
        EXPECT_EQ(list.spriteVertices.size(), 262140u);
    }
    EXPECT_EQ(log.Count("VFX system 0: one frame draws at most 43690 sprite particles; the rest are left out"), 1u)
        << log.Dump();
}

}  // namespace
