/*
 * Steps grids of particles whose speed is implied by the gap between current and previous
 * position. Within a step the order matters: free particles are integrated, the distance
 * constraints are relaxed in several passes, and then particles are moved out of the spheres and
 * finally the planes. An inverse mass of zero keeps a particle still in all of these stages.
 * Constraints and colliders change only the current position, so their corrections turn into
 * velocity in the next step. Cloths are addressed by their index in one vector, and colliders are
 * shared by all of them.
 */
#include "physics/ClothSimulator.h"

#include <cmath>

#include "core/Log.h"
#include "world/World.h"

namespace zorv::physics {

using core::Log;
using core::LogLevel;

// w must be above zero, because gravity is divided by it before the common factor w cancels that
// out again. The carried motion v is a displacement per step, not per second: from 0.9 to 1.0 with
// damping 0.01 it is 0.099, whatever dt is.
void IntegrateParticle(glm::vec3& position, glm::vec3& previous, float w, float damping, float dt,
                       const glm::vec3& gravity, const glm::vec3& wind) {
    const glm::vec3 v = (position - previous) * (1.0f - damping);
    previous = position;
    // Gravity is an acceleration, wind a force (its effect grows with the inverse mass).
    position = position + v + (gravity / w + wind) * w * dt * dt;
}

// Moves both ends along their connecting line, sharing the correction by inverse mass. With length
// 1.2, rest 1.0, stiffness 0.9 and equal weights, e is 1/6 and each end moves 0.09, leaving 1.02.
// If one weight is zero, the other end takes the whole correction.
void SolveDistance(glm::vec3& pa, float wa, glm::vec3& pb, float wb, float rest, float stiffness) {
    const glm::vec3 delta = pb - pa;
    const float d = glm::length(delta);
    // Coinciding points give no direction to push along, and the division by d below would fail.
    if (d < 0.0001f) return;
    const float w = wa + wb;
    // Two pinned ends have nothing to move, and w is a divisor.
    if (w <= 0.0f) return;
    const float e = (d - rest) / d;
    pa += delta * e * stiffness * wa / w;
    pb -= delta * e * stiffness * wb / w;
}

void Cloth::BuildGrid(uint32_t c, uint32_t r, float width, float height, float totalMass, bool pinTopRow) {
    columns = c;
    rows = r;
    particles.assign(static_cast<size_t>(c) * r, ClothParticle{});
    const float dx = width / static_cast<float>(c - 1);
    const float dy = height / static_cast<float>(r - 1);
    // The total mass is spread evenly: 2.0 over 4 x 5 particles is 0.1 each, so an inverse mass of
    // 10. Pinned particles count in the division too.
    const float inverseMass = 1.0f / (totalMass / static_cast<float>(c * r));
    for (uint32_t row = 0; row < r; ++row)
        for (uint32_t col = 0; col < c; ++col) {
            ClothParticle& p = particles[col + row * c];
            p.position = {static_cast<float>(col) * dx - width / 2.0f, -static_cast<float>(row) * dy, 0.0f};
            // Equal positions mean the cloth starts at rest.
            p.previousPosition = p.position;
            p.inverseMass = (pinTopRow && row == 0) ? 0.0f : inverseMass;
        }
    // Building again on the same cloth must not keep links that index the old grid.
    constraints.clear();
    const float shear = std::sqrt(dx * dx + dy * dy);
    for (uint32_t row = 0; row < r; ++row)
        for (uint32_t col = 0; col < c; ++col) {
            const uint32_t l = col + row * c;
            if (col + 1 < c) constraints.push_back({l, l + 1, dx});
            if (row + 1 < r) constraints.push_back({l, l + c, dy});
            // Each cell gets one diagonal only, from its upper left to its lower right corner.
            if (col + 1 < c && row + 1 < r) constraints.push_back({l, l + c + 1, shear});
            // Links that skip one particle resist folding; the next line does the same down the
            // rows. A 3 x 3 grid ends up with 12 edge, 4 diagonal and 6 skipping links.
            if (col + 2 < c) constraints.push_back({l, l + 2, 2.0f * dx});
            if (row + 2 < r) constraints.push_back({l, l + 2 * c, 2.0f * dy});
        }
}

glm::vec3 Cloth::GetParticlePosition(uint32_t column, uint32_t row) const {
    // The zero vector is also a possible position, so the result alone doesn't tell a caller that
    // the index was out of range.
    if (column >= columns || row >= rows) return glm::vec3(0.0f);
    return particles[column + row * columns].position;
}

void Cloth::PinParticle(uint32_t column, uint32_t row) {
    if (column >= columns || row >= rows) return;
    particles[column + row * columns].inverseMass = 0.0f;
}

// Also frees a pinned particle, since a positive mass gives it a nonzero inverse again.
void Cloth::SetParticleMass(uint32_t column, uint32_t row, float mass) {
    if (column >= columns || row >= rows) return;
    particles[column + row * columns].inverseMass = 1.0f / mass;
}

// A dt of zero or less skips the constraint passes as well, so the cloth doesn't change at all.
// Pinned particles are left out because IntegrateParticle divides by the inverse mass.
void Cloth::Integrate(float dt, const glm::vec3& gravity, const glm::vec3& wind) {
    if (dt <= 0.0f) return;
    for (ClothParticle& p : particles)
        if (p.inverseMass > 0.0f)
            IntegrateParticle(p.position, p.previousPosition, p.inverseMass, damping, dt, gravity, wind);
    for (uint32_t i = 0; i < iterations; ++i) SolveConstraints();
}

// Positions are updated in place, so each constraint already sees the corrections of those before
// it. The order of the list therefore affects the result, and repeated passes spread a correction
// further through the grid.
void Cloth::SolveConstraints() {
    for (const DistanceConstraint& c : constraints) {
        ClothParticle& a = particles[c.a];
        ClothParticle& b = particles[c.b];
        SolveDistance(a.position, a.inverseMass, b.position, b.inverseMass, c.restLength, stiffness);
    }
}

void Cloth::CollideSphere(const SphereCollider& sphere) {
    for (ClothParticle& p : particles) {
        if (p.inverseMass <= 0.0f) continue;
        const glm::vec3 d = p.position - sphere.center;
        const float len = glm::length(d);
        // The particle goes to the nearest surface point: at 0.5 from the centre of a sphere of
        // radius 1 it moves out to 1. Near the centre there is no usable direction, so it stays
        // where it is.
        if (len < sphere.radius && len > 0.001f) p.position = sphere.center + d / len * sphere.radius;
    }
}

void Cloth::CollidePlane(const PlaneCollider& plane) {
    for (ClothParticle& p : particles) {
        if (p.inverseMass <= 0.0f) continue;
        // s is a true distance only if the normal has unit length. With normal (0, 1, 0) and
        // distance 0, a particle at y = -0.2 gives s = -0.2 and is lifted to y = 0.
        const float s = glm::dot(plane.normal, p.position) - plane.distance;
        if (s < 0.0f) p.position -= plane.normal * s;
    }
}

uint32_t ClothSimulator::CreateCloth(uint32_t columns, uint32_t rows, float width, float height, float totalMass,
                                     bool pinTopRow) {
    m_cloths.emplace_back();
    m_cloths.back().BuildGrid(columns, rows, width, height, totalMass, pinTopRow);
    return static_cast<uint32_t>(m_cloths.size() - 1);
}

// Later cloths move down by one, so indices held for them must be adjusted.
void ClothSimulator::RemoveCloth(uint32_t index) {
    if (index < m_cloths.size()) m_cloths.erase(m_cloths.begin() + index);
}

// The pointer goes into the vector and must not be kept across CreateCloth or RemoveCloth.
Cloth* ClothSimulator::GetCloth(uint32_t index) { return index < m_cloths.size() ? &m_cloths[index] : nullptr; }

const Cloth* ClothSimulator::GetCloth(uint32_t index) const {
    return index < m_cloths.size() ? &m_cloths[index] : nullptr;
}

void ClothSimulator::AddSphereCollider(const glm::vec3& center, float radius) { m_spheres.push_back({center, radius}); }

void ClothSimulator::AddPlaneCollider(const glm::vec3& normal, float distance) {
    m_planes.push_back({normal, distance});
}

void ClothSimulator::ClearColliders() {
    m_spheres.clear();
    m_planes.clear();
}

void ClothSimulator::Step(float dt, const glm::vec3& gravity, const glm::vec3& wind) {
    for (Cloth& cloth : m_cloths) {
        cloth.Integrate(dt, gravity, wind);
        for (const SphereCollider& s : m_spheres) cloth.CollideSphere(s);
        // Planes come last, so where a sphere and a plane disagree the plane wins. No constraint
        // pass follows, so links may end the step slightly off their rest length.
        for (const PlaneCollider& p : m_planes) cloth.CollidePlane(p);
    }
}

void cloth_system::Register(core::World& world, ClothSimulator& simulator) {
    // The simulator is captured by reference and must outlive the registered system.
    world.AddSystem(core::SystemDescriptor{"ClothSimulation", 1, 45, [&simulator](core::World&, double step) {
                                               simulator.Step(static_cast<float>(step), glm::vec3(0, -9.81f, 0),
                                                              glm::vec3(0.0f));
                                           }});
    Log<"Physics">(LogLevel::Info, "Cloth simulation system registered");
}

}  // namespace zorv::physics
