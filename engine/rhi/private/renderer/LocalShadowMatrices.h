#pragma once
// The light-space rules of spot and point shadows, shared by the shadow
// passes and the scene constants: which lights get an atlas slot, the spot
// and cube-face view-projections, and the spot light's state key that lets an
// unchanged tile keep its depth.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "world/Components.h"

namespace zorv::rhi {

inline constexpr uint32_t kSpotShadowSlots = 16;   // 4 x 4 tiles of one atlas
inline constexpr uint32_t kPointShadowSlots = 4;   // six cube faces each
inline constexpr uint32_t kSpotAtlasTilesPerRow = 4;
inline constexpr float kLocalShadowNear = 0.1f;

// The point light's shadow flag (off by default, never stored in scene files).
inline bool CastsShadows(const PointLightComponent& light) { return light.runtimeFlag; }
inline bool CastsShadows(const SpotLightComponent& light) { return light.castShadows; }

// In list order, the first `limit` shadow-casting lights get slots 0, 1, ...; all others -1.
template <typename Light>
std::vector<int32_t> AssignShadowSlots(const std::vector<Light>& lights, uint32_t limit) {
    std::vector<int32_t> slots(lights.size(), -1);
    uint32_t next = 0;
    for (size_t i = 0; i < lights.size(); ++i) {
        if (CastsShadows(lights[i]) && next < limit) slots[i] = static_cast<int32_t>(next++);
    }
    return slots;
}

glm::mat4 ComputeSpotShadowMatrix(const SpotLightComponent& light);
std::array<glm::mat4, 6> ComputePointShadowFaceMatrices(const PointLightComponent& light);
// The SplitMix64 finaliser.
uint64_t HashMix(uint64_t x);
// seed = HashMix(seed ^ value).
void HashCombine(uint64_t& seed, uint32_t value);
// Position, direction, range and both cone angles hashed; never 0 (0 marks an empty tile).
uint64_t HashSpotLightState(const SpotLightComponent& light);

// The key each spot atlas tile was last drawn for; 0 when the tile holds nothing.
class ShadowSlotHashes {
public:
    // False when the slot already holds this key; a slot past the atlas always counts as changed.
    bool StoreIfChanged(uint32_t slot, uint64_t hash);
    uint64_t GetSlot(uint32_t slot) const { return slot < kSpotShadowSlots ? m_hashes[slot] : 0; }
    void Reset() { m_hashes.fill(0); }

private:
    std::array<uint64_t, kSpotShadowSlots> m_hashes{};
};

}  // namespace zorv::rhi
