// Police and the player's health: the wanted stars, dispatching and
// withdrawing police cars, heat fading out of sight, damage, ramming, arrest,
// recovery, and the respawn after being wasted or busted.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Log.h"
#include "game/pellmoor/CombatRules.h"
#include "game/pellmoor/NamedCube.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "physics/PhysicsWorld.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

// Keeps heat as the one measure of how much the police want the player: stars, the number of cars
// and arrest all follow from it. Each update first fades heat and matches the list of police cars
// to the stars, then uses the distance to the nearest car to decide on ramming damage, arrest or
// healing. Damage and arrest both end in the same respawn, which clears the heat, and the next
// presence update then withdraws cars to suit. The hit cooldown is shared by single hits, ramming
// and healing.
bool AliveWithTransform(const core::World& world, EntityID e) {
    return e.IsValid() && world.IsAlive(e) && world.HasComponent<Transform>(e);
}

float DistanceXZ(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

int32_t PellmoorSlice::WantedStars() const { return StarsForHeat(heat); }

void PellmoorSlice::DamagePlayer(float amount) {
    // The negated comparison also turns away NaN, which a plain test for amount <= 0 would let
    // through.
    if (m_hitCooldown > 0.0f || !(amount > 0.0f)) return;
    const Vitals after = AbsorbHit({health, armour}, amount);
    health = after.health;
    armour = after.armour;
    // For 0.7 seconds further hits are ignored, ramming does no harm and healing is held back.
    m_hitCooldown = 0.7f;
    if (health <= 0.0f) RespawnPlayer(1);
}

// Kind 2 means busted; other values are treated as wasted. Health and heat are reset before
// anything that depends on the world, so they hold even without a world or physics.
void PellmoorSlice::RespawnPlayer(int32_t kind) {
    health = 100.0f;
    armour = 0.0f;
    heat = 0.0f;
    // A longer grace than after a normal hit, so police still near the player cannot hurt them at
    // once.
    m_hitCooldown = 2.5f;
    m_arrestTimer = 0.0f;
    m_stunTimer = 0.0f;
    if (missionPhase == MissionPhase::Active) EndMission(false, false);
    core::World* world = m_context.world;
    // The player leaves the car by state alone: the mesh is shown again and the car is forgotten
    // as current, but it is neither moved nor removed here.
    if (m_inCar) {
        if (world && world->IsAlive(m_player) && world->HasComponent<MeshComponent>(m_player))
            world->GetComponent<MeshComponent>(m_player).visible = true;
        m_inCar = false;
        m_currentCar = {};
        m_followCamera.distance = 6.0f;
    }
    if (m_context.physicsWorld && m_playerCharacter >= 0) {
        const auto character = static_cast<uint32_t>(m_playerCharacter);
        m_context.physicsWorld->SetCharacterPosition(character, kPlayerStart);
        m_context.physicsWorld->SetCharacterVelocity(character, glm::vec3(0.0f));
    }
    const bool busted = kind == 2;
    const char* word = busted ? "BUSTED" : "WASTED";
    ShowMessage(word, 2.5f);
    PlaySound(SoundFor(GameSound::Chime), 0.6f, busted ? 1.12f : 0.9f);
    starsLastSeen = 0;
    Log<"App">(LogLevel::Info, "{} - respawned", word);
}

// Compares lane starts only, not the nearest point along a lane. On a tie the lower index wins.
// With no lanes it returns 0, which is not a valid index, so callers must check for an empty list
// first.
uint32_t PellmoorSlice::NearestLane(const glm::vec3& point) const {
    uint32_t best = 0;
    float nearest = 0.0f;
    for (uint32_t i = 0; i < m_lanes.size(); ++i) {
        const float d = DistanceXZ(m_lanes[i].start, point);
        if (i == 0 || d < nearest) {
            nearest = d;
            best = i;
        }
    }
    return best;
}

void PellmoorSlice::DispatchPolice() {
    core::World* world = m_context.world;
    if (!world || m_roadNodes.empty() || m_lanes.empty()) return;
    glm::vec3 p{0.0f};
    (void)ListenerPosition(p);
    std::vector<uint32_t> candidates;
    for (uint32_t i = 0; i < m_roadNodes.size(); ++i)
        if (DistanceXZ(m_roadNodes[i].position, p) > 14.0f) candidates.push_back(i);
    // Node 0 is the fallback when no node lies more than 14 units away, so a car still comes,
    // though it may appear close by.
    uint32_t node = 0;
    if (!candidates.empty()) {
        const auto count = static_cast<uint32_t>(candidates.size());
        // Random01 stays below 1, so each candidate can be picked: with 12 candidates, a draw of
        // 0.5 gives index 6.
        node = candidates[static_cast<uint32_t>(Random01() * static_cast<float>(count)) % count];
    }
    const RoadNode& from = m_roadNodes[node];
    uint32_t lane = from.lanes.empty() ? NearestLane(from.position) : from.lanes[0];
    // A node may name a lane that is not in the list; the nearest lane start replaces it before it
    // is used as an index.
    if (lane >= m_lanes.size()) lane = NearestLane(from.position);
    const Lane& road = m_lanes[lane];
    glm::vec3 dir{road.end.x - road.start.x, 0.0f, road.end.z - road.start.z};
    const float length = glm::length(dir);
    // A lane with almost no length has no direction to normalise, so the car faces +Z instead of
    // dividing by zero.
    dir = length > 0.0001f ? dir / length : glm::vec3(0.0f, 0.0f, 1.0f);
    // The car starts 3 units into the lane rather than on the node itself.
    const glm::vec3 s{road.start.x + 3.0f * dir.x, 1.1f, road.start.z + 3.0f * dir.z};
    // With x first, a yaw of zero faces +Z and a lane along +X gives a quarter turn.
    const float yaw = std::atan2(dir.x, dir.z);
    const EntityID car = SpawnCar(s, glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)), {0.05f, 0.05f, 0.06f, 1.0f});
    if (!car.IsValid() || !world->IsAlive(car)) {
        Log<"App">(LogLevel::Warning, "PellmoorSlice::DispatchPolice: the police car could not be spawned");
        return;
    }

    Transform t;
    t.position = {s.x, 2.0f, s.z};
    t.scale = {0.5f, 0.3f, 0.5f};
    MaterialParamsComponent look;
    look.baseColor = {0.1f, 0.2f, 1.0f, 1.0f};
    look.emissive = {0.5f, 1.0f, 3.0f};
    // The beacon is an entity of its own, made only once the car is known to exist, so a failed
    // spawn leaves no stray light. The driver component keeps its id.
    const EntityID beacon = MakeNamedCube(*world, "CopLight", t, look);

    PoliceDriverComponent driver;
    driver.lane = lane;
    driver.health = 100.0f;
    driver.shotCooldown = 1.0f;  // a new cruiser holds its fire for a second
    driver.beacon = beacon;
    world->AddComponent(car, driver);
    m_police.push_back(car);
    Log<"App">(LogLevel::Info, "Police dispatched ({} stars, {} units)", WantedStars(), m_police.size());
}

void PellmoorSlice::UpdatePolicePresence(float dt) {
    core::World* world = m_context.world;
    if (!world) return;
    const EntityID focus = m_inCar ? m_currentCar : m_player;
    if (AliveWithTransform(*world, focus)) {
        const glm::vec3 p = world->GetComponent<Transform>(focus).position;
        for (const EntityID cop : m_police)
            if (AliveWithTransform(*world, cop) && DistanceXZ(world->GetComponent<Transform>(cop).position, p) <= 45.0f)
                unseenTimer = 0.0f;
    }
    // Added after the reset above, so with a police car within 45 units the timer reads one step,
    // not zero.
    unseenTimer += dt;
    heat = FadedHeat(heat, unseenTimer, dt);

    const int32_t stars = WantedStars();
    // The alert sounds only when the stars rise. Recording the count each step lets a later rise
    // to the same level sound again.
    if (stars > starsLastSeen) {
        PlaySound(SoundFor(GameSound::Alert), 0.5f, 1.0f);
    }
    starsLastSeen = stars;
    const auto wanted = static_cast<size_t>(WantedUnits(stars));

    // Dead entries go first; otherwise destroyed cars would count as units and hold back their
    // replacements.
    std::erase_if(m_police, [&](EntityID cop) { return !cop.IsValid() || !world->IsAlive(cop); });
    // RemoveCar drops the car from the police list itself; the size shrinks each round.
    while (m_police.size() > wanted) {
        const size_t before = m_police.size();
        RemoveCar(m_police.back());
        // Guarantees that the loop ends even if RemoveCar leaves the list as it was. Cars are
        // withdrawn from the back, newest first.
        if (m_police.size() == before) m_police.pop_back();
    }
    // The timer keeps running below zero while no car is needed, so the first car comes at once
    // and later ones at least two seconds apart. From zero, three wanted cars arrive at about 0, 2
    // and 4 seconds.
    m_dispatchTimer -= dt;
    if (m_police.size() < wanted && m_dispatchTimer <= 0.0f) {
        DispatchPolice();
        m_dispatchTimer = 2.0f;
    }
}

void PellmoorSlice::UpdatePlayerHealth(float dt) {
    if (m_hitCooldown > 0.0f) m_hitCooldown -= dt;
    if (health > 0.0f && health < 30.0f) {
        m_heartbeatTimer -= dt;
        if (m_heartbeatTimer <= 0.0f) {
            // Runs from 0 at 30 health towards 1 near death, making beats louder and closer. At 15
            // health it is 0.5: volume 0.525 and 0.725 seconds between beats.
            const float f = 1.0f - health / 30.0f;
            PlaySound(SoundFor(GameSound::Heartbeat), 0.3f + 0.45f * f, 1.0f);
            m_heartbeatTimer = 1.0f - 0.55f * f;
        }
    } else {
        // Zeroing the timer makes the first beat sound as soon as health next drops below 30.
        m_heartbeatTimer = 0.0f;
    }

    core::World* world = m_context.world;
    const EntityID focus = m_inCar ? m_currentCar : m_player;
    if (!world || !AliveWithTransform(*world, focus)) return;
    const glm::vec3 p = world->GetComponent<Transform>(focus).position;
    // With no live police car this large value stands, which reads as far away: no ramming, no
    // arrest, and healing allowed.
    float d = 1.0e9f;
    for (const EntityID cop : m_police)
        if (AliveWithTransform(*world, cop)) d = std::min(d, DistanceXZ(world->GetComponent<Transform>(cop).position, p));

    if (m_inCar) {
        if (d < 4.5f) {
            // Ramming drains health continuously at 14 a second, so it bypasses DamagePlayer,
            // whose cooldown would break it into single hits. Full health lasts about 7 seconds.
            if (m_hitCooldown > 0.0f) return;
            // Ramming: armour does not help.
            health -= 14.0f * dt;
            if (health <= 0.0f) {
                RespawnPlayer(1);
                return;
            }
        }
    } else if (WantedStars() >= 1 && d < 5.0f) {
        m_arrestTimer += dt;
        if (m_arrestTimer > 1.5f) {
            RespawnPlayer(2);
            return;
        }
    } else {
        // Getting away drains the arrest time at the rate it built up instead of clearing it, so
        // stepping out of reach for a moment does not start the count afresh.
        m_arrestTimer = std::max(m_arrestTimer - dt, 0.0f);
    }
    // Healing needs more than 8 units of distance while arrest needs less than 5; between the two
    // the player on foot is neither arrested nor healed.
    if (m_hitCooldown <= 0.0f && d > 8.0f && health > 0.0f && health < 100.0f)
        health = std::min(health + 6.0f * dt, 100.0f);
}

void PellmoorSlice::PlayScream(const glm::vec3& position) {
    if (m_screamCooldown > 0.0f) return;
    m_screamCooldown = 0.25f;
    // Starts at the scream itself, so a listener position left unwritten means distance zero and
    // full volume.
    glm::vec3 listener = position;
    (void)ListenerPosition(listener);
    // Fades linearly to silence at 30 units: at 15 the volume is 0.35.
    const float volume = std::clamp(1.0f - DistanceXZ(listener, position) / 30.0f, 0.0f, 1.0f) * 0.7f;
    PlaySound(SoundFor(GameSound::Scream), volume, 0.9f + 0.4f * Random01());
}

void PellmoorSlice::ResetCombat() {
    core::World* world = m_context.world;
    m_weapon = 0;
    for (int32_t w = 0; w < kWeaponCount; ++w) ammo[w] = kWeapons[static_cast<size_t>(w)].startAmmo;
    m_fireCooldown = 0.0f;
    heat = 0.0f;
    killCount = 0;
    copKillCount = 0;
    m_pedCasualties = 0;
    health = 100.0f;
    m_hitCooldown = 0.0f;
    m_arrestTimer = 0.0f;
    m_heartbeatTimer = 0.0f;
    unseenTimer = 0.0f;
    m_dispatchTimer = 0.0f;
    starsLastSeen = 0;
    if (world) {
        for (const ShotEffect& effect : m_shotEffects)
            if (world->IsAlive(effect.entity)) world->DestroyEntity(effect.entity);
        for (const Puff& puff : m_puffs)
            if (world->IsAlive(puff.entity)) world->DestroyEntity(puff.entity);
    }
    m_shotEffects.clear();
    m_puffs.clear();
    // RemoveCar takes each car off the police list.
    const std::vector<EntityID> police = m_police;
    // Walks the copy because removal changes m_police, which would upset a loop over the list
    // itself. The clear afterwards drops ids that removal did not take out.
    for (const EntityID cop : police) RemoveCar(cop);
    m_police.clear();
}

}  // namespace zorv::game
