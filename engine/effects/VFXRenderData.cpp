/*
 * Copies alive particles into the per-frame lists for meshes, lights, beams and ribbons.
 * ExtractVFXFrameData walks the manager's instances, finds each emitter's pool through the runtime
 * and hands it to the Append function for its renderer type. An Append function returns false only
 * when it had to leave something out, which marks that list full for the rest of the walk and
 * reports the system. Records are added to what the lists already hold, so the caller clears
 * VFXFrameData between frames.
 */
#include "effects/VFXRenderData.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "effects/Particle.h"
#include "effects/VFXAsset.h"
#include "effects/VFXManager.h"
#include "world/Components.h"

namespace zorv::rhi {

namespace {

// Room for the records of the pool's alive particles, never past the limit.
template <typename T>
void ReserveFor(std::vector<T>& out, size_t records, size_t limit) {
    // An `out` already past the limit is left as it is, because reserve never shrinks a vector.
    out.reserve(std::min(limit, out.size() + records));
}

}  // namespace

bool ParticlePool::AppendBeamSegments(const glm::vec3& origin, std::vector<VFXLineSegment>& out, size_t limit) const {
    ReserveFor(out, aliveCount, limit);
    for (const Particle& p : particles) {
        if (!p.alive) continue;
        // Checked after the alive test, so a pool that fills the list exactly still returns true.
        if (out.size() >= limit) return false;
        out.push_back({origin, p.position, p.color});
    }
    return true;
}

bool ParticlePool::AppendMeshInstances(std::vector<VFXMeshInstance>& out, size_t limit) const {
    ReserveFor(out, aliveCount, limit);
    for (const Particle& p : particles) {
        if (!p.alive) continue;
        if (out.size() >= limit) return false;
        const float s = p.size;
        float c = 1.0f, n = 0.0f;
        if (p.rotation != 0.0f) {
            c = std::cos(p.rotation);
            n = std::sin(p.rotation);
        }
        VFXMeshInstance m;
        // Columns of a uniform scale s with a turn about Y: rotation r points the mesh's +Z at
        // (sin r, 0, cos r), which is the heading AlignToVelocity stores.
        m.model[0] = {s * c, 0.0f, -s * n, 0.0f};
        m.model[1] = {0.0f, s, 0.0f, 0.0f};
        m.model[2] = {s * n, 0.0f, s * c, 0.0f};
        m.model[3] = {p.position, 1.0f};
        m.color = p.color;
        out.push_back(m);
    }
    return true;
}

bool ParticlePool::AppendRibbonSegments(const std::vector<std::vector<glm::vec3>>& trails,
                                        std::vector<VFXLineSegment>& out, size_t limit) const {
    ReserveFor(out, 4u * static_cast<size_t>(aliveCount), limit);
    const size_t n = std::min(trails.size(), particles.size());
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles[i];
        const std::vector<glm::vec3>& points = trails[i];
        if (!p.alive || points.size() < 2) continue;
        const size_t m = points.size();
        // A trail goes in whole or not at all: with 8190 of 8192 used, a 4-point trail needs 3
        // segments and is refused. The first test keeps `limit - out.size()` from wrapping.
        if (out.size() > limit || m - 1 > limit - out.size()) return false;
        for (size_t j = 1; j < m; ++j) {
            // Trails are stored oldest point first, so the tail is dark and the head has full
            // colour: 5 points give 0.25, 0.5, 0.75 and 1. Alpha stays unscaled.
            const float k = static_cast<float>(j) / static_cast<float>(m - 1);
            out.push_back({points[j - 1], points[j], {p.color.r * k, p.color.g * k, p.color.b * k, p.color.a}});
        }
    }
    return true;
}

bool ParticlePool::AppendVFXLights(const VFXEmitterDef& e, std::vector<PointLightComponent>& out, size_t limit) const {
    ReserveFor(out, aliveCount, limit);
    for (const Particle& p : particles) {
        if (!p.alive) continue;
        if (out.size() >= limit) return false;
        PointLightComponent l{};
        l.position = p.position;
        l.reserved = 0;
        // The particle's colour, alpha and size scale the emitter's light, so a particle that
        // fades or shrinks dims it or narrows its reach.
        l.color = e.lightColor * glm::vec3(p.color);
        l.intensity = e.lightIntensity * p.color.a;
        l.radius = e.lightRange * p.size;
        l.constantAttenuation = 1.0f;
        l.linearAttenuation = 0.09f;
        l.quadraticAttenuation = 0.032f;
        l.runtimeFlag = false;
        l.rendererSlot = -1;
        out.push_back(l);
    }
    return true;
}

void VFXFrameData::Clear() {
    segments.clear();
    meshes.clear();
    meshHandles.clear();
    lights.clear();
}

void VFXFrameData::ReportLeftOut(const VFXManager& manager, uint32_t system, size_t bound, const char* what) {
    std::string name = manager.GetSystemPath(system);
    if (name.empty()) name = "system " + std::to_string(system);
    // The set is keyed by name, not by bound, so a system that meets two bounds is reported for
    // the first one only.
    if (!namedSystems.insert(name).second) return;
    core::Log<"Rendering">(core::LogLevel::Warning, "VFX {}: one frame draws at most {} {}; the rest are left out",
                           core::LoggedName(name), bound, what);
}

void ExtractVFXFrameData(const VFXManager& manager, VFXFrameData& out) {
    static const std::vector<std::vector<glm::vec3>> kNoTrails;
    // Once a list is full the pools behind it are not walked again this frame;
    // the first system left out is named.
    bool segmentsFull = false, meshesFull = false, lightsFull = false;
    auto leftOut = [&](bool& full, uint32_t system, size_t bound, const char* what) {
        full = true;
        out.ReportLeftOut(manager, system, bound, what);
    };
    for (const VFXManager::InstanceSlot& slot : manager.Instances()) {
        if (segmentsFull && meshesFull && lightsFull) break;
        if (!slot.alive || !slot.particles || !slot.runtime) continue;
        const VFXSystemAsset* system = manager.GetSystem(slot.system);
        if (!system) continue;
        const ParticleManager& pools = *slot.particles;
        for (uint32_t i = 0; i < system->emitters.size() && i < pools.PoolCount(); ++i) {
            const VFXEmitterDef& e = system->emitters[i];
            // The runtime maps emitter to pool; the two numbers need not be equal.
            const ParticlePool& pool = pools.GetPool(slot.runtime->GetEmitterPoolIndex(i));
            switch (e.renderer) {
            case VFXRendererType::Mesh: {
                // Leaves the switch, not the loop: emitters of other renderer types still reach
                // their own lists.
                if (meshesFull) break;
                if (!pool.AppendMeshInstances(out.meshes, kMaxVFXFrameMeshes))
                    leftOut(meshesFull, slot.system, kMaxVFXFrameMeshes, "mesh particles");
                // Also runs after a partial append. It adds this emitter's handle for just the new
                // entries, keeping meshHandles parallel to meshes.
                out.meshHandles.resize(out.meshes.size(), e.meshHandle);
                break;
            }
            case VFXRendererType::Ribbon: {
                if (segmentsFull) break;
                // The runtime's own lists, one per slot: read in place, never copied.
                const auto& trails = i < slot.runtime->trails.size() ? slot.runtime->trails[i] : kNoTrails;
                if (!pool.AppendRibbonSegments(trails, out.segments, kMaxVFXFrameSegments))
                    leftOut(segmentsFull, slot.system, kMaxVFXFrameSegments, "beam and ribbon segments");
                break;
            }
            case VFXRendererType::Beam:
                if (segmentsFull) break;
                if (!pool.AppendBeamSegments(slot.position, out.segments, kMaxVFXFrameSegments))
                    leftOut(segmentsFull, slot.system, kMaxVFXFrameSegments, "beam and ribbon segments");
                break;
            case VFXRendererType::Light:
                if (lightsFull) break;
                if (!pool.AppendVFXLights(e, out.lights, kMaxVFXFrameLights))
                    leftOut(lightsFull, slot.system, kMaxVFXFrameLights, "particle lights");
                break;
            default: break;  // sprites are drawn from the pool itself
            }
        }
    }
}

}  // namespace zorv::rhi
