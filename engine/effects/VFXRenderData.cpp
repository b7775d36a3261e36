#include "effects/VFXRenderData.h"

#include <algorithm>
#include <cmath>

#include "effects/Particle.h"
#include "effects/VFXAsset.h"
#include "effects/VFXManager.h"
#include "world/Components.h"

namespace zorv::rhi {

void ParticlePool::AppendBeamSegments(const glm::vec3& origin, std::vector<VFXLineSegment>& out) const {
    out.reserve(out.size() + aliveCount);
    for (const Particle& p : particles)
        if (p.alive) out.push_back({origin, p.position, p.color});
}

void ParticlePool::AppendMeshInstances(std::vector<VFXMeshInstance>& out) const {
    out.reserve(out.size() + aliveCount);
    for (const Particle& p : particles) {
        if (!p.alive) continue;
        const float s = p.size;
        float c = 1.0f, n = 0.0f;
        if (p.rotation != 0.0f) {
            c = std::cos(p.rotation);
            n = std::sin(p.rotation);
        }
        VFXMeshInstance m;
        m.model[0] = {s * c, 0.0f, -s * n, 0.0f};
        m.model[1] = {0.0f, s, 0.0f, 0.0f};
        m.model[2] = {s * n, 0.0f, s * c, 0.0f};
        m.model[3] = {p.position, 1.0f};
        m.color = p.color;
        out.push_back(m);
    }
}

void ParticlePool::AppendRibbonSegments(const std::vector<std::vector<glm::vec3>>& trails,
                                        std::vector<VFXLineSegment>& out) const {
    out.reserve(out.size() + 4u * static_cast<size_t>(aliveCount));
    const size_t n = std::min(trails.size(), particles.size());
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles[i];
        const std::vector<glm::vec3>& points = trails[i];
        if (!p.alive || points.size() < 2) continue;
        const size_t m = points.size();
        for (size_t j = 1; j < m; ++j) {
            const float k = static_cast<float>(j) / static_cast<float>(m - 1);
            out.push_back({points[j - 1], points[j], {p.color.r * k, p.color.g * k, p.color.b * k, p.color.a}});
        }
    }
}

void ParticlePool::AppendVFXLights(const VFXEmitterDef& e, std::vector<PointLightComponent>& out) const {
    out.reserve(out.size() + aliveCount);
    for (const Particle& p : particles) {
        if (!p.alive) continue;
        PointLightComponent l{};
        l.position = p.position;
        l.reserved = 0;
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
}

void VFXFrameData::Clear() {
    segments.clear();
    meshes.clear();
    meshHandles.clear();
    lights.clear();
}

void ExtractVFXFrameData(const VFXManager& manager, VFXFrameData& out) {
    for (const VFXManager::InstanceSlot& slot : manager.Instances()) {
        if (!slot.alive || !slot.particles || !slot.runtime) continue;
        const VFXSystemAsset* system = manager.GetSystem(slot.system);
        if (!system) continue;
        const ParticleManager& pools = *slot.particles;
        for (uint32_t i = 0; i < system->emitters.size() && i < pools.PoolCount(); ++i) {
            const VFXEmitterDef& e = system->emitters[i];
            const ParticlePool& pool = pools.GetPool(slot.runtime->GetEmitterPoolIndex(i));
            switch (e.renderer) {
            case VFXRendererType::Mesh: {
                pool.AppendMeshInstances(out.meshes);
                out.meshHandles.resize(out.meshes.size(), e.meshHandle);
                break;
            }
            case VFXRendererType::Ribbon: {
                std::vector<std::vector<glm::vec3>> trails(pool.particles.size());
                for (uint32_t s = 0; s < trails.size(); ++s) trails[s] = slot.runtime->GetTrail(i, s);
                pool.AppendRibbonSegments(trails, out.segments);
                break;
            }
            case VFXRendererType::Beam: pool.AppendBeamSegments(slot.position, out.segments); break;
            case VFXRendererType::Light: pool.AppendVFXLights(e, out.lights); break;
            default: break;  // sprites are drawn from the pool itself
            }
        }
    }
}

}  // namespace zorv::rhi
