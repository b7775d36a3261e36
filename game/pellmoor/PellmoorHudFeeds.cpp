// What the HUD reads of the player's health, the chosen weapon, the wanted
// level, the gun shop's spot and the running mission.

#include "game/pellmoor/PellmoorSlice.h"

namespace zorv::game {

float PellmoorSlice::HudHealth() const { return health; }
int32_t PellmoorSlice::HudWeaponSlot() const { return m_weapon; }
int32_t PellmoorSlice::HudWantedStars() const { return WantedStars(); }
bool PellmoorSlice::HudAtGunShop() const { return IsPlayerAtGunShop(); }

HudMission PellmoorSlice::HudMissionState() const {
    HudMission mission;
    mission.phase = missionPhase;
    mission.kind = missionKind;
    mission.name = missionName;
    mission.timeLeft = missionTimeLeft;
    mission.checkpointIndex = checkpointIndex;
    if (checkpointIndex >= 0 && static_cast<size_t>(checkpointIndex) < missionCheckpoints.size()) {
        mission.hasCheckpoint = true;
        mission.checkpoint = missionCheckpoints[static_cast<size_t>(checkpointIndex)];
    }
    mission.goal = missionGoal;
    mission.kills = killCount - killsAtStart;
    mission.copKills = copKillCount - copKillsAtStart;
    mission.holdTime = holdTime;
    mission.targetCar = missionTargetCar;
    return mission;
}

}  // namespace zorv::game
