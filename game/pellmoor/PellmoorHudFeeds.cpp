// What the HUD reads of the topics that fill the player's health, the chosen
// weapon, the wanted level, the gun shop's spot and the running mission. Until
// those topics land the player is unhurt, carries the pistol, is not wanted and
// no mission has started.

#include "game/pellmoor/PellmoorSlice.h"

namespace zorv::game {

float PellmoorSlice::HudHealth() const { return 100.0f; }
int32_t PellmoorSlice::HudWeaponSlot() const { return 0; }
int32_t PellmoorSlice::HudWantedStars() const { return 0; }
bool PellmoorSlice::HudAtGunShop() const { return false; }

HudMission PellmoorSlice::HudMissionState() const {
    HudMission mission;
    mission.targetCar = m_missionTarget;
    return mission;
}

}  // namespace zorv::game
