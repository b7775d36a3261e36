/*
 * Decides which pieces break loose and how they are pushed, without touching any physics body.
 * ApplyDamage and ReleaseUnsupported set the released flag on pieces and return the ids they newly
 * released; DestructionBodies makes bodies from that flag. ComputeFieldImpulses then yields a list
 * for DestructionBodies::ApplyImpulses, which needs those bodies to exist. Pieces are visited in
 * sorted order, so results don't depend on storage order.
 */
#include "physics/DestructionDamage.h"

#include "physics/DestructibleGeometry.h"

namespace zorv::physics {

// Falls linearly from 1 at the centre to 0 at the radius: distance 1 with radius 4 gives 0.75. A
// radius of zero or less gives no damage, even at the centre.
float DamageFalloff(float d, float r) {
    if (r <= 0.0f) return 0.0f;
    if (d <= 0.0f) return 1.0f;
    if (d >= r) return 0.0f;
    return 1.0f - d / r;
}

// Unlike DamageFalloff, a radius of zero or less means full strength at any distance.
float FieldFalloff(float d, float r) {
    if (r <= 0.0f) return 1.0f;
    if (d >= r) return 0.0f;
    return 1.0f - d / r;
}

// A zero vector stays zero instead of becoming NaN, which lets callers test for a missing
// direction.
glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float len2 = glm::dot(v, v);
    if (len2 <= 0.0f) return glm::vec3(0.0f);
    return v / std::sqrt(len2);
}

// Feeds in the four bytes of the id, lowest first. Shifting instead of reading memory gives the
// same hash on any byte order.
uint64_t HashPieceId(uint32_t pieceId, uint64_t seed) {
    uint64_t h = 0xcbf29ce484222325ull ^ seed;
    for (int i = 0; i < 4; ++i) {
        h ^= (pieceId >> (8 * i)) & 0xFFu;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Maps bit ranges of the hash to coordinates; a 24-bit value of 0 becomes -1 and 16777215 becomes
// 1. The ranges overlap by a few bits, and the result isn't of unit length, so the caller
// normalizes it.
glm::vec3 HashToDirection(uint64_t h) {
    const float x = static_cast<float>(h & 0xFFFFFFull) / 16777215.0f * 2.0f - 1.0f;
    const float y = static_cast<float>((h >> 21) & 0xFFFFFFull) / 16777215.0f * 2.0f - 1.0f;
    const float z = static_cast<float>(h >> 42) / 16777215.0f * 2.0f - 1.0f;  // 22 bits: always in [-1, -0.5]
    return {x, y, z};
}

std::vector<uint32_t> ApplyDamage(DestructibleGeometry& g, const DamageSphere& sphere) {
    std::vector<uint32_t> released;
    if (sphere.radius <= 0.0f || sphere.amount <= 0.0f) return released;
    for (const DestructiblePiece& sorted : g.GetSortedPieces()) {
        // The loop walks copies, so the live piece is fetched for the changes.
        DestructiblePiece* p = g.GetPiece(sorted.id);
        if (p->released) continue;
        const float f = DamageFalloff(glm::length(p->center - sphere.center), sphere.radius);
        if (f <= 0.0f) continue;
        // Damage adds up over calls. With amount 2 and radius 4, a piece centred at distance 2
        // gains 1.0, enough for a threshold of 1. Anchored pieces collect damage too but aren't
        // released here.
        p->damage += f * sphere.amount;
        if (!p->anchored && p->damage >= p->damageThreshold) {
            p->released = true;
            released.push_back(p->id);
        }
    }
    return released;
}

// Follows parents until it meets an anchored piece, a released or absent parent, or a root, and
// recurses once per link. The memo holds answers for the current released flags, so a new one is
// needed after other code changes them.
bool IsSupported(const DestructibleGeometry& g, uint32_t id, std::unordered_map<uint32_t, bool>& memo,
                 std::unordered_set<uint32_t>& visiting) {
    if (const auto it = memo.find(id); it != memo.end()) return it->second;
    // Meeting an id still being examined means the chain loops. The false result passes back
    // through all pieces on the loop.
    if (!visiting.insert(id).second) {
        memo[id] = false;  // a cycle in the parent chain
        return false;
    }
    bool supported;
    const DestructiblePiece* p = g.GetPiece(id);
    if (!p) {
        supported = false;
    } else if (p->anchored) {
        supported = true;
    } else if (p->parentId == kNoPiece) {
        supported = false;
    } else {
        const DestructiblePiece* parent = g.GetPiece(p->parentId);
        supported = parent && !parent->released && IsSupported(g, p->parentId, memo, visiting);
    }
    visiting.erase(id);
    memo[id] = supported;
    return supported;
}

// An unanchored root has no support, so an object without any anchored piece is released
// completely. Setting flags during the walk keeps the memo valid: a piece released here was
// already recorded as unsupported, and so are those that depend on it.
std::vector<uint32_t> ReleaseUnsupported(DestructibleGeometry& g) {
    std::vector<uint32_t> released;
    std::unordered_map<uint32_t, bool> memo;
    std::unordered_set<uint32_t> visiting;
    for (const DestructiblePiece& sorted : g.GetSortedPieces()) {
        DestructiblePiece* p = g.GetPiece(sorted.id);
        if (!p || p->released) continue;
        if (!IsSupported(g, p->id, memo, visiting)) {
            p->released = true;
            released.push_back(p->id);
        }
    }
    return released;
}

std::vector<PieceImpulse> ComputeFieldImpulses(const DestructibleGeometry& g, const DestructionField& field) {
    std::vector<PieceImpulse> out;
    // Only exactly zero ends early; a negative strength reverses the direction, so a radial field
    // then pulls.
    if (field.strength == 0.0f) return out;
    for (const DestructiblePiece& p : g.GetSortedPieces()) {
        if (!p.released) continue;
        const float f = FieldFalloff(glm::length(p.center - field.origin), field.radius);
        if (f <= 0.0f) continue;
        glm::vec3 dir(0.0f);
        switch (static_cast<FieldKind>(field.kind)) {
            case FieldKind::Directional: dir = SafeNormalize(field.direction); break;
            case FieldKind::Radial:
                dir = SafeNormalize(p.center - field.origin);
                // A piece exactly at the origin has no outward direction, so the field's own
                // direction is used.
                if (dir == glm::vec3(0.0f)) dir = SafeNormalize(field.direction);
                break;
            case FieldKind::Noise: dir = SafeNormalize(HashToDirection(HashPieceId(p.id, field.seed))); break;
            default: break;
        }
        // With strength 10, radius 4 and distance 1 the impulse has length 7.5. An unknown kind
        // still adds an entry, with a zero impulse.
        out.push_back({p.id, dir * (f * field.strength)});
    }
    return out;
}

}  // namespace zorv::physics
