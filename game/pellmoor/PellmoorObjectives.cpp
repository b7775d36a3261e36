// The per-step watch over the missions: markers spin, the giver starts the
// next mission, the clock runs down and each kind tests its own goal.

#include <algorithm>
#include <cmath>

#include "game/pellmoor/PellmoorComponents.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

// Guards the GetComponent calls below, which need a living entity that has a Transform.
bool AliveWithTransform(const core::World& world, EntityID e) {
    return e.IsValid() && world.IsAlive(e) && world.HasComponent<Transform>(e);
}

// Height is left out, so a marker's raised centre or a car's ride height does not count against a
// goal radius.
float DistanceXZ(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// The mission follows the car while the player drives, and the player on foot otherwise. On false,
// position is left as the caller set it.
bool PellmoorSlice::MissionListener(glm::vec3& position) const {
    const core::World& world = *m_context.world;
    const EntityID listener = m_inCar ? m_currentCar : m_player;
    if (!AliveWithTransform(world, listener)) return false;
    position = world.GetComponent<Transform>(listener).position;
    return true;
}

// Runs one step of the cycle: Idle waits for the player at the giver, Active tests the goal, and
// Cooldown counts down to Idle. Without a living listener it returns early, so neither the mission
// clock nor the cooldown runs.
void PellmoorSlice::UpdateMissionProgress(float dt) {
    core::World* world = m_context.world;
    if (!world) return;
    // The angle comes from total time rather than a sum of steps, so the three markers turn
    // together. At 1.5 radians per second a full turn takes about 4.2 seconds.
    const float angle = static_cast<float>(1.5 * m_totalTime);
    const glm::quat spin = glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f));
    for (const EntityID marker : {missionGiverMarker, missionTargetMarker, gunShopMarker})
        if (AliveWithTransform(*world, marker)) world->GetComponent<Transform>(marker).rotation = spin;

    glm::vec3 p{0.0f};
    if (!MissionListener(p)) return;

    if (missionPhase == MissionPhase::Idle) {
        if (DistanceXZ(p, GiverSpot()) <= 3.5f) StartMission(nextMission);
        // Returning here means that a mission started in this step loses no time until the next
        // one.
        return;
    }
    if (missionPhase == MissionPhase::Cooldown) {
        missionCooldown -= dt;
        if (missionCooldown <= 0.0f) {
            SetMarker(missionGiverMarker, GiverSpot(), true);
            missionPhase = MissionPhase::Idle;
        }
        return;
    }
    missionTimeLeft -= dt;
    // Tested before the goals, so a goal reached in the very step the clock runs out still counts
    // as a failure.
    if (missionTimeLeft <= 0.0f) {
        EndMission(false, true);
        return;
    }
    // An index past the list makes the checkpoint kinds wait.
    const bool hasCheckpoint = checkpointIndex >= 0 && static_cast<size_t>(checkpointIndex) < missionCheckpoints.size();
    const glm::vec3 c = hasCheckpoint ? missionCheckpoints[static_cast<size_t>(checkpointIndex)] : glm::vec3(0.0f);
    bool passed = false;
    switch (missionKind) {
        case MissionKind::Delivery:
            if (hasCheckpoint && DistanceXZ(p, c) <= 5.0f) ReachCheckpoint();
            break;
        case MissionKind::Race:
            // The checkpoint counts only from inside a car; passing it on foot changes nothing.
            if (m_inCar && hasCheckpoint && DistanceXZ(p, c) <= 6.0f) ReachCheckpoint();
            break;
        case MissionKind::Ferry:
            if (!m_inCar || !hasCheckpoint || DistanceXZ(p, c) > 5.0f) break;
            PlayCue(Cue::PickupChime, 0.5f, 1.25f);
            // Index 0 is the pickup and the next one the dropoff. Ferry advances the index itself
            // instead of calling ReachCheckpoint, because the pickup also has to hide the
            // passenger and shows its own message.
            if (checkpointIndex == 0) {
                SetMarker(passengerMarker, GiverSpot(), false);
                checkpointIndex = 1;
                if (missionCheckpoints.size() > 1) SetMarker(missionTargetMarker, missionCheckpoints[1], true);
                ShowMessage("Passenger aboard - to the dropoff", 1.8f);
            } else {
                passed = true;
            }
            break;
        case MissionKind::Rampage: passed = killCount - killsAtStart >= missionGoal; break;
        case MissionKind::Getaway: passed = WantedStars() == 0; break;
        case MissionKind::Vigilante:
            heat = std::max(heat, 2.0f);  // the police keep coming
            unseenTimer = 0.0f;
            passed = copKillCount - copKillsAtStart >= missionGoal;
            break;
        case MissionKind::Assassinate: {
            // The target counts as destroyed in two ways: its entity is gone, or it remains as a
            // wreck with health at 0 or below. Health is read only after the car is known to be
            // alive.
            const bool alive = missionTargetCar.IsValid() && world->IsAlive(missionTargetCar);
            const bool wrecked = alive && world->HasComponent<CarDamageComponent>(missionTargetCar) &&
                                 world->GetComponent<CarDamageComponent>(missionTargetCar).health <= 0.0f;
            if (!alive || wrecked) {
                passed = true;
            } else if (world->HasComponent<Transform>(missionTargetCar)) {
                SetMarker(missionTargetMarker, world->GetComponent<Transform>(missionTargetCar).position, true);
            }
            break;
        }
        case MissionKind::HoldPoint:
            heat = std::max(heat, 2.0f);
            unseenTimer = 0.0f;
            if (!missionCheckpoints.empty() && DistanceXZ(p, missionCheckpoints[0]) <= 12.0f) {
                // Time adds up across visits and is not reset on leaving the circle: 10 seconds
                // inside, a detour and 5 more make 15.
                holdTime += dt;
                passed = holdTime >= static_cast<float>(missionGoal);
            }
            break;
    }
    // Delivery and Race never set passed, since ReachCheckpoint ends those missions itself.
    // Setting it for them too would pay twice.
    if (passed) EndMission(true, true);
}

}  // namespace zorv::game
