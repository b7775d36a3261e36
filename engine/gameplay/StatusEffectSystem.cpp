/*
 * Puts a timed effect on an entity and, once per system step, charges its damage to the
 * character's health until the duration runs out. ApplyStatusEffect fills the component that the
 * step function later reads, ages and removes, so the two share nothing else.
 */
#include "gameplay/StatusEffectSystem.h"

#include <vector>

#include "world/Components.h"
#include "world/World.h"

namespace zorv::gameplay {

// Types 3 and 4 trade places on the way to a kind; 0 means no effect.
uint8_t ToStatusEffectKind(uint8_t type) {
    switch (type) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 4;
        case 4: return 3;
        default: return 0;
    }
}

// A new effect replaces the old one whole, clock included, so effects neither stack nor extend.
// Type 1 with magnitude 10 deals 2 damage a second, which is 1 health per half-second tick.
StatusEffectComponent* ApplyStatusEffect(core::World& world, EntityID entity, uint8_t type, float magnitude,
                                         EntityID source) {
    const uint8_t kind = ToStatusEffectKind(type);
    if (kind == 0 || !world.IsAlive(entity)) return nullptr;
    StatusEffectComponent s;
    s.kind = kind;
    s.source = source;
    switch (kind) {
        case 1: s.duration = 3.0f, s.damagePerSecond = magnitude * 0.2f, s.tickInterval = 0.5f, s.factor = 1.0f; break;
        case 2: s.duration = 2.0f, s.damagePerSecond = magnitude * 0.05f, s.tickInterval = 0.5f, s.factor = 0.4f; break;
        case 3: s.duration = 5.0f, s.damagePerSecond = magnitude * 0.15f, s.tickInterval = 1.0f, s.factor = 1.0f; break;
        default: s.duration = 1.0f, s.damagePerSecond = 0.0f, s.tickInterval = 0.5f, s.factor = 0.0f; break;
    }
    if (world.HasComponent<StatusEffectComponent>(entity))
        return &(world.GetComponent<StatusEffectComponent>(entity) = s);
    return &world.AddComponent(entity, s);
}

namespace {

void UpdateStatusEffects(core::World& world, double step) {
    const float dt = static_cast<float>(step);
    std::vector<EntityID> expired;
    world.Each<StatusEffectComponent>([&](EntityID e, StatusEffectComponent& s) {
        s.elapsed += dt;
        // Tested before damage, so the step that reaches the duration deals none.
        if (s.elapsed >= s.duration) {
            expired.push_back(e);
            return;
        }
        if (s.damagePerSecond <= 0.0f || s.tickInterval <= 0.0f) return;
        s.tickAccumulator += dt;
        CharacterComponent* character =
            world.HasComponent<CharacterComponent>(e) ? &world.GetComponent<CharacterComponent>(e) : nullptr;
        // A long step pays several ticks: 1.2 seconds at an interval of 0.5 gives two and carries
        // 0.2 over. The interval check above keeps this loop finite.
        while (s.tickAccumulator >= s.tickInterval) {
            s.tickAccumulator -= s.tickInterval;
            if (character) character->health -= s.tickInterval * s.damagePerSecond;
        }
    });
    // Removed after the walk, so the component storage does not change while it is being iterated.
    for (EntityID e : expired)
        if (world.IsAlive(e) && world.HasComponent<StatusEffectComponent>(e))
            world.RemoveComponent<StatusEffectComponent>(e);
}

}  // namespace

core::SystemDescriptor MakeStatusEffectSystem() {
    return core::SystemDescriptor{"StatusEffectSystem", 1, 70, &UpdateStatusEffects};
}

}  // namespace zorv::gameplay
