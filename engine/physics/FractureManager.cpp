/*
 * Breaks a box into pieces by one of several patterns, turns the pieces into debris entities and
 * removes those once their lifetime is over. Fracture only computes a result, in coordinates
 * relative to the box centre; SpawnDebris adds the origin and creates the entities, and
 * UpdateDebris ages them. The random numbers come from one generator per thread, reseeded for each
 * fracture, so the result depends on the seed and the arguments. The number and order of draws are
 * part of that result.
 */
#include "physics/FractureManager.h"

#include <cmath>
#include <random>

#include "core/Log.h"
#include "physics/PhysicsComponents.h"
#include "world/World.h"

namespace zorv::physics {

using core::Log;
using core::LogLevel;

namespace {

// Computed as written rather than through a library distribution, whose float generation
// differs between standard libraries.
thread_local std::mt19937 t_generator;

void GenerateRandom(std::vector<FracturePiece>& out, uint32_t n, const glm::vec3& b, const glm::vec3& rel, float s) {
    const float root = std::cbrt(static_cast<float>(n));
    for (uint32_t i = 0; i < n; ++i) {
        FracturePiece p;
        // Separate statements fix the order of the draws. Swapping them, or adding a draw, changes
        // the pieces a given seed produces.
        const float z = RandomRange(-b.z, b.z);
        const float y = RandomRange(-b.y, b.y);
        const float x = RandomRange(-b.x, b.x);
        p.position = {x, y, z};
        // Dividing by the cube root keeps the summed volume near that of the box: 8 pieces of a
        // box with half size 1 get half sizes from 0.6 / 2 = 0.3 up to 0.6.
        p.halfExtents = b * RandomRange(0.6f, 1.2f) / root;
        const glm::vec3 d = p.position - rel;
        const float len = glm::length(d);
        glm::vec3 dir;
        // A piece almost on the impact point has no clear direction away from it and gets a random
        // one that points upwards.
        if (len > 0.001f) {
            dir = d / len;
        } else {
            dir.z = RandomRange(-1.0f, 1.0f);
            dir.y = RandomRange(0.5f, 1.0f);
            dir.x = RandomRange(-1.0f, 1.0f);
        }
        const float k = RandomRange(0.5f, 1.5f);
        // An extra 0.3 of the speed lifts each piece: direction (1, 0, 0), speed 10 and k = 1 give
        // (10, 3, 0).
        p.velocity = {dir.x * s * k, 0.3f * s + dir.y * s * k, dir.z * s * k};
        out.push_back(p);
    }
}

void GenerateGrid(std::vector<FracturePiece>& out, uint32_t n, const glm::vec3& b, float s) {
    // Rounded up so that the cells suffice: 10 pieces need 3 cells per axis, 27 in all.
    const auto cells = static_cast<uint32_t>(std::ceil(std::cbrt(static_cast<float>(n))));
    if (cells == 0) return;
    const glm::vec3 c = 2.0f * b / static_cast<float>(cells);
    for (uint32_t i = 0; i < cells; ++i)
        for (uint32_t j = 0; j < cells; ++j)
            for (uint32_t k = 0; k < cells; ++k) {
                // Filling stops at n, with z running fastest and x slowest. With 10 pieces in 27
                // cells, the layer at the lowest x is full and the next holds one.
                if (out.size() >= n) return;
                FracturePiece p;
                p.position = {(static_cast<float>(i) + 0.5f) * c.x - b.x, (static_cast<float>(j) + 0.5f) * c.y - b.y,
                              (static_cast<float>(k) + 0.5f) * c.z - b.z};
                // Half a cell would make neighbours touch; 0.45 leaves a gap of a tenth of a cell.
                p.halfExtents = 0.45f * c;
                // With an odd number of cells the middle one lies at zero, which can't be
                // normalized without the small offset.
                const glm::vec3 dir = glm::normalize(p.position + glm::vec3(0.001f));
                p.velocity = dir * s * RandomRange(0.3f, 1.0f);
                out.push_back(p);
            }
}

// Places pieces around the impact point in the xz plane at even angles, four of them a quarter
// turn apart. The x and z distances are drawn separately, so the ring is uneven, and positions
// aren't limited to the box.
void GenerateRadial(std::vector<FracturePiece>& out, uint32_t n, const glm::vec3& b, const glm::vec3& rel, float s) {
    const float r = 0.5f * glm::length(b);
    const float root = std::cbrt(static_cast<float>(n));
    for (uint32_t i = 0; i < n; ++i) {
        const float theta = (static_cast<float>(i) / static_cast<float>(n)) * 6.2831f;
        const float a = RandomRange(0.5f, 1.0f);
        const float h = RandomRange(-b.y / 2.0f, b.y / 2.0f);
        const float bb = RandomRange(0.5f, 1.0f);
        FracturePiece p;
        p.position = {rel.x + bb * r * std::cos(theta), rel.y + h, rel.z + a * r * std::sin(theta)};
        p.halfExtents = b * RandomRange(0.5f, 1.0f) / root;
        const float k = RandomRange(0.5f, 1.5f);
        p.velocity = {s * std::cos(theta) * k, 0.5f * s * k, s * std::sin(theta) * k};
        out.push_back(p);
    }
}

}  // namespace

// Uses the upper 24 bits of one draw, which a float holds exactly, so u lies in [0, 1). A draw of
// 0x80000000 gives u = 0.5, and the range 2 to 4 then yields 3.
float RandomRange(float lo, float hi) {
    const uint32_t d = t_generator();
    const float u = static_cast<float>(d >> 8) / 16777216.0f;
    return lo + u * (hi - lo);
}

FractureResult FractureManager::Fracture(const FractureParams& params, const glm::vec3& origin,
                                         const glm::vec3& halfSize, const glm::vec3& impactPoint,
                                         const glm::vec3& impactDirection) const {
    // Reseeding makes a call independent of earlier ones: the same seed and arguments give the
    // same pieces again.
    t_generator.seed(seed);
    FractureResult result;
    result.impactPoint = impactPoint;
    result.impactDirection = impactDirection;
    result.totalMass = static_cast<float>(params.pieceCount) * params.massPerPiece;
    // The pieces are laid out around the box centre, so the impact point has to be in the same
    // space.
    const glm::vec3 rel = impactPoint - origin;
    const uint32_t n = params.pieceCount;
    if (n > 0) {
        switch (static_cast<FracturePattern>(params.pattern)) {
            case FracturePattern::Random: GenerateRandom(result.pieces, n, halfSize, rel, params.impulseSpeed); break;
            case FracturePattern::Grid: GenerateGrid(result.pieces, n, halfSize, params.impulseSpeed); break;
            case FracturePattern::Radial: GenerateRadial(result.pieces, n, halfSize, rel, params.impulseSpeed); break;
            case FracturePattern::DoubleGrid: GenerateGrid(result.pieces, 2 * n, halfSize, params.impulseSpeed); break;
            // An unknown pattern yields no pieces, just as a count of zero does.
            default: break;
        }
    }
    for (FracturePiece& p : result.pieces) p.mass = params.massPerPiece;
    return result;
}

// The ids come back in the order of result.pieces. Velocity and mass aren't put on the entities,
// so a caller that needs them can pair both lists by index.
std::vector<EntityID> FractureManager::SpawnDebris(core::World& world, const FractureResult& result,
                                                   const glm::vec3& origin, float lifetime) {
    std::vector<EntityID> spawned;
    spawned.reserve(result.pieces.size());
    for (const FracturePiece& piece : result.pieces) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = origin + piece.position;
        // Scale takes the full size, twice the half extents: 0.3 becomes 0.6.
        t.scale = piece.halfExtents * 2.0f;
        world.AddComponent(e, t);
        world.AddComponent(e, DebrisLifetimeComponent{lifetime, 0.0f});
        ++activeDebris;
        spawned.push_back(e);
    }
    return spawned;
}

void FractureManager::UpdateDebris(core::World& world, float step) {
    std::vector<EntityID> expired;
    world.Each<DebrisLifetimeComponent>([&](EntityID e, DebrisLifetimeComponent& debris) {
        debris.age += step;
        // A lifetime of zero or less means the debris never expires here, though its age still
        // grows.
        if (debris.lifetime > 0.0f && debris.age >= debris.lifetime) expired.push_back(e);
    });
    // Destroying moves rows, so it waits until the walk is over.
    for (const EntityID e : expired) {
        world.DestroyEntity(e);
        // The walk covers all entities with the component, including those this manager didn't
        // spawn, so the unsigned counter is kept from wrapping below zero.
        if (activeDebris > 0) --activeDebris;
    }
}

void fracture_system::Register(core::World& world, FractureManager& manager) {
    world.AddSystem(core::SystemDescriptor{
        "FractureUpdate", 2, 80,
        [&manager](core::World& w, double step) { manager.UpdateDebris(w, static_cast<float>(step)); }});
    Log<"Physics">(LogLevel::Info, "Fracture system registered");
}

}  // namespace zorv::physics
