#pragma once
// Run-time destruction of a DestructibleGeometry: damage spheres that release
// pieces, release of pieces whose parent chain no longer reaches an anchored
// piece, and field impulses (directional, radial, noise) on released pieces.
// Everything walks pieces by level, then id.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::physics {

struct DestructibleGeometry;

struct DamageSphere {
    glm::vec3 center{0.0f};
    float amount = 0.0f;  // damage at the centre
    float radius = 0.0f;
};

enum class FieldKind : uint8_t { Directional = 0, Radial = 1, Noise = 2 };

struct DestructionField {
    uint8_t kind = static_cast<uint8_t>(FieldKind::Directional);
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float strength = 0.0f;
    float radius = 0.0f;  // falloff radius; 0 or less = none
    uint64_t seed = 0;    // for Noise
};

struct PieceImpulse {
    uint32_t pieceId = 0;
    glm::vec3 impulse{0.0f};
};

std::vector<uint32_t> ApplyDamage(DestructibleGeometry& geometry, const DamageSphere& sphere);
std::vector<uint32_t> ReleaseUnsupported(DestructibleGeometry& geometry);
bool IsSupported(const DestructibleGeometry& geometry, uint32_t pieceId, std::unordered_map<uint32_t, bool>& memo,
                 std::unordered_set<uint32_t>& visiting);
std::vector<PieceImpulse> ComputeFieldImpulses(const DestructibleGeometry& geometry, const DestructionField& field);

float DamageFalloff(float distance, float radius);
float FieldFalloff(float distance, float radius);
glm::vec3 SafeNormalize(const glm::vec3& v);
uint64_t HashPieceId(uint32_t pieceId, uint64_t seed);
glm::vec3 HashToDirection(uint64_t hash);

}  // namespace zorv::physics
