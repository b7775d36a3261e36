#pragma once
// The engine's own cloth: rectangular particle grids integrated with Verlet
// steps and held together by distance constraints relaxed a fixed number of
// times per step, meeting sphere and plane colliders. Not part of the rigid-body
// world: cloth neither pushes nor is pushed by bodies. Main thread only.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::core {
class World;
}

namespace zorv::physics {

struct ClothParticle {
    glm::vec3 position{0.0f};
    glm::vec3 previousPosition{0.0f};  // velocity is position - previousPosition
    float inverseMass = 1.0f;          // 0 pins the particle
};

struct DistanceConstraint {
    uint32_t a = 0;
    uint32_t b = 0;
    float restLength = 0.0f;
};

struct SphereCollider {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};

// The points p with dot(normal, p) = distance; the front side has the larger dot product.
struct PlaneCollider {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
};

struct Cloth {
    std::vector<ClothParticle> particles;  // column c, row r at c + r * columns
    std::vector<DistanceConstraint> constraints;
    uint32_t columns = 0;
    uint32_t rows = 0;
    float stiffness = 0.9f;
    float damping = 0.01f;
    uint32_t iterations = 4;

    // Needs at least two columns and two rows. Hangs in z = 0 from y = 0 down, centred on x = 0.
    void BuildGrid(uint32_t columns, uint32_t rows, float width, float height, float totalMass, bool pinTopRow);
    glm::vec3 GetParticlePosition(uint32_t column, uint32_t row) const;
    void PinParticle(uint32_t column, uint32_t row);
    void SetParticleMass(uint32_t column, uint32_t row, float mass);
    void Integrate(float dt, const glm::vec3& gravity, const glm::vec3& wind);
    void SolveConstraints();
    void CollideSphere(const SphereCollider& sphere);
    void CollidePlane(const PlaneCollider& plane);
};

class ClothSimulator {
public:
    uint32_t CreateCloth(uint32_t columns, uint32_t rows, float width, float height, float totalMass,
                         bool pinTopRow);
    void RemoveCloth(uint32_t index);
    Cloth* GetCloth(uint32_t index);
    const Cloth* GetCloth(uint32_t index) const;
    uint32_t ClothCount() const { return static_cast<uint32_t>(m_cloths.size()); }
    void AddSphereCollider(const glm::vec3& center, float radius);
    void AddPlaneCollider(const glm::vec3& normal, float distance);
    void ClearColliders();
    void Step(float dt, const glm::vec3& gravity, const glm::vec3& wind);

private:
    std::vector<Cloth> m_cloths;
    std::vector<SphereCollider> m_spheres;
    std::vector<PlaneCollider> m_planes;
};

// One distance-constraint pass step, shared by cloth and ropes.
void SolveDistance(glm::vec3& pa, float wa, glm::vec3& pb, float wb, float rest, float stiffness);
// Verlet integration of one free particle.
void IntegrateParticle(glm::vec3& position, glm::vec3& previous, float inverseMass, float damping, float dt,
                       const glm::vec3& gravity, const glm::vec3& wind);

namespace cloth_system {
// "ClothSimulation", phase 1, priority 45: steps every cloth once per fixed step without wind.
// The engine steps cloth from its frame body and does not register this.
void Register(core::World& world, ClothSimulator& simulator);
}  // namespace cloth_system

}  // namespace zorv::physics
