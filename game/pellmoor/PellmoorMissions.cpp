// The mission cycle: the marker maker, the giver and destination markers,
// starting a mission, its checkpoints, and ending it with the streak pay.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/Log.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

// The null test and IsValid come first, so IsAlive is asked only for a real handle in a real
// world. Callers can therefore pass m_context.world and a default EntityID straight in.
bool Alive(const core::World* world, EntityID e) { return world && e.IsValid() && world->IsAlive(e); }

}  // namespace

// Needs a world, since the pointer is dereferenced unchecked. The marker comes back hidden, and a
// caller shows it with SetMarker.
EntityID PellmoorSlice::CreateMarker(const glm::vec3& position, const glm::vec3& colour, float height) {
    core::World& world = *m_context.world;
    const EntityID marker = world.CreateEntity();
    Transform t;
    // The incoming y is dropped and the centre is raised by half the height. A height of 4 gives y
    // 2 and a height of 1.7 gives 0.85, so a unit-high mesh centred on its origin would stand on y
    // 0.
    t.position = {position.x, height * 0.5f, position.z};
    t.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    t.scale = {0.6f, height, 0.6f};
    world.AddComponent(marker, t);
    MeshComponent mesh;
    mesh.meshID = 0;
    mesh.materialID = 0;
    mesh.visible = false;
    mesh.useLightmap = true;
    world.AddComponent(marker, mesh);
    MaterialParamsComponent look;
    look.baseColor = glm::vec4(colour, 1.0f);
    look.metallic = 0.0f;
    look.roughness = 0.5f;
    look.ao = 1.0f;
    look.ior = 1.5f;
    // The factor takes the glow past 1: a full channel of 1.0 emits 2.2, while a zero channel
    // stays dark, so the hue is kept.
    look.emissive = colour * 2.2f;
    world.AddComponent(marker, look);
    NameComponent name;
    std::snprintf(name.name, sizeof(name.name), "MissionMarker");
    world.AddComponent(marker, name);
    return marker;
}

// Does nothing for an entity that is not alive. EndMission relies on that when it hides
// passengerMarker, which does not exist before the first ferry.
void PellmoorSlice::SetMarker(EntityID marker, const glm::vec3& position, bool visible) {
    core::World* world = m_context.world;
    if (!Alive(world, marker)) return;
    if (world->HasComponent<Transform>(marker)) {
        Transform& t = world->GetComponent<Transform>(marker);
        // Only x and z move. The y set by CreateMarker depends on the marker's height, and copying
        // position.y would sink or lift it.
        t.position.x = position.x;
        t.position.z = position.z;
    }
    if (world->HasComponent<MeshComponent>(marker)) world->GetComponent<MeshComponent>(marker).visible = visible;
}

void PellmoorSlice::PlaceMissionGiver() {
    missionGiverMarker = CreateMarker(GiverSpot(), {1.0f, 0.82f, 0.1f}, 4.0f);
    // The target marker has no destination yet, so it waits hidden at the giver's spot until
    // StartMission moves it.
    missionTargetMarker = CreateMarker(GiverSpot(), {0.15f, 0.8f, 1.0f}, 4.0f);
    SetMarker(missionGiverMarker, GiverSpot(), true);
    SetMarker(missionTargetMarker, GiverSpot(), false);
    missionPhase = MissionPhase::Idle;
    Log<"App">(LogLevel::Info, "  mission giver placed at ({:.0f}, {:.0f})", GiverSpot().x, GiverSpot().z);
}

int32_t PellmoorSlice::WantedStars() const {
    if (heat <= 0.001f) return 0;
    return std::min(static_cast<int32_t>(std::ceil(heat - 0.01f)), 5);
}

// Copies the table row into the members that UpdateMissionProgress reads each step, then sets up
// what the kind measures against: a checkpoint list, a counter's starting value, a heat level or a
// target car.
void PellmoorSlice::StartMission(int32_t index) {
    const MissionDefinition& row = MissionAt(index);
    missionName = row.name;
    missionKind = row.kind;
    missionGoal = row.goal;
    missionTimeLeft = row.timeLimit;
    missionReward = row.reward;
    checkpointIndex = 0;
    missionPhase = MissionPhase::Active;
    SetMarker(missionGiverMarker, GiverSpot(), false);

    if (UsesCheckpoints(row.kind)) {
        missionCheckpoints = row.checkpoints;
        // Element 0 is read without a size test, so a row of a checkpoint kind must list at least
        // one checkpoint.
        SetMarker(missionTargetMarker, missionCheckpoints[0], true);
        if (row.kind == MissionKind::Ferry) {
            // One passenger for the whole game, made on the first ferry.
            if (!Alive(m_context.world, passengerMarker))
                passengerMarker = CreateMarker(missionCheckpoints[0], {1.0f, 0.2f, 0.8f}, 1.7f);
            // Needed for a fresh marker, which is created hidden, and for a reused one, which
            // EndMission left hidden at the giver's spot.
            SetMarker(passengerMarker, missionCheckpoints[0], true);
        } else if (row.kind == MissionKind::HoldPoint) {
            holdTime = 0.0f;
            // The maximum only raises heat: a player who arrives with 3.5 keeps it, and one with 0
            // goes to 2.
            heat = std::max(heat, 2.0f);
            unseenTimer = 0.0f;
        }
    } else {
        // Drops the previous mission's points. Otherwise UpdateMissionProgress would still see a
        // checkpoint and the log line below would count the old ones.
        missionCheckpoints.clear();
        SetMarker(missionTargetMarker, GiverSpot(), false);
        switch (row.kind) {
            // Kills are counted from here on: with killCount at 12 and a goal of 5, the mission
            // passes at 17.
            case MissionKind::Rampage: killsAtStart = killCount; break;
            case MissionKind::Getaway:
                // The goal doubles as the starting star level, so a goal of 3 gives at least three
                // stars. Without this, a player with no heat would pass on the next step, because
                // the test is WantedStars() == 0.
                heat = std::max(heat, static_cast<float>(missionGoal));
                unseenTimer = 0.0f;
                break;
            case MissionKind::Vigilante:
                copKillsAtStart = copKillCount;
                heat = std::max(heat, 3.0f);
                unseenTimer = 0.0f;
                break;
            case MissionKind::Assassinate: {
                const glm::vec3 at{18.0f, 1.1f, 18.0f};
                missionTargetCar = SpawnCar(at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), {1.0f, 0.05f, 0.05f, 1.0f});
                // This is only the starting place; UpdateMissionProgress moves the marker after
                // the car from then on.
                SetMarker(missionTargetMarker, at, true);
                break;
            }
            default: break;
        }
    }
    char message[64];
    // The suffix takes six characters and the terminator one, so a name longer than 57 characters
    // loses its tail in the message rather than overrunning the buffer.
    std::snprintf(message, sizeof(message), "%s - GO!", missionName.c_str());
    ShowMessage(message, 2.5f);
    PlayCue(Cue::Alert, 0.6f, 1.0f);
    Log<"App">(LogLevel::Info, "Mission started: {} ({} checkpoints, {:.0f}s, ${})", missionName,
               missionCheckpoints.size(), row.timeLimit, row.reward);
}

// Moves Delivery and Race on by one point. With three points, the first arrival sets the index to
// 1 and shows "2 to go", and the third sets it to 3 and ends the mission as passed.
void PellmoorSlice::ReachCheckpoint() {
    PlayCue(Cue::PickupChime, 0.5f, 1.25f);
    ++checkpointIndex;
    const auto count = static_cast<int32_t>(missionCheckpoints.size());
    if (checkpointIndex >= count) {
        EndMission(true, true);
        // The index now equals the list's size, so falling through would read past its end.
        return;
    }
    SetMarker(missionTargetMarker, missionCheckpoints[static_cast<size_t>(checkpointIndex)], true);
    char message[64];
    std::snprintf(message, sizeof(message), "CHECKPOINT - %d to go", count - checkpointIndex);
    ShowMessage(message, 1.4f);
}

// Closes a mission either way and always leaves the phase at Cooldown. The announce flag governs
// only the message and the cue; pay, streak and log follow from passed alone.
void PellmoorSlice::EndMission(bool passed, bool announce) {
    SetMarker(missionTargetMarker, GiverSpot(), false);
    SetMarker(passengerMarker, GiverSpot(), false);
    // Must run before the handle is cleared below, or the car could no longer be found for
    // removal.
    if (Alive(m_context.world, missionTargetCar) && !passed) RemoveCar(missionTargetCar);
    // A destroyed target stays as a wreck, no longer the target.
    missionTargetCar = EntityID{};
    float cooldown = 5.0f;
    if (passed) {
        // These two kinds hold heat at 2 or more in every step of UpdateMissionProgress, so a pass
        // clears it instead of leaving the player wanted for the mission's own doing.
        if (missionKind == MissionKind::HoldPoint || missionKind == MissionKind::Vigilante) {
            heat = 0.0f;
            starsLastSeen = 0;
        }
        // The payout is worked out from the streak before this pass is added, so the first win
        // after a failure is paid at streak 0.
        const int32_t payout = MissionPayout(missionReward, streak);
        // Stops at the largest value, because overflowing a signed integer is undefined behaviour.
        if (streak < std::numeric_limits<int32_t>::max()) ++streak;
        AddCash(payout);
        if (missionsCompleted < std::numeric_limits<int32_t>::max()) ++missionsCompleted;
        bestStreak = std::max(bestStreak, streak);
        CheckRank();
        // Saved after the cash, the counts, the best streak and the rank check, so that the
        // profile is written with this mission's results in place.
        SaveProfile();
        if (announce) {
            char message[64];
            // The streak already includes this pass, so the multiplier first appears on the second
            // win in a row.
            if (streak < 2)
                std::snprintf(message, sizeof(message), "MISSION PASSED  +$%d", payout);
            else
                std::snprintf(message, sizeof(message), "MISSION PASSED  +$%d  x%d STREAK", payout, streak);
            ShowMessage(message, 3.0f);
            PlayCue(Cue::Alert, 0.7f, 1.18f);
        }
        Log<"App">(LogLevel::Info, "Mission PASSED: {} (+${}, streak {}, {} done)", missionName, payout, streak,
                   missionsCompleted);
        cooldown = 8.0f;
    } else {
        streak = 0;
        if (announce) {
            ShowMessage("MISSION FAILED", 3.0f);
            PlayCue(Cue::Chime, 0.6f, 0.95f);
        }
        Log<"App">(LogLevel::Info, "Mission FAILED: {} (streak reset)", missionName);
    }
    missionPhase = MissionPhase::Cooldown;
    missionCooldown = cooldown;
    // A failed mission is not offered again: the cycle moves on either way.
    nextMission = (nextMission + 1) % kMissionCount;
}

// The order matters: EndMission itself starts a cooldown and advances nextMission, so the phase,
// the timer and the index are reset only after it. An active mission is ended as a silent failure,
// without message or cue.
void PellmoorSlice::ResetMissions() {
    if (missionPhase == MissionPhase::Active) EndMission(false, false);
    missionPhase = MissionPhase::Idle;
    missionCooldown = 0.0f;
    nextMission = 0;
    streak = 0;
    SetMarker(missionGiverMarker, GiverSpot(), true);
}

void PellmoorSlice::PlayCue(Cue cue, float volume, float pitch) {
    if (!AudioReady()) return;
    // Synthesised on first use, then kept by the bank.
    m_sounds.Generate(cue == Cue::PickupChime ? SoundGroup::Pickup : SoundGroup::Jingles);
    // The sound chosen here must belong to the group generated above: PickupChime to Pickup, Alert
    // and Chime to Jingles. A new cue needs both choices extended.
    const GameSound sound = cue == Cue::Alert   ? GameSound::Alert
                            : cue == Cue::Chime ? GameSound::Chime
                                                : GameSound::PickupChime;
    PlaySound(m_sounds.Get(sound), volume, pitch);
}

}  // namespace zorv::game
