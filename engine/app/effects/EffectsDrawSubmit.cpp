/*
 * Gathers one frame's sprites, meshes, lights, decals and trail ribbons into a single draw list.
 * BuildEffectsDrawList clears the list before filling it, so AddTrailRibbons, which only adds, has
 * to run after it. Any of its four sources may be null and then adds nothing. Sprites share a
 * limited space: the plain particle pools go first, and the effect instances take what is left in
 * slot order.
 */
#include "app/effects/EffectsDrawSubmit.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/Log.h"
#include "effects/DecalManager.h"
#include "effects/ParticleManager.h"
#include "effects/TrailManager.h"
#include "effects/VFXAsset.h"
#include "effects/VFXManager.h"
#include "effects/VFXRenderData.h"
#include "rhi/EffectsDrawList.h"

namespace zorv::app {

namespace {

// Adds the pool's alive particles to the open batch; false once the batch is full.
bool AddPoolSprites(const rhi::ParticlePool& pool, rhi::EffectsDrawList& out) {
    for (const rhi::Particle& p : pool.particles) {
        // Dead particles are passed over before AddSprite is tried, so they use no space. Those
        // added before a refusal stay in the batch.
        if (p.alive && !out.AddSprite(p.position, p.color, p.size)) return false;
    }
    return true;
}

void WarnSpriteFallbackOnce(uint8_t kind) {
    static std::atomic<bool> warned{false};
    // The exchange sets the flag and returns its old value in one step, so two threads cannot both
    // log. The flag is shared by all kinds: after the first warning, other kinds fall back
    // silently.
    if (warned.exchange(true)) return;
    core::Log<"Rendering">(core::LogLevel::Warning,
                           "DrawVFXSystem: {} renderer falls back to Sprite until V3-followup wires the dedicated draw path",
                           rhi::VFXRendererTypeName(kind));
}

}  // namespace

void BuildEffectsDrawList(const rhi::ParticleManager* pools, const rhi::VFXManager* vfx,
                          rhi::VFXFrameData* records, const rhi::DecalManager* decals,
                          rhi::EffectsDrawList& out) {
    out.Clear();
    if (pools) {
        out.BeginSpriteBatch();
        for (const rhi::ParticlePool& pool : pools->pools) {
            // Leaves the loop rather than the function, so the batch is still closed below.
            if (!AddPoolSprites(pool, out)) break;
        }
        out.EndSpriteBatch();
    }
    if (vfx) {
        for (uint32_t index = 0; index < vfx->Instances().size(); ++index) {
            const rhi::VFXManager::InstanceSlot& slot = vfx->Instances()[index];
            // A slot may be dead or lack its particles or runtime, and both are dereferenced
            // further down.
            if (!slot.alive || !slot.particles || !slot.runtime) continue;
            const rhi::VFXSystemAsset* system = vfx->GetSystem(slot.system);
            if (!system) continue;
            // Each instance its own batch: its own region of the frame's vertex buffer.
            out.BeginSpriteBatch();
            const rhi::ParticleManager& instancePools = *slot.particles;
            // The system's emitter count and the instance's pool count may differ: 5 emitters with
            // 3 pools walks 3.
            const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(system->emitters.size()), instancePools.PoolCount());
            bool full = false;
            for (uint32_t i = 0; i < n && !full; ++i) {
                const uint8_t kind = system->emitters[i].renderer;
                // Known kinds other than Sprite are left out of the sprite batch. Values above
                // Light get past this test and are drawn as sprites after a warning, so the test
                // relies on Light being the highest known kind.
                if (kind != rhi::VFXRendererType::Sprite && kind <= rhi::VFXRendererType::Light) continue;
                if (kind > rhi::VFXRendererType::Light) WarnSpriteFallbackOnce(kind);
                const uint32_t poolIndex = slot.runtime->GetEmitterPoolIndex(i);
                // The runtime maps emitters to pools, so the mapped index needs a check of its own
                // even though i is in range.
                if (poolIndex >= instancePools.PoolCount()) continue;
                full = !AddPoolSprites(instancePools.GetPool(poolIndex), out);
            }
            out.EndSpriteBatch();
            // No instance after this one could add a sprite: their pools are not walked.
            if (out.SpritesFull()) {
                // Reported only if this instance had a particle refused; one that fills the space
                // exactly lost nothing, though the walk still ends. Six vertices make a sprite, so
                // a capacity of 600 would be reported as 100.
                if (full && records)
                    records->ReportLeftOut(*vfx, slot.system, rhi::kSpriteVertexCapacity / 6, "sprite particles");
                break;
            }
        }
    }
    if (records) {
        // Records and handles are matched by index, so the shorter list sets the count: 5 records
        // with 3 handles add 3 meshes.
        const size_t meshes = std::min(records->meshes.size(), records->meshHandles.size());
        out.meshes.reserve(meshes);
        for (size_t i = 0; i < meshes; ++i) {
            out.meshes.push_back({records->meshHandles[i], records->meshes[i].model, records->meshes[i].color});
        }
        out.lights.assign(records->lights.begin(), records->lights.end());
    }
    if (decals) {
        out.decals.reserve(decals->instances.size());
        for (const rhi::DecalInstance& d : decals->instances) out.decals.push_back({d.model, d.colour});
    }
}

void AddTrailRibbons(const rhi::TrailManager& trails, const glm::vec3& camera, rhi::EffectsDrawList& out) {
    // Declared outside the loop so that the arrays keep their memory from trail to trail; they are
    // emptied before each one so no points carry over.
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    for (const rhi::Trail& trail : trails.trails) {
        positions.clear();
        uvs.clear();
        colors.clear();
        trail.BuildRibbon(camera, positions, uvs, colors);
        // The first ribbon refused ends the walk, so later trails are not tried even if they are
        // shorter. The warning appears once per run, while the cut applies in every frame where
        // space runs out.
        if (out.AddRibbon(positions, uvs, colors)) continue;
        static std::atomic<bool> warned{false};
        if (!warned.exchange(true)) {
            core::Log<"Rendering">(core::LogLevel::Warning,
                                   "Trail ribbons: {} trail(s) exceed the frame's {} ribbon vertices; the rest are not drawn",
                                   trails.TrailCount(), rhi::kRibbonVertexCapacity);
        }
        return;
    }
}

}  // namespace zorv::app
