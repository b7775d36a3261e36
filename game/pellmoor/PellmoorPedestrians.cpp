// The street life of every playing step: cars running people down and
// knocking the player over, pedestrians fleeing and wandering the pavements,
// the crowd step held at the kerbs, bodies flying and lying, the crowd's
// animation, and the replacement of the fallen and the strayed around the focus.

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Log.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "game/pellmoor/StreetRules.h"
#include "physics/PhysicsWorld.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

// Applies to the player only, as a distance test ahead of CarReaches. Pedestrians are judged by
// CarReaches alone.
constexpr float kRunDownReach = 3.3f;
constexpr float kWalkHeight = 0.9f;

float DistanceXZ(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The components are given w first, with half the angle, for a turn about the y axis. Yaw 0 is the
// identity, and the walkers' yaw from atan2(x, z) makes that the heading along +z.
glm::quat YawRotation(float yaw) { return {std::cos(yaw * 0.5f), 0.0f, std::sin(yaw * 0.5f), 0.0f}; }

}  // namespace

// Releases the crowd agent first, because its index is stored in the component that DestroyEntity
// takes away. It also erases from m_pedestrians, so it must not be called while that list is being
// walked.
void PellmoorSlice::RemovePedestrian(EntityID e) {
    core::World* world = m_context.world;
    if (!world) return;
    if (world->IsAlive(e) && world->HasComponent<PedestrianComponent>(e)) {
        PedestrianComponent& ped = world->GetComponent<PedestrianComponent>(e);
        if (ped.agent >= 0) m_crowd.RemoveAgent(static_cast<uint32_t>(ped.agent));
        ped.agent = -1;
    }
    if (world->IsAlive(e)) world->DestroyEntity(e);
    const auto it = std::find(m_pedestrians.begin(), m_pedestrians.end(), e);
    if (it != m_pedestrians.end()) m_pedestrians.erase(it);
}

void PellmoorSlice::KeepWalkersOnPavements(float dt) {
    // The crowd's steering knows no kerbs: in a busy crowd the jostling, and the buildings' avoidance,
    // push walkers toward the roads. The kerb stops them with their whole body on the pavement, out of
    // the way of a car turning close past it; what they walked along it stays.
    core::World* world = m_context.world;
    // Written as a negated comparison so that a NaN dt is refused along with zero and negative
    // ones; dt is a divisor below.
    if (!world || !(dt > 0.0f)) return;
    for (const EntityID e : m_pedestrians) {
        if (!world->IsAlive(e) || !world->HasComponent<PedestrianComponent>(e)) continue;
        const int32_t agent = world->GetComponent<PedestrianComponent>(e).agent;
        if (agent < 0 || static_cast<size_t>(agent) >= m_crowd.agents.size()) continue;
        ai::CrowdAgent& a = m_crowd.agents[static_cast<size_t>(agent)];
        const glm::vec3 kept = KeepOnPavement(a.position, a.radius);
        if (kept == a.position) continue;
        // Takes off just the speed that carried the walker over the kerb: 0.02 too far in a 0.01 s
        // step removes 2 per second in that direction. It must precede the position change, after
        // which the difference would be zero.
        a.velocity -= (a.position - kept) / dt;
        a.position = kept;
    }
}

// Works in a fixed order: car hits, decisions, crowd step, kerbs, bodies and animation, then
// replacements. A pedestrian's state is 0 when wandering, 1 when fleeing and 2 when knocked down.
// Nothing runs without a living focus, which is the player's car or the player on foot.
void PellmoorSlice::UpdatePedestrians(float dt) {
    core::World* world = m_context.world;
    const EntityID focus = m_inCar ? m_currentCar : m_player;
    if (!world || !focus.IsValid() || !world->IsAlive(focus) || !world->HasComponent<Transform>(focus)) return;
    const glm::vec3 F = world->GetComponent<Transform>(focus).position;
    ++m_pedStep;
    const float fleeRadius = m_inCar ? 9.0f : 6.0f;
    physics::PhysicsWorld* physics = m_context.physicsWorld;

    // A knocked-down pedestrian has no agent any more, so its Transform becomes the source of its
    // position.
    auto agentPosition = [&](const PedestrianComponent& ped, EntityID e) {
        if (ped.agent >= 0) return m_crowd.GetAgentPosition(static_cast<uint32_t>(ped.agent));
        return world->HasComponent<Transform>(e) ? world->GetComponent<Transform>(e).position : glm::vec3(0.0f);
    };

    // Cars hitting people. A copy: nothing here may change the car list under the walk.
    const std::vector<EntityID> cars = m_cars;
    for (EntityID car : cars) {
        if (!physics || !world->IsAlive(car) || !world->HasComponent<RigidBodyComponent>(car) ||
            !world->HasComponent<Transform>(car))
            continue;
        const uint32_t body = world->GetComponent<RigidBodyComponent>(car).bodyId;
        if (body == kNoHandle32) continue;
        const glm::vec3 v = physics->GetLinearVelocity(body);
        const float s = std::hypot(v.x, v.z);
        // Slow cars knock nobody down, and the limit also keeps s well away from zero for the
        // division that makes the heading u.
        if (s < 2.5f) continue;
        const glm::vec3 C = world->GetComponent<Transform>(car).position;
        const glm::vec3 u{v.x / s, 0.0f, v.z / s};
        for (EntityID e : m_pedestrians) {
            if (!world->IsAlive(e) || !world->HasComponent<PedestrianComponent>(e)) continue;
            PedestrianComponent& ped = world->GetComponent<PedestrianComponent>(e);
            // Someone already down is skipped, so a car passing over the body does not count a
            // second casualty or raise heat again.
            if (ped.state == 2) continue;
            const glm::vec3 p = agentPosition(ped, e);
            if (!CarReaches(C, u, p)) continue;
            const glm::vec3 n = KnockDirection(C, u, p);
            ped.state = 2;
            // Faster cars throw harder: at speed 10 the push is 8 along the ground and 6 upward.
            const float flat = 0.55f * s + 2.5f;
            ped.knockVelocity = {n.x * flat, 0.2f * s + 4.0f, n.z * flat};
            ped.knockTime = 3.0f;
            // This axis is horizontal and at right angles to the knock. The length test keeps the
            // old axis when the direction is near zero, as normalising a zero vector gives NaN.
            const glm::vec3 axis{n.z, 0.0f, -n.x};
            if (glm::length(axis) > 1e-6f) ped.tumbleAxis = glm::normalize(axis);
            // The agent leaves the crowd at once, so steering no longer moves the body. The index
            // is then set to -1, which stops RemovePedestrian from releasing it a second time.
            if (ped.agent >= 0) m_crowd.RemoveAgent(static_cast<uint32_t>(ped.agent));
            ped.agent = -1;
            PlayScream(p);
            if (m_pedCasualties == 0) Log<"App">(LogLevel::Info, "First pedestrian run down by traffic!");
            ++m_pedCasualties;
            // Running people down in the player's own car is a crime and a kill.
            if (m_inCar && car == m_currentCar) {
                heat = std::min(heat + 1.0f, 5.0f);
                unseenTimer = 0.0f;
                ++killCount;
            }
        }
        // A player who is still stunned is passed over. Otherwise one car in contact would deal
        // its damage again in every step.
        if (!m_inCar && m_stunTimer <= 0.0f && m_playerCharacter >= 0 && m_player.IsValid() &&
            world->IsAlive(m_player)) {
            const auto character = static_cast<uint32_t>(m_playerCharacter);
            const glm::vec3 P = physics->GetCharacterPosition(character);
            if (DistanceXZ(P, C) < kRunDownReach && CarReaches(C, u, P)) {
                const glm::vec3 n = KnockDirection(C, u, P);
                // At speed 10 the player is pushed at 7 along the ground and takes 43 damage.
                const float k = 0.5f * s + 2.0f;
                physics->SetCharacterVelocity(character, {n.x * k, 4.0f, n.z * k});
                m_stunTimer = 1.6f;
                DamagePlayer(2.5f * s + 18.0f);
            }
        }
    }

    // Minds.
    for (size_t i = 0; i < m_pedestrians.size(); ++i) {
        const EntityID e = m_pedestrians[i];
        if (!world->IsAlive(e) || !world->HasComponent<PedestrianComponent>(e)) continue;
        PedestrianComponent& ped = world->GetComponent<PedestrianComponent>(e);
        if (ped.state == 2 || ped.agent < 0) continue;
        const auto agent = static_cast<uint32_t>(ped.agent);
        const glm::vec3 p = m_crowd.GetAgentPosition(agent);
        const float B = DistanceXZ(p, F);
        // The lower bound avoids dividing by zero when a walker stands exactly on the focus.
        // Fleeing is checked in every step, ahead of the thinning below, so walkers react at once.
        if (B < fleeRadius && B > 0.001f) {
            // Away from the player, but along the pavements.
            ped.goal = {std::clamp(p.x + 14.0f * (p.x - F.x) / B, -46.0f, 46.0f), kWalkHeight,
                        std::clamp(p.z + 14.0f * (p.z - F.z) / B, -46.0f, 46.0f)};
            ped.waypoint = NextPavementWaypoint(p, ped.goal);
            m_crowd.SetAgentTarget(agent, ped.waypoint);
            // State 1 makes the first thinking step outside the radius choose a new goal, whatever
            // the timer says.
            ped.state = 1;
            ped.wanderTimer = 0.0f;
            continue;
        }
        const int H = PedThinkInterval(B);
        // Adding the index spreads the walkers' thinking over different steps. With an interval of
        // 4, walkers 0 to 3 each think in a different one. The interval must not be 0, being a
        // divisor.
        if ((m_pedStep + i) % static_cast<uint32_t>(H) != 0) continue;
        // Pays back the skipped steps: with an interval of 4 and a dt of 0.02, the timer drops by
        // 0.08 at once.
        ped.wanderTimer -= static_cast<float>(H) * dt;
        if (ped.state == 1 || ped.wanderTimer <= 0.0f || DistanceXZ(p, ped.goal) < 2.5f) {
            ped.goal = NearestPavementPoint(FindSpawnPoint(p, 6.0f, 20.0f));
            ped.waypoint = NextPavementWaypoint(p, ped.goal);
            ped.wanderTimer = 3.0f + 4.0f * Random01();
            ped.state = 0;
        } else if (DistanceXZ(p, ped.waypoint) < 2.0f) {
            ped.waypoint = NextPavementWaypoint(p, ped.goal);
        }
        m_crowd.SetAgentTarget(agent, ped.waypoint);
    }

    // The kerb correction follows the crowd step and comes before the bodies, which copy agent
    // positions. In another order, walkers would be drawn where the crowd pushed them, out on the
    // road.
    m_crowd.Update(dt);
    KeepWalkersOnPavements(dt);

    // Bodies and animation.
    const bool animated = !m_crowdMeshes.empty();
    const float scale = m_rig.meshScale;
    std::vector<EntityID> removals;
    for (size_t i = 0; i < m_pedestrians.size(); ++i) {
        const EntityID e = m_pedestrians[i];
        if (!world->IsAlive(e) || !world->HasComponent<PedestrianComponent>(e) || !world->HasComponent<Transform>(e))
            continue;
        PedestrianComponent& ped = world->GetComponent<PedestrianComponent>(e);
        Transform& t = world->GetComponent<Transform>(e);
        // Slots are matched to walkers by list index, so both arrays are checked for length; a
        // walker beyond either one still moves but is not animated.
        const bool hasSlot = animated && i < m_crowdMeshes.size() && i < m_crowdStateMachines.size() &&
                             world->HasComponent<MeshComponent>(e);
        if (ped.state == 2) {
            ped.knockVelocity.y += m_onFoot.gravity * dt;
            glm::vec3 q = t.position + ped.knockVelocity * dt;
            // Gravity pulls a lying body below this height again in each step, so the friction
            // repeats and the slide dies out: 8 becomes 4.8, then 2.88.
            if (q.y <= kWalkHeight) {
                q.y = kWalkHeight;
                ped.knockVelocity.x *= 0.6f;
                ped.knockVelocity.z *= 0.6f;
                ped.knockVelocity.y = 0.0f;
            }
            t.position = q;
            t.rotation = YawRotation(ped.yaw);
            if (hasSlot) {
                UpdatePedAnimation(m_crowdStateMachines[i], m_crowdMeshes[i], dt, 0.0f, true, true, scale, 0.0f, 0.0f);
                world->GetComponent<MeshComponent>(e).meshID = m_crowdMeshes[i];
            }
            ped.knockTime -= dt;
            if (ped.knockTime <= 0.0f) removals.push_back(e);
            continue;
        }
        const glm::vec3 p = agentPosition(ped, e);
        t.position = {p.x, kWalkHeight, p.z};
        const float B = DistanceXZ(p, F);
        const glm::vec3 w = ped.agent >= 0 ? m_crowd.GetAgentVelocity(static_cast<uint32_t>(ped.agent)) : glm::vec3(0.0f);
        const float D = std::hypot(w.x, w.z);
        // Below this speed the old heading stays, since the direction of a nearly still walker is
        // mostly jitter.
        if (D > 0.2f) ped.yaw = std::atan2(w.x, w.z);
        t.rotation = YawRotation(ped.yaw);
        if (hasSlot) {
            world->GetComponent<MeshComponent>(e).meshID = m_crowdMeshes[i];
            ped.animTime += dt;
            // Animation is thinned in the same staggered way, by distance from the focus. animTime
            // gathers the skipped time, and the whole of it is passed on as T.
            if ((m_pedStep + i) % static_cast<uint32_t>(PedAnimInterval(B)) == 0) {
                const float T = ped.animTime;
                ped.animTime = 0.0f;
                // One walk cycle takes 0.45 seconds and only the fraction is kept: phase 0.8 plus
                // 0.18 seconds gives 1.2, stored as 0.2.
                const float G = T / 0.45f + ped.walkPhase;
                ped.walkPhase = G - std::floor(G);
                const bool waving = D > 0.6f && D < 3.0f && ped.state != 1;
                const float target =
                    i % 3 == 0 && waving ? 0.55f + 0.45f * std::sin(6.2831855f * ped.walkPhase) : 0.0f;
                // Eases towards the target by a share that grows with T: 0.05 seconds closes 60
                // percent of the gap. The cap at 1 prevents overshooting after a long interval.
                ped.waveWeight += (target - ped.waveWeight) * std::min(12.0f * T, 1.0f);
                UpdatePedAnimation(m_crowdStateMachines[i], m_crowdMeshes[i], T, D, true, false, scale, ped.waveWeight,
                                   ped.walkPhase);
            }
        }
        // Knocked-down pedestrians left the loop body earlier, so nobody is listed twice.
        if (B > 55.0f) removals.push_back(e);
    }

    // Removal waits until the walk is over because it shortens m_pedestrians. Each one removed is
    // followed by one attempt to spawn another around the focus, whose result is ignored.
    for (EntityID e : removals) {
        RemovePedestrian(e);
        (void)SpawnPedestrian(F);
    }
}

}  // namespace zorv::game
