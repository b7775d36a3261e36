// The city game's HUD: once a rendered frame it fills the slots of the
// engine's HUD screen with the bars, cash, weapon, status line, prompt,
// heading and minimap markers. The screen's widgets decide how they look.

#include <optional>
#include <string>

#include "game/pellmoor/HudLines.h"
#include "game/pellmoor/PellmoorComponents.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

// Copies the game's current state into the HUD screen on each draw and decides which status line
// and prompt win when several apply. DrawHud fills the plain bars, then hands one HudMission
// snapshot to FillHudStatus and FillHudMinimap, so both show the same moment of the mission. Those
// two use m_context.world unchecked and rely on DrawHud's guard. InputStep stands apart from the
// drawing: it lets the menus have the input first and then settles whether the presses are still
// the game's.
constexpr glm::vec3 kGiverSpot{8.0f, 0.0f, 0.0f};
// Only the minimap blip uses this constant; the marker and the distance test use GunShopSpot(), so
// moving the shop means changing both.
constexpr glm::vec3 kGunShopSpot{-8.0f, 0.0f, 0.0f};
constexpr float kEnterCarRadius = 4.5f;

// Has to pass before GetComponent is called: an id may be empty or belong to an entity that has
// since been destroyed.
bool LiveTransform(const core::World& world, EntityID e) {
    return e.IsValid() && world.IsAlive(e) && world.HasComponent<Transform>(e);
}

ui::Color ToColor(const HudColour& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

void PellmoorSlice::InputStep() {
    // Read before routing, which may change it. Pausing starts as true and resuming ends in
    // Playing, so the test below needs both the old and the new phase.
    const bool playing = m_gamePhase == GamePhase::Playing;
    RouteMenuInput();
    // A step that opened or closed a menu: its presses were the menu's.
    if (!playing || m_gamePhase != GamePhase::Playing) TakePresses();
}

void PellmoorSlice::DrawHud() {
    // Under the pause menu or the gun shop the HUD stays on screen: it keeps showing the cash and
    // rank the game holds now, not what they were when the menu opened.
    if (m_gamePhase == GamePhase::Title || !m_context.world || !m_context.screens) return;
    auto* hud = dynamic_cast<screens::HUDScreen*>(m_context.screens->GetScreen(kHudScreenId));
    if (!hud) return;
    // Rank-ups are noticed here, on the first HUD draw after the money came in, so the code that
    // pays need not check.
    CheckRank();

    const int32_t weapon = HudWeaponSlot();
    hud->SetHealth(HudHealth() / 100.0f);
    hud->SetMana(armour / 100.0f);
    hud->SetScore(cash);
    // A slot outside 0 to 2 shows the count of slot 0 rather than reading past the array.
    hud->SetAmmo(ammo[weapon >= 0 && weapon < 3 ? weapon : 0]);
    hud->SetStatusText(WeaponName(weapon));

    const HudMission mission = HudMissionState();
    FillHudStatus(*hud, mission);
    FillHudMinimap(*hud, mission);
}

void PellmoorSlice::FillHudStatus(screens::HUDScreen& hud, const HudMission& mission) {
    const core::World& world = *m_context.world;
    const std::string prefix = WantedPrefix(HudWantedStars());
    std::string status;
    std::string prompt;
    if (m_inCar) {
        const bool carLives = LiveTransform(world, m_currentCar);
        float kmh = 0.0f;
        if (carLives && world.HasComponent<CarComponent>(m_currentCar))
            kmh = world.GetComponent<CarComponent>(m_currentCar).speedKmh;
        status = SpeedLine(prefix, kmh);
        prompt = "[F] Exit car";
        // A wrecked car leaves the compass where it was.
        if (carLives) hud.SetHeading(HeadingFromRotation(world.GetComponent<Transform>(m_currentCar).rotation));
    } else {
        // On foot the wanted stars push out the rank text.
        status = prefix.empty() ? RankStatusText() : prefix;
        // The order sets the priority: a car within reach beats the shop, and the shop beats the
        // mission hint.
        if (FindNearestCar(kEnterCarRadius).IsValid()) {
            prompt = "[F] Enter car";
        } else if (HudAtGunShop()) {
            prompt = "[F] Gun Shop";
        } else if (mission.phase == HudMissionPhase::Idle && LiveTransform(world, m_player) &&
                   HudDistance(world.GetComponent<Transform>(m_player).position, kGiverSpot) <= kGiverPromptRadius) {
            prompt = "Reach the gold marker to start a mission";
        }
        hud.SetHeading(HeadingFromYaw(m_followCamera.yaw));
    }

    glm::vec3 p(0.0f);
    (void)ListenerPosition(p);
    std::optional<glm::vec3> target;
    if (LiveTransform(world, mission.targetCar)) target = world.GetComponent<Transform>(mission.targetCar).position;
    // A mission line replaces the status built above. It is given the prefix too, since the line
    // it replaces may have carried the stars.
    if (std::optional<std::string> line = MissionLine(mission, prefix, m_inCar, p, target)) status = std::move(*line);

    hud.SetObjectiveText(std::move(status));
    hud.SetInteractionPrompt(std::move(prompt));
}

void PellmoorSlice::FillHudMinimap(screens::HUDScreen& hud, const HudMission& mission) {
    const core::World& world = *m_context.world;
    glm::vec3 centre(0.0f);
    // Leaves before the clear below, so the last markers stay when there is no position to centre
    // on.
    if (!ListenerPosition(centre)) return;
    hud.SetMinimapCenter(centre.x, centre.z);
    hud.SetMinimapRange(kMinimapRange);
    hud.ClearMinimapMarkers();
    for (const EntityID car : m_cars) {
        if (!LiveTransform(world, car)) continue;
        // The mission target is tested first, so a police car that is also the target gets the
        // target's colour.
        const CarMarker kind = car == mission.targetCar                         ? CarMarker::MissionTarget
                               : world.HasComponent<PoliceDriverComponent>(car)  ? CarMarker::Police
                               : world.HasComponent<TrafficDriverComponent>(car) ? CarMarker::Traffic
                                                                                 : CarMarker::Other;
        const glm::vec3& at = world.GetComponent<Transform>(car).position;
        hud.AddMinimapMarker(at.x, at.z, ToColor(CarMarkerColour(kind)));
    }
    for (const EntityID ped : m_pedestrians) {
        if (!LiveTransform(world, ped)) continue;
        const glm::vec3& at = world.GetComponent<Transform>(ped).position;
        hud.AddMinimapMarker(at.x, at.z, ToColor(kPedestrianMarker));
    }
    if (mission.phase == HudMissionPhase::Active && mission.hasCheckpoint) {
        hud.AddMinimapMarker(mission.checkpoint.x, mission.checkpoint.z, ToColor(kCheckpointMarker));
    } else if (mission.phase == HudMissionPhase::Idle) {
        hud.AddMinimapMarker(kGiverSpot.x, kGiverSpot.z, ToColor(kGiverMarker));
    }
    hud.AddMinimapMarker(kGunShopSpot.x, kGunShopSpot.z, ToColor(kGunShopMarker));
}

}  // namespace zorv::game
