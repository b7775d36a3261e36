#pragma once
// Timed status effects: each entity carries at most one; it takes health from
// the entity's CharacterComponent in fixed ticks and is removed when its time is up.

#include <cstdint>

#include "world/EntityID.h"
#include "world/SystemDescriptor.h"

namespace zorv {

struct StatusEffectComponent {
    uint8_t kind = 0;
    float damagePerSecond = 0.0f;
    float duration = 0.0f;
    float elapsed = 0.0f;
    float tickInterval = 0.5f;
    float tickAccumulator = 0.0f;
    float factor = 1.0f;
    EntityID source{};
};

}  // namespace zorv

namespace zorv::core {
class World;
}

namespace zorv::gameplay {

// Effect types 1..4 map to kinds 1, 2, 4, 3; anything else to 0 (refused).
uint8_t ToStatusEffectKind(uint8_t type);

// Adds or replaces the entity's effect; null for a refused type or a dead entity.
StatusEffectComponent* ApplyStatusEffect(core::World& world, EntityID entity, uint8_t type, float magnitude,
                                         EntityID source);

// "StatusEffectSystem", phase 1, priority 70.
core::SystemDescriptor MakeStatusEffectSystem();

}  // namespace zorv::gameplay
