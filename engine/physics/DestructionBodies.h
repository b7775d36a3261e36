#pragma once
// The physics proxy of a destructible: one dynamic body per released piece,
// made through the physics world, impulses on those bodies, and their removal.
// It owns neither the world nor the geometry.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::physics {

class PhysicsWorld;
struct DestructibleGeometry;
struct PieceImpulse;

struct DestructionBodies {
    PhysicsWorld* world = nullptr;
    DestructibleGeometry* geometry = nullptr;
    std::vector<uint32_t> bodyOfPiece;  // by piece id; 0xFFFFFFFF = none

    // Removes the bodies made for a previous binding first.
    void Bind(PhysicsWorld& physicsWorld, DestructibleGeometry& destructible);
    void Reset();
    bool IsBound() const { return world && geometry; }
    uint32_t BodyOfPiece(uint32_t pieceId) const;
    uint32_t BodyCount() const;
    // Bodies for released mesh pieces that have none yet; returns how many were made.
    uint32_t CreateBodies();
    uint32_t ApplyImpulses(const std::vector<PieceImpulse>& impulses);
    void RemoveAllBodies();
};

}  // namespace zorv::physics
