// The player's weapons and what a shot does; the short-lived shot effects,
// smoke and fire puffs, and car explosions.

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Log.h"
#include "game/pellmoor/CarListWalk.h"
#include "game/pellmoor/CombatRules.h"
#include "game/pellmoor/DayNightRules.h"
#include "game/pellmoor/NamedCube.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

// Turns a held fire button into pellets, and pellets or an exploding car into damage, knocked-down
// pedestrians, heat, sounds and glowing cubes. UpdateWeapons is the per-step entry: it ages the
// effects, then the cooldown, then handles weapon switching and at most one shot. FireWeapon
// traces each pellet against physics, pedestrians and cars in turn, keeping one target. It shares
// KnockDownPedestrian and the effect spawners with ExplodeCar, which pushes and hurts whatever
// stands within 8 m. Shot effects live in m_shotEffects until UpdateWeapons destroys them, while
// smoke and fire go to the separate m_puffs list.
constexpr float kPi = 3.14159265f;
// From a car's position to the farthest corner of its body box.
constexpr float kCarReach = 2.4f;

// The checks run from cheapest to most demanding, and a component is asked for only once the
// entity is known to be alive.
bool AliveWithTransform(const core::World& world, EntityID e) {
    return e.IsValid() && world.IsAlive(e) && world.HasComponent<Transform>(e);
}

// Height is ignored, so blast ranges measured with this are upright cylinders, not spheres.
float DistanceXZ(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The built-in cube with a plain material: every effect is one of these.
EntityID CreateEffectCube(core::World& world, const glm::vec3& position, const glm::quat& rotation,
                          const glm::vec3& scale, const glm::vec3& color, const glm::vec3& emissive, const char* name) {
    Transform t;
    t.position = position;
    t.rotation = rotation;
    t.scale = scale;
    MaterialParamsComponent look;
    look.baseColor = glm::vec4(color, 1.0f);
    look.emissive = emissive;
    return MakeNamedCube(world, name, t, look);
}

// A standing pedestrian with a crowd agent: the only kind a shot or blast can knock down.
bool IsStanding(const core::World& world, EntityID e) {
    if (!e.IsValid() || !world.IsAlive(e) || !world.HasComponent<PedestrianComponent>(e)) return false;
    const PedestrianComponent& ped = world.GetComponent<PedestrianComponent>(e);
    // Ruling out agent -1 here is what lets callers cast the agent to uint32_t; -1 would turn into
    // a huge index.
    return ped.state != 2 && ped.agent != -1;
}

}  // namespace

// Effects age even while the player is stunned or out of ammo, because the early return for firing
// comes after them. A shot's own effects are added after the ageing loop, so even a 0.05 s flash
// lasts until the next call.
void PellmoorSlice::UpdateWeapons(float dt) {
    core::World* world = m_context.world;
    if (!world) return;
    // Effects expire in order; the survivors keep theirs.
    size_t kept = 0;
    for (ShotEffect& effect : m_shotEffects) {
        effect.remaining -= dt;
        if (effect.remaining <= 0.0f) {
            if (world->IsAlive(effect.entity)) world->DestroyEntity(effect.entity);
            continue;
        }
        // Survivors are moved down over expired entries in the same vector. kept never passes the
        // element being read, so nothing unread is overwritten.
        m_shotEffects[kept++] = effect;
    }
    m_shotEffects.resize(kept);

    if (m_fireCooldown > 0.0f) m_fireCooldown -= dt;
    const platform::Input& input = platform::Input::Instance();
    if (Pressed(Press::Weapon1)) SelectWeapon(0);
    if (Pressed(Press::Weapon2)) SelectWeapon(1);
    if (Pressed(Press::Weapon3)) SelectWeapon(2);
    // The weapon index is tested before it is used on ammo, so the order of these conditions
    // matters.
    if (m_stunTimer > 0.0f || m_weapon >= kWeaponCount || ammo[m_weapon] <= 0 || m_fireCooldown > 0.0f) return;
    if (!input.IsActionDown("Fire")) return;
    FireWeapon();
    // The cooldown is set, not added to, so time overshot in a long step is lost and holding fire
    // gives at most one shot per call.
    m_fireCooldown = kWeapons[m_weapon].fireInterval;
}

// Picking the weapon already in hand does nothing, not even a sound. Ammo isn't looked at, so an
// owned but empty weapon can still be selected.
void PellmoorSlice::SelectWeapon(uint8_t weapon) {
    if (weapon >= kWeaponCount) {
        Log<"App">(LogLevel::Warning, "PellmoorSlice::SelectWeapon: weapon {} is not one of the {}", weapon, kWeaponCount);
        return;
    }
    if (weapon == m_weapon) return;
    const bool owned = weapon == 0 ? ownsPistol : weapon == 1 ? ownsShotgun : ownsSmg;
    if (!owned) {
        ShowMessage("LOCKED - buy it at the Gun Shop", 1.8f);
        PlaySound(SoundFor(GameSound::WeaponSwitch), 0.4f, 0.8f);
        return;
    }
    m_weapon = weapon;
    // Taking the larger value means switching can lengthen the wait but never cut it short: with
    // 0.5 s left it stays 0.5 s, with none left it becomes 0.12 s.
    m_fireCooldown = std::max(m_fireCooldown, 0.12f);
    PlaySound(SoundFor(GameSound::WeaponSwitch), 0.5f, 1.0f);
    ShowMessage(kWeapons[weapon].name, 1.0f);
}

// One call spends one round however many pellets the weapon fires. The range and ammo checks are
// repeated here, so the method doesn't rely on UpdateWeapons having made them.
void PellmoorSlice::FireWeapon() {
    core::World* worldPtr = m_context.world;
    if (!worldPtr || m_weapon >= kWeaponCount || ammo[m_weapon] <= 0) return;
    core::World& world = *worldPtr;
    const WeaponSpec& spec = kWeapons[m_weapon];
    --ammo[m_weapon];
    PlaySound(SoundFor(GameSound::Gunshot), 0.5f, (0.96f + 0.08f * Random01()) * spec.pitchScale);

    const AimFrame aim = MakeAimFrame(m_aimForward);
    heat = std::min(heat + 0.35f, kMaxHeat);
    unseenTimer = 0.0f;
    const glm::vec3 o = m_aimPivot + 0.6f * aim.forward;
    const float spread = spec.spreadDegrees * kPi / 180.0f;

    // These outlive the pellet loop so that a whole shot makes one impact sound. The last pellet
    // to strike a car or scenery decides its place and tone; pellets that hit pedestrians leave
    // them alone.
    bool impact = false, metal = false;
    glm::vec3 impactPoint{0.0f};
    for (int32_t pellet = 0; pellet < spec.pellets; ++pellet) {
        // Two independent angles are drawn, one upward and one sideways, and their tangents are
        // offsets at unit distance. The pattern is therefore square rather than round.
        const float a = std::tan((2.0f * Random01() - 1.0f) * spread);
        const float b = std::tan((2.0f * Random01() - 1.0f) * spread);
        const glm::vec3 d = glm::normalize(aim.forward + a * aim.up + b * aim.right);
        // K is the distance to the pellet's current end point. It starts at full range, drops to
        // the physics hit if there is one, and is then passed as the limit to the pedestrian and
        // car tests, which replace it when they find a target.
        float K = spec.range;
        bool rayHit = false;
        float rayDistance = spec.range;
        glm::vec3 rayPoint{0.0f};
        if (m_context.physicsWorld) {
            physics::RaycastRequest request;
            request.origin = o;
            request.direction = d;
            request.maxDistance = spec.range;
            const physics::RaycastHit hit = m_context.physicsWorld->Raycast(request);
            if (hit.hit) {
                rayHit = true;
                K = rayDistance = hit.distance;
                rayPoint = hit.point;
            }
        }
        EntityID pedTarget{}, carTarget{};
        for (const EntityID e : m_pedestrians) {
            if (!IsStanding(world, e)) continue;
            const PedestrianComponent& ped = world.GetComponent<PedestrianComponent>(e);
            // The test point is raised 0.9 m from the agent's position, so the 0.7 m radius is
            // centred on the body instead of the feet.
            const glm::vec3 c = m_crowd.GetAgentPosition(static_cast<uint32_t>(ped.agent)) + glm::vec3(0.0f, 0.9f, 0.0f);
            if (const auto s = RayPass(o, d, c, 0.7f, K)) {
                pedTarget = e;
                K = *s;
            }
        }
        for (const EntityID car : m_cars) {
            if (car == m_currentCar || !AliveWithTransform(world, car)) continue;
            const glm::vec3 at = world.GetComponent<Transform>(car).position;
            const glm::vec3 c = at + glm::vec3(0.0f, 0.7f, 0.0f);
            // The ray stops on the car's own body, short of its centre: that hit is this car's.
            float limit = K;
            // For example, a ray stopped by a door at 10 m gets a limit of 12.4 m, enough to reach
            // the car's centre. Once a pedestrian has been chosen the limit stays at K, so a body
            // hit behind them can't win the shot back.
            if (rayHit && !pedTarget.IsValid() && glm::length(rayPoint - at) <= kCarReach)
                limit = std::max(K, rayDistance + kCarReach);
            if (const auto s = RayPass(o, d, c, 1.6f, limit)) {
                carTarget = car;
                // A pellet has one target at most: choosing a car drops the pedestrian found
                // before it.
                pedTarget = {};
                K = *s;
            }
        }
        const glm::vec3 P = o + K * d;
        SpawnShotTracer(o, P, {2.2f, 1.8f, 0.6f}, {3.0f, 2.3f, 0.8f});
        (void)SpawnShotEffect(P, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(0.18f), {3.0f, 2.6f, 1.4f}, 0.06f);
        if (carTarget.IsValid()) {
            impact = metal = true;
            impactPoint = P;
        } else if (!pedTarget.IsValid() && rayHit) {
            impact = true;
            metal = false;
            impactPoint = P;
        }
        if (pedTarget.IsValid()) {
            const PedestrianComponent& ped = world.GetComponent<PedestrianComponent>(pedTarget);
            // The agent's position is read before the call, because KnockDownPedestrian removes
            // the agent. Later pellets of the same shot then skip this pedestrian through
            // IsStanding.
            KnockDownPedestrian(pedTarget, m_crowd.GetAgentPosition(static_cast<uint32_t>(ped.agent)),
                                6.0f * d + glm::vec3(0.0f, 3.5f, 0.0f), d);
            heat = std::min(heat + 1.5f, kMaxHeat);
        } else if (carTarget.IsValid()) {
            if (world.HasComponent<CarDamageComponent>(carTarget)) {
                CarDamageComponent& damage = world.GetComponent<CarDamageComponent>(carTarget);
                damage.health = std::max(damage.health - spec.damage, 0.0f);
            }
            (void)SpawnShotEffect(P, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(0.2f), {2.0f, 1.4f, 0.4f}, 0.06f);
            if (world.HasComponent<PoliceDriverComponent>(carTarget)) {
                PoliceDriverComponent& cruiser = world.GetComponent<PoliceDriverComponent>(carTarget);
                // A cruiser keeps a second health value in its driver component. Both lose the
                // pellet's damage, but only this one reaching zero removes the car here.
                cruiser.health -= spec.damage;
                heat = std::min(heat + 0.3f, kMaxHeat);
                if (cruiser.health <= 0.0f) {
                    // The pellet walks above are done with the lists; later pellets see the car gone.
                    RemoveCar(carTarget);
                    ++copKillCount;
                    Log<"App">(LogLevel::Info, "Police cruiser wrecked by gunfire!");
                }
            }
        }
    }
    if (impact) {
        // Loudness falls in a straight line to nothing at 40 m from the aim pivot: an impact at 10
        // m gives e = 0.75 and a volume of 0.375.
        const float e = std::clamp(1.0f - glm::length(impactPoint - m_aimPivot) / 40.0f, 0.0f, 1.0f);
        PlaySound(SoundFor(GameSound::BulletImpact), 0.5f * e,
                  (0.95f + 0.1f * Random01()) * (metal ? 1.2f : 0.85f));
    }
}

// Needs a world and an entity with a PedestrianComponent, neither of which is checked; both
// callers filter with IsStanding first. State 2 and agent -1 together keep the same pedestrian
// from being counted twice.
void PellmoorSlice::KnockDownPedestrian(EntityID e, const glm::vec3& position, const glm::vec3& velocity,
                                        const glm::vec3& direction) {
    core::World& world = *m_context.world;
    PedestrianComponent& ped = world.GetComponent<PedestrianComponent>(e);
    if (world.HasComponent<Transform>(e)) world.GetComponent<Transform>(e).position = position;
    ped.state = 2;
    ped.knockVelocity = velocity;
    ped.knockTime = 3.0f;
    // The axis lies flat, at right angles to the push: direction (0, 0, 1) gives (1, 0, 0). A
    // straight up or down push has no such axis, so the previous one is kept.
    const glm::vec3 axis{direction.z, 0.0f, -direction.x};
    if (glm::length(axis) > 1e-6f) ped.tumbleAxis = glm::normalize(axis);
    if (ped.agent >= 0) m_crowd.RemoveAgent(static_cast<uint32_t>(ped.agent));
    ped.agent = -1;
    PlayScream(position);
    ++m_pedCasualties;
    ++killCount;
}

// The colour serves as both base and emissive colour. The entity belongs to m_shotEffects from
// here on, so a caller holding the returned id must expect it to die after life seconds.
EntityID PellmoorSlice::SpawnShotEffect(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale,
                                        const glm::vec3& color, float life) {
    if (!m_context.world) return {};
    const EntityID e = CreateEffectCube(*m_context.world, position, rotation, scale, color, color, "ShotVfx");
    m_shotEffects.push_back({e, life});
    return e;
}

void PellmoorSlice::SpawnShotTracer(const glm::vec3& from, const glm::vec3& to, const glm::vec3& tracer,
                                    const glm::vec3& flash) {
    const float L = glm::length(to - from);
    // Also keeps the division by L below away from zero.
    if (L < 0.1f) return;
    const glm::quat q = RotationFromZ((to - from) / L);
    (void)SpawnShotEffect(0.5f * (from + to), q, {0.05f, 0.05f, L}, tracer, 0.05f);
    (void)SpawnShotEffect(from, q, {0.26f, 0.26f, 0.5f}, flash, 0.05f);
}

void PellmoorSlice::SpawnSmokePuff(const glm::vec3& p, float intensity, bool fireAllowed) {
    if (!m_context.world) return;
    const bool fire = fireAllowed && Random01() < 0.4f;
    const float r1 = Random01();
    const float r2 = Random01();
    const glm::vec3 at{p.x + 0.35f * (r2 - 0.5f), p.y, p.z + 0.35f * (r1 - 0.5f)};
    // Smoke grows with damage, from 0.3 at intensity 0 to 0.65 at 1, while fire keeps one size.
    const float s = fire ? 0.35f : 0.3f + 0.35f * intensity;
    Puff puff;
    puff.baseScale = glm::vec3(s);
    glm::vec3 emissive{0.0f};
    if (fire) {
        const float e = 1.1f + 0.7f * Random01();
        puff.color = {3.0f, e, 0.08f};
        emissive = puff.color;
        puff.velocity.z = 0.4f * (Random01() - 0.5f);
        puff.velocity.y = 2.2f + Random01();
        puff.velocity.x = 0.4f * (Random01() - 0.5f);
        puff.lifetime = 0.45f;
        puff.kind = static_cast<uint8_t>(PuffKind::Fire);
    } else {
        // Light damage pale smoke, heavy damage near black.
        const float k = std::min(intensity, 1.0f);
        const float g = 0.32f * (1.0f - k) + 0.05f * k;
        puff.color = glm::vec3(g);
        puff.velocity.z = 0.6f * (Random01() - 0.5f);
        puff.velocity.y = 1.3f + 0.8f * Random01();
        puff.velocity.x = 0.6f * (Random01() - 0.5f);
        puff.lifetime = 1.2f + 0.7f * Random01();
        puff.kind = static_cast<uint8_t>(PuffKind::Vapour);
    }
    puff.remaining = puff.lifetime;
    puff.entity = CreateEffectCube(*m_context.world, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), puff.baseScale, puff.color,
                                   emissive, "Smoke");
    m_puffs.push_back(puff);
}

// The order matters: the blast centre is read first, the player on foot is hurt before the other
// cars, and the car itself is removed last, since its position and identity are needed throughout.
void PellmoorSlice::ExplodeCar(EntityID car) {
    core::World* worldPtr = m_context.world;
    if (!worldPtr || !AliveWithTransform(*worldPtr, car)) return;
    core::World& world = *worldPtr;
    physics::PhysicsWorld* physics = m_context.physicsWorld;
    glm::vec3 c = world.GetComponent<Transform>(car).position;
    if (physics && world.HasComponent<RigidBodyComponent>(car)) {
        const uint32_t body = world.GetComponent<RigidBodyComponent>(car).bodyId;
        glm::quat rotation;
        // The physics body's position replaces the transform's when there is a body; the rotation
        // is filled in but not used.
        if (body != kNoHandle32) physics->GetBodyTransform(body, c, rotation);
    }
    c.y += 0.4f;

    glm::vec3 listener{0.0f};
    // With no listener the distance counts as 0, giving full shake and full volume.
    const float g = ListenerPosition(listener) ? DistanceXZ(c, listener) : 0.0f;
    // A stronger shake already running is kept, up to 1.2. A blast 15 m away asks for 0.5.
    m_followCamera.shake = std::min(std::max(std::clamp(1.0f - g / 30.0f, 0.0f, 1.0f), m_followCamera.shake), 1.2f);
    PlaySound(SoundFor(GameSound::Explosion), std::clamp(1.0f - g / 45.0f, 0.0f, 1.0f), 0.9f + 0.2f * Random01());

    const glm::quat identity{1.0f, 0.0f, 0.0f, 0.0f};
    (void)SpawnShotEffect(c, identity, glm::vec3(2.8f), {4.0f, 2.8f, 0.9f}, 0.12f);
    (void)SpawnShotEffect(c, identity, glm::vec3(1.6f), {5.0f, 4.5f, 3.0f}, 0.1f);
    for (int i = 0; i < 16; ++i) {
        const float theta = 2.0f * kPi * Random01();
        // An evenly drawn radius crowds the puffs towards the centre of the 2.6 m disc.
        const float rho = 2.6f * Random01();
        const float h = 2.2f * Random01();
        const glm::vec3 q{c.x + rho * std::cos(theta), c.y + h, c.z + rho * std::sin(theta)};
        SpawnSmokePuff(q, 1.0f, true);
        if (i % 2 == 0) SpawnSmokePuff(q + glm::vec3(0.0f, 1.2f, 0.0f), 1.0f, false);
    }

    auto awayFromBlast = [&](const glm::vec3& p) {
        const glm::vec3 flat{p.x - c.x, 0.0f, p.z - c.z};
        const float length = glm::length(flat);
        // Something right at the centre has no direction away from it, so it is pushed along +z
        // instead of dividing by almost zero.
        return length < 0.001f ? glm::vec3(0.0f, 0.0f, 1.0f) : flat / length;
    };
    // Knocking a pedestrian down removes nobody from the list: a plain walk is safe.
    for (const EntityID e : m_pedestrians) {
        if (!IsStanding(world, e)) continue;
        const glm::vec3 p = m_crowd.GetAgentPosition(static_cast<uint32_t>(world.GetComponent<PedestrianComponent>(e).agent));
        if (DistanceXZ(p, c) > 8.0f) continue;
        const glm::vec3 dir = awayFromBlast(p);
        KnockDownPedestrian(e, p, 11.0f * dir + glm::vec3(0.0f, 7.5f, 0.0f), dir);
    }

    // Noted before any damage is dealt, then checked against m_currentCar again before the player
    // is killed.
    const bool ownCar = m_inCar && car == m_currentCar;
    if (!m_inCar && physics && m_playerCharacter >= 0) {
        const auto character = static_cast<uint32_t>(m_playerCharacter);
        const glm::vec3 q = physics->GetCharacterPosition(character);
        const float A = DistanceXZ(q, c);
        if (A < 8.0f) {
            physics->SetCharacterVelocity(character, 9.0f * awayFromBlast(q) + glm::vec3(0.0f, 6.0f, 0.0f));
            // While this timer runs, UpdateWeapons refuses to fire.
            m_stunTimer = 1.4f;
            DamagePlayer(BlastPlayerDamage(A));
        }
    }

    // The player's death above may end a run and drop cars: walk a copy, skipping the dead.
    ForEachLiveCar(world, m_cars, [&](EntityID other) {
        if (other == car || !world.HasComponent<Transform>(other)) return;
        const glm::vec3 at = world.GetComponent<Transform>(other).position;
        const float w = DistanceXZ(at, c);
        if (w > 8.0f) return;
        if (world.HasComponent<CarDamageComponent>(other)) {
            CarDamageComponent& damage = world.GetComponent<CarDamageComponent>(other);
            // Nearby cars only lose health, down to 0 at the lowest; none is exploded from inside
            // this walk.
            damage.health = std::max(damage.health - BlastCarDamage(w), 0.0f);
        }
        if (physics && world.HasComponent<RigidBodyComponent>(other)) {
            const uint32_t body = world.GetComponent<RigidBodyComponent>(other).bodyId;
            const glm::vec3 dir = awayFromBlast(at);
            const float B = BlastImpulse(w);
            if (body != kNoHandle32) physics->AddImpulse(body, {dir.x * B, 0.9f * B, dir.z * B});
        }
    });
    Log<"App">(LogLevel::Info, "Car exploded!");
    if (ownCar && m_currentCar == car) {
        // A player inside the car skips the distance-based damage above and loses everything at
        // once.
        health = 0.0f;
        armour = 0.0f;
        RespawnPlayer(1);
    }
    RemoveCar(car);
}

}  // namespace zorv::game
