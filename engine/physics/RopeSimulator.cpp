/*
 * Simulates ropes as particle chains kept in one vector, with a rope's index as its handle.
 * Stepping takes one rope at a time: its free particles are integrated from their current and
 * previous positions, then neighbouring pairs are pulled towards the segment length. Pinning is
 * just an inverse mass of zero, which both phases read.
 */
#include "physics/RopeSimulator.h"

#include "physics/ClothSimulator.h"

namespace zorv::physics {

uint32_t RopeSimulator::AddRope(uint32_t segments, float length, const glm::vec3& start, const glm::vec3& end,
                                bool pinStart, bool pinEnd, float stiffness) {
    Rope rope;
    const float n = static_cast<float>(segments);
    // The mass is shared evenly: 4 segments make 5 particles of mass 0.2, so each inverse mass is
    // 5.
    const float inverseMass = 1.0f / (1.0f / static_cast<float>(segments + 1));  // total mass 1
    rope.particles.resize(static_cast<size_t>(segments) + 1);
    for (uint32_t i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / n;
        RopeParticle& p = rope.particles[i];
        p.position = end * t + start * (1.0f - t);
        p.previousPosition = p.position;
        p.inverseMass = inverseMass;
    }
    if (pinStart) rope.particles.front().inverseMass = 0.0f;
    if (pinEnd) rope.particles.back().inverseMass = 0.0f;
    rope.segmentLength = length / n;
    rope.stiffness = stiffness;
    m_ropes.push_back(std::move(rope));
    return static_cast<uint32_t>(m_ropes.size() - 1);
}

void RopeSimulator::RemoveRope(uint32_t index) {
    // Later ropes move down one place, so their indices change and Rope pointers from GetRope no
    // longer hold.
    if (index < m_ropes.size()) m_ropes.erase(m_ropes.begin() + index);
}

Rope* RopeSimulator::GetRope(uint32_t index) { return index < m_ropes.size() ? &m_ropes[index] : nullptr; }

const Rope* RopeSimulator::GetRope(uint32_t index) const {
    return index < m_ropes.size() ? &m_ropes[index] : nullptr;
}

void RopeSimulator::SetParticlePosition(uint32_t rope, uint32_t particle, const glm::vec3& position) {
    if (rope >= m_ropes.size() || particle >= m_ropes[rope].particles.size()) return;
    RopeParticle& p = m_ropes[rope].particles[particle];
    p.position = position;
    // Equal positions leave no implicit velocity. The inverse mass is untouched, so a pinned
    // particle stays pinned at its new place.
    p.previousPosition = position;
}

void RopeSimulator::Step(float dt, const glm::vec3& gravity, const glm::vec3& wind) {
    for (Rope& rope : m_ropes) {
        for (RopeParticle& p : rope.particles)
            if (p.inverseMass > 0.0f)
                IntegrateParticle(p.position, p.previousPosition, p.inverseMass, rope.damping, dt, gravity, wind);
        // Correcting one segment disturbs the next, so several passes are needed to spread a
        // correction along the chain.
        for (uint32_t it = 0; it < rope.iterations; ++it)
            for (size_t i = 0; i + 1 < rope.particles.size(); ++i) {
                RopeParticle& a = rope.particles[i];
                RopeParticle& b = rope.particles[i + 1];
                SolveDistance(a.position, a.inverseMass, b.position, b.inverseMass, rope.segmentLength,
                              rope.stiffness);
            }
    }
}

}  // namespace zorv::physics
