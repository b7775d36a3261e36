// The demo's rules as world systems: spinning and bobbing collectibles, player
// movement, pickups, chasing enemies, contact damage and fireball hits.

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/EventBus.h"
#include "core/Log.h"
#include "game/demo/DemoComponents.h"
#include "game/demo/DemoEnemies.h"
#include "game/demo/DemoGame.h"
#include "gameplay/DamageSystem.h"
#include "gameplay/KnockbackSystem.h"
#include "gameplay/ProjectileSystem.h"
#include "gameplay/StatusEffectSystem.h"
#include "platform/Input.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {

using core::Log;
using core::LogLevel;

namespace {

// The reaches are compared with the distance between entity centres, height included, and a
// distance equal to the reach does not count. The contact reach serves both the contact damage and
// the knockback, so the two begin at the same range.
constexpr float kPickupReach = 2.0f;
constexpr float kContactReach = 2.0f;
constexpr float kFireballReach = 1.5f;

// Unit vector from the first point to the second: (1, 0, 1) to (4, 0, 5) gives (0.6, 0, 0.8).
// Coinciding points return zero, since dividing by a zero length would feed NaN into damage and
// knockback.
glm::vec3 Direction(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    return length > 0.0f ? d / length : glm::vec3(0.0f);
}

}  // namespace

// The bodies of the systems that RegisterGameSystems adds. The struct holds no data; whatever
// lasts between steps, such as the bob clock and the crowd, lives in DemoGame.
struct DemoSystems {
    // The player's position while it is alive and has the components a rule needs.
    static bool PlayerPosition(DemoGame& game, core::World& world, glm::vec3& out) {
        // On false the output is left unwritten, so callers must return without reading it. An
        // entity without a LifeStateComponent counts as alive.
        const EntityID p = game.m_player;
        if (!world.IsAlive(p) || !world.HasComponent<Transform>(p)) return false;
        if (world.HasComponent<LifeStateComponent>(p) && !world.GetComponent<LifeStateComponent>(p).alive) return false;
        out = world.GetComponent<Transform>(p).position;
        return true;
    }

    static void Rotation(core::World& world, double dt) {
        world.Each<Transform, SpinComponent>([dt](EntityID, Transform& t, SpinComponent& spin) {
            // A quaternion takes half the angle, hence the 0.5; speed is in radians per second. A
            // speed of 2 over a step of 0.5 s gives h = 0.5, a turn of 1 radian. Multiplying on
            // the left turns the item about the world's y axis however it is tilted.
            const float h = static_cast<float>(dt) * spin.speed * 0.5f;
            // Renormalised: a product of many slightly-off unit quaternions drifts.
            t.rotation = glm::normalize(glm::quat(std::cos(h), 0.0f, std::sin(h), 0.0f) * t.rotation);
        });
    }

    // Height is computed afresh from one running clock instead of being added to, so rounding does
    // not build up and other writes to y are overwritten. Base 1.5 with amplitude 0.2 stays
    // between 1.3 and 1.7. Items of equal frequency move in phase.
    static void Bobbing(DemoGame& game, core::World& world, double dt) {
        game.m_bobClock += dt;
        const double clock = game.m_bobClock;
        world.Each<Transform, BobbingComponent>([clock](EntityID, Transform& t, BobbingComponent& bob) {
            t.position.y = static_cast<float>(std::sin(clock * bob.frequency)) * bob.amplitude + bob.baseHeight;
        });
    }

    // Moves along the world's axes, not the entity's facing: forward is +z and right is +x.
    // Scaling by dt keeps the speed independent of the step length, and height is left alone.
    static void Movement(core::World& world, double dt) {
        const platform::Input& input = platform::Input::Instance();
        const float f = input.GetAxis("MoveForward");
        const float r = input.GetAxis("MoveRight");
        world.Each<Transform, PlayerControllerComponent>([&](EntityID, Transform& t, PlayerControllerComponent& c) {
            const float s = static_cast<float>(dt) * c.moveSpeed;
            t.position.z += s * f;
            t.position.x += s * r;
        });
    }

    static void Pickup(DemoGame& game, core::World& world) {
        glm::vec3 p;
        if (!PlayerPosition(game, world, p)) return;
        // Ids are gathered first because recording work for each one inside the walk would mix it
        // with the iteration.
        std::vector<EntityID> collected;
        world.Each<Transform, CollectibleTag>([&](EntityID e, Transform& t, CollectibleTag&) {
            if (glm::distance(t.position, p) < kPickupReach) collected.push_back(e);
        });
        // Collected once this step's systems are done; the score follows the removal.
        for (EntityID e : collected) {
            world.Deferred().RecordDestroy(e);
            // The recorded call keeps a reference to the game, which must therefore still exist
            // when the deferred work runs. Two items taken in one step each add their own 100.
            world.Deferred().RecordCall([&game] {
                game.AddScore(100);
                Log<"App">(LogLevel::Info, "Collected item! Score: {}", game.GetScore());
            });
        }
    }

    // Without a living player the whole step is skipped, crowd update included, so steered enemies
    // stop where they are. Otherwise the order matters: targets are set, the crowd advances once,
    // and the new positions are then copied back.
    static void Enemies(DemoGame& game, core::World& world, double dt) {
        glm::vec3 p;
        if (!PlayerPosition(game, world, p)) return;
        ai::CrowdSimulation& crowd = game.m_crowd;
        // Guards the index before it is cast to unsigned; a negative value marks an enemy without
        // an agent, and an index past the end would read outside the crowd's list.
        auto valid = [&crowd](const CrowdAgentComponent& a) {
            return a.agent >= 0 && static_cast<size_t>(a.agent) < crowd.agents.size();
        };
        // An enemy with a running behaviour tree walks by it; the crowd steers the others.
        world.Each<Transform, CrowdAgentComponent, EnemyTag>(
            [&](EntityID e, Transform&, CrowdAgentComponent& a, EnemyTag&) {
                if (valid(a) && !WalksByTree(world, e)) crowd.SetAgentTarget(static_cast<uint32_t>(a.agent), p);
            });
        crowd.Update(static_cast<float>(dt));
        struct Hit { EntityID enemy; glm::vec3 at; };
        std::vector<Hit> hits;
        world.Each<Transform, CrowdAgentComponent, EnemyTag>(
            [&](EntityID e, Transform& t, CrowdAgentComponent& a, EnemyTag&) {
                if (!valid(a)) return;
                if (!WalksByTree(world, e)) {
                    const glm::vec3 q = crowd.GetAgentPosition(static_cast<uint32_t>(a.agent));
                    // Just x and z come from the crowd; the enemy keeps its own height.
                    t.position.x = q.x;
                    t.position.z = q.z;
                }
                // Outside the branch above, so enemies walking by a behaviour tree deal contact
                // damage too.
                if (glm::distance(t.position, p) < kContactReach) hits.push_back({e, t.position});
            });
        // Damage subscribers may change the world, so they run after the walk.
        for (const Hit& h : hits)
            gameplay::ApplyDamage(world, h.enemy, game.m_player, 5.0f * static_cast<float>(dt), 0, h.at,
                                  Direction(h.at, p));
    }

    // Pushes the player away from each enemy in reach and applies a status effect with that enemy
    // as its source. The enemies are copied out first, so the calls that alter the player run
    // after the walk has ended.
    static void DamageResponse(DemoGame& game, core::World& world) {
        glm::vec3 p;
        const EntityID player = game.m_player;
        if (!PlayerPosition(game, world, p) || !world.HasComponent<CharacterComponent>(player)) return;
        std::vector<std::pair<EntityID, glm::vec3>> near;
        world.Each<Transform, EnemyTag>([&](EntityID e, Transform& t, EnemyTag&) {
            if (glm::distance(t.position, p) < kContactReach) near.emplace_back(e, t.position);
        });
        for (const auto& [enemy, at] : near) {
            // Health is read again for each enemy, so the loop ends as soon as the player has none
            // left.
            if (world.GetComponent<CharacterComponent>(player).health <= 0.0f) break;
            gameplay::ApplyKnockback(world, player, Direction(at, p), 5.0f);
            (void)gameplay::ApplyStatusEffect(world, player, 0, 5.0f, enemy);
        }
    }

    // Tests each projectile against each enemy, using positions copied at the start of the pass.
    // Any entity with a ProjectileComponent is treated as a fireball.
    static void FireballImpact(DemoGame& game, core::World& world) {
        struct Projectile { EntityID entity; glm::vec3 at; EntityID owner; float damage; };
        struct Enemy { EntityID entity; glm::vec3 at; };
        std::vector<Projectile> fireballs;
        std::vector<Enemy> enemies;
        world.Each<Transform, ProjectileComponent>([&](EntityID e, Transform& t, ProjectileComponent& f) {
            fireballs.push_back({e, t.position, f.instigator, f.damage});
        });
        // Steps without a projectile are the cheap case: the enemies are not even collected.
        if (fireballs.empty()) return;
        world.Each<Transform, EnemyTag, CharacterComponent>(
            [&](EntityID e, Transform& t, EnemyTag&, CharacterComponent&) { enemies.push_back({e, t.position}); });
        for (const Projectile& f : fireballs) {
            for (const Enemy& enemy : enemies) {
                // The list is a snapshot, so an enemy may have been removed or have lost its
                // component since it was taken; this must come before the health read below.
                if (!world.IsAlive(enemy.entity) || !world.HasComponent<CharacterComponent>(enemy.entity)) continue;
                if (glm::distance(f.at, enemy.at) >= kFireballReach) continue;
                if (world.GetComponent<CharacterComponent>(enemy.entity).health <= 0.0f) continue;
                const glm::vec3 dir = Direction(f.at, enemy.at);
                // The projectile's instigator is passed as the source, so the damage is attributed
                // to whoever fired it and not to the projectile entity.
                gameplay::ApplyDamage(world, f.owner, enemy.entity, f.damage, 1, f.at, dir);
                gameplay::ApplyKnockback(world, enemy.entity, dir, 8.0f);
                (void)gameplay::ApplyStatusEffect(world, enemy.entity, 1, f.damage, f.owner);
                // Gone after this step's systems; one that hit two enemies is destroyed once.
                world.Deferred().RecordDestroy(f.entity);
                if (world.IsAlive(enemy.entity) && world.HasComponent<CharacterComponent>(enemy.entity))
                    world.GetComponent<CharacterComponent>(enemy.entity).health -= f.damage;
                game.NoteFireballHit(enemy.entity);
            }
        }
    }
};

void DemoGame::RegisterGameSystems(core::World& world) {
    // The name is recorded before the system is added, and the lookup afterwards reveals whether
    // it fitted. A name that could not be stored costs the demo that one system, with an error in
    // the log, while the others still register.
    auto add = [this, &world](const char* name, uint8_t phase, int32_t priority,
                              std::function<void(core::World&, double)> update) {
        // A system Shutdown could not find again would outlive this module.
        m_systemNames.Add(name);
        if (!m_systemNames.Contains(name)) {
            Log<"App">(LogLevel::Error, "Demo game: system '{}' not added: no room to track it", name);
            return;
        }
        world.AddSystem(core::SystemDescriptor{name, phase, priority, std::move(update)});
    };
    add("CollectibleRotation", 1, 10, [](core::World& w, double dt) { DemoSystems::Rotation(w, dt); });
    // Callbacks that capture this require the systems to be removed before the DemoGame object
    // goes away.
    add("CollectibleBobbing", 1, 11, [this](core::World& w, double dt) { DemoSystems::Bobbing(*this, w, dt); });
    add("PlayerMovement", 1, 5, [](core::World& w, double dt) { DemoSystems::Movement(w, dt); });
    add("CollectiblePickup", 2, 0, [this](core::World& w, double) { DemoSystems::Pickup(*this, w); });
    add("EnemyAI", 1, 15, [this](core::World& w, double dt) { DemoSystems::Enemies(*this, w, dt); });
    // The handle is kept because the handler captures this and must be unsubscribed before the
    // object is destroyed. It handles damage to any target; the player's extra steps depend on
    // comparing the target with m_player at the time of the event, so a recreated player is
    // recognised.
    m_damageSubscription = core::EventBus::Instance().Subscribe<gameplay::DamageEvent>(
        [this](const gameplay::DamageEvent& d) {
            // Contact hits queued in the same frame as the lethal one arrive after the death: they do nothing.
            if (d.target == m_player && !IsPlayerAlive()) return;
            Log<"Gameplay">(LogLevel::Debug, "Damage: {} -> {} ({:.1f} type:{})", d.source.Value(), d.target.Value(),
                            d.amount, d.type);
            if (d.target == m_player) NotePlayerDamaged();
            ApplyDamageEvent(d);
        });
    add("DamageResponse", 2, 5, [this](core::World& w, double) { DemoSystems::DamageResponse(*this, w); });
    add("FireballImpact", 2, 10, [this](core::World& w, double) { DemoSystems::FireballImpact(*this, w); });
    // Reports the names actually tracked, so a system refused for lack of room is not counted.
    Log<"App">(LogLevel::Info, "  {} game systems registered", m_systemNames.count);
}

}  // namespace zorv::game
