/*
 * Turns one force record into a change of one particle's velocity over a step of dt, and keeps the
 * list of such records. ApplyAll runs the list in order on one particle, so a later force works on
 * the velocity the earlier ones left. Positions are read here, but the caller moves them.
 */
#include "effects/ParticleForce.h"

#include <algorithm>
#include <cmath>

#include "effects/Particle.h"

namespace zorv::rhi {

void ParticleForce::Apply(Particle& p, float dt) const {
    if (!enabled) return;
    glm::vec3& v = p.velocity;
    const float s = strength;
    switch (type) {
    case ParticleForceType::Directional: v += dt * (s * direction); break;
    case ParticleForceType::Vortex: {
        glm::vec3 d = center - p.position;
        // Leaves only the offset across the axis, provided the axis has unit length.
        d -= axis * glm::dot(axis, d);
        const float r = glm::length(d);
        if (!(r > 0.001f)) return;
        const glm::vec3 t = glm::cross(axis, d);
        const float tl = glm::length(t);
        // A zero-length axis leaves no tangent to normalise: only the pull remains.
        if (tl > 0.0f) v += dt * s * t / tl;
        // The inward pull is a tenth of the swirl and does not weaken with distance.
        v += (d / r) * s * 0.1f * dt;
        break;
    }
    case ParticleForceType::Attractor: {
        const glm::vec3 d = position - p.position;
        const float r = glm::length(d);
        // Linear falloff: with radius 10, a particle at distance 2.5 gets 0.75 of the strength.
        if (r > 0.001f && r < radius) v += dt * (d / r) * s * (1.0f - r / radius);
        break;
    }
    case ParticleForceType::Turbulence: {
        const float f = frequency, a = p.age;
        const glm::vec3 q = p.position;
        glm::vec3 n{std::sin(2.0f * a + f * q.y) * std::cos(1.3f * f * q.z),
                    std::sin(0.7f * f * q.z + 1.5f * a) * std::cos(1.1f * f * q.x),
                    std::sin(0.9f * f * q.x + 1.8f * a) * std::cos(1.2f * f * q.y)};
        // The sum above is the first octave, so octaves 0 and 1 act alike, and 3 adds rounds of
        // weight 0.5 and 0.25.
        float fi = f, wi = 1.0f;
        for (uint32_t i = 1; i < octaves; ++i) {
            fi *= 2.0f;
            wi *= 0.5f;
            n.x += wi * std::sin(fi * q.y);
            n.y += wi * std::sin(fi * q.z);
            n.z += wi * std::sin(fi * q.x);
        }
        v += dt * (s * n);
        break;
    }
    case ParticleForceType::Drag: {
        const float q = glm::length(v);
        if (!(q > 0.001f)) return;
        // The cap lets drag stop a particle but not reverse it: at coefficient 0.5 and dt 0.1,
        // speed 10 loses 5, while speed 100 would lose 500 and loses 100.
        const float g = std::min(q, dragCoefficient * q * q * dt);
        v -= g * (v / q);
        break;
    }
    default: break;
    }
}

uint32_t ParticleForceManager::AddForce(const ParticleForce& force) {
    forces.push_back(force);
    return static_cast<uint32_t>(forces.size() - 1);
}

void ParticleForceManager::RemoveForce(uint32_t index) {
    if (index < forces.size()) forces.erase(forces.begin() + index);
}

void ParticleForceManager::ApplyAll(Particle& p, float dt) const {
    for (const ParticleForce& f : forces) f.Apply(p, dt);
}

std::unique_ptr<ParticleForceManager> CreateParticleForceManager() { return std::make_unique<ParticleForceManager>(); }

}  // namespace zorv::rhi
