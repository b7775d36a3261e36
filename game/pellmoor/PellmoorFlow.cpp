// The game flow behind the menu rows: start, new game, pause, resume, back to
// the title, the pages pushed over a menu, and the reset to a fresh start.

#include "core/Log.h"
#include "effects/WeatherSystem.h"
#include "game/pellmoor/PellmoorComponents.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "platform/Window.h"
#include "physics/PhysicsWorld.h"
#include "screens/ScreenManager.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

}  // namespace

// Moves the game between title, play and menus, keeping the phase, the mouse capture and the
// screens in step. SetPhase records the phase and touches the window only if its pointer mode
// disagrees, so a repeated call changes nothing there. Starting and quitting switch to another
// screen, while pause, settings and info pages are pushed over what is showing and popped on the
// way out. New Game and Quit to Title share ResetWorld, which puts the city back but does not
// itself write cash, earnings or weapon ownership; NewGame clears those first.
void PellmoorSlice::SetPhase(GamePhase phase) {
    m_gamePhase = phase;
    // Mouse look holds the pointer while playing; the menus need it back.
    platform::Window* window = m_context.window;
    if (!window || window->IsRelativeMouse() == (phase == GamePhase::Playing)) return;
    window->SetRelativeMouseMode(phase == GamePhase::Playing);
    Log<"App">(LogLevel::Debug, "PellmoorSlice: mouse look {} the pointer", window->IsRelativeMouse() ? "holds" : "frees");
}

void PellmoorSlice::StartGame() {
    SetPhase(GamePhase::Playing);
    if (m_context.screens) m_context.screens->SwitchTo(kHudScreenId);
    // NewGame does not clear this flag, so starting over does not bring the hint back.
    if (!introShown) {
        introShown = true;
        ShowMessage("Head to the GOLD marker for a mission. GREEN marker is the Gun Shop.", 7.0f);
        SaveProfile();
        Log<"App">(LogLevel::Info, "PellmoorSlice: first-run hint shown");
    }
    Log<"App">(LogLevel::Info, "PellmoorSlice: game started");
}

void PellmoorSlice::NewGame() {
    // Makes the next CheckRank take in Rookie silently. An old index left at 3 would swallow the
    // rank-ups to Hustler, Enforcer and Boss, as none of them is above it.
    rankIndex = -1;
    cash = 0;
    missionsCompleted = 0;
    earnings = 0;
    bestStreak = 0;
    ownsShotgun = false;
    ownsSmg = false;
    profileFound = false;
    rankComplete = false;
    ResetWorld();
    // Saved after the fields are cleared, so the old progress is overwritten before play begins.
    SaveProfile();
    StartGame();
    Log<"App">(LogLevel::Info, "PellmoorSlice: new game started (profile wiped)");
}

void PellmoorSlice::PauseGame() {
    // A second call with a menu already up must not stack another pause menu.
    if (m_gamePhase != GamePhase::Playing) return;
    SetPhase(GamePhase::InMenu);
    StopAllLoops();
    if (m_context.screens) m_context.screens->PushScreen(kPauseMenuId);
    Log<"App">(LogLevel::Info, "PellmoorSlice: paused");
}

void PellmoorSlice::ResumeGame() {
    // On the title screen the phase is Title, so a stray call cannot pop the title menu.
    if (m_gamePhase != GamePhase::InMenu) return;
    SetPhase(GamePhase::Playing);
    if (m_context.screens) m_context.screens->PopScreen();
    Log<"App">(LogLevel::Info, "PellmoorSlice: resumed");
}

void PellmoorSlice::QuitToTitle() {
    // Saving comes before the reset, which clears ammo, armour and more: the profile must get the
    // state the player leaves with.
    SaveProfile();
    ResetWorld();
    SetPhase(GamePhase::Title);
    if (m_context.screens) m_context.screens->SwitchTo(kTitleMenuId);
    Log<"App">(LogLevel::Info, "PellmoorSlice: returned to title");
}

void PellmoorSlice::OpenSettings() {
    if (m_context.screens) m_context.screens->PushScreen(kSettingsMenuId);
    Log<"App">(LogLevel::Info, "PellmoorSlice: settings opened");
}

void PellmoorSlice::CloseSettings() {
    // The phase is left as it is, because settings may lie over the title or over the pause menu.
    if (m_context.screens) m_context.screens->PopScreen();
    SaveProfile();
    Log<"App">(LogLevel::Info, "PellmoorSlice: settings closed");
}

void PellmoorSlice::ShowHowToPlay() {
    ShowInfoPage("HOW TO PLAY", HowToPlayLines());
    Log<"App">(LogLevel::Info, "PellmoorSlice: how-to-play opened");
}

void PellmoorSlice::ShowCredits() {
    ShowInfoPage("CREDITS", CreditsLines());
    Log<"App">(LogLevel::Info, "PellmoorSlice: credits opened");
}

void PellmoorSlice::CloseInfoPage() {
    if (m_context.screens) m_context.screens->PopScreen();
    Log<"App">(LogLevel::Info, "PellmoorSlice: info page closed");
}

void PellmoorSlice::ResetWorld() {
    core::World* world = m_context.world;
    // Without a world nothing is reset, the plain counters included.
    if (!world) return;
    heat = 0.0f;
    unseenTimer = 0.0f;
    starsLastSeen = 0;
    killCount = 0;
    copKillCount = 0;
    armour = 0.0f;
    m_pedCasualties = 0;
    m_stunTimer = 0.0f;
    ammo[0] = 180;
    ammo[1] = 40;
    ammo[2] = 240;
    ResetCombat();

    if (m_inCar) {
        // Unless the mesh is shown again here, a player reset at the wheel could stay unseen on
        // foot.
        if (world->IsAlive(m_player) && world->HasComponent<MeshComponent>(m_player))
            world->GetComponent<MeshComponent>(m_player).visible = true;
        m_inCar = false;
        m_currentCar = EntityID{};
    }
    // A negative index means there is no character; cast to unsigned it would become a huge one.
    if (m_context.physicsWorld && m_playerCharacter >= 0) {
        const auto character = static_cast<uint32_t>(m_playerCharacter);
        m_context.physicsWorld->SetCharacterPosition(character, {0.0f, 0.95f, 0.0f});
        m_context.physicsWorld->SetCharacterVelocity(character, glm::vec3(0.0f));
    }
    m_followCamera.yaw = 0.0f;
    m_followCamera.pitch = 0.25f;
    m_followCamera.distance = 6.0f;
    m_followCamera.pivotValid = false;

    for (size_t i = 0; i < m_initialCars.size() && i < m_initialCarPositions.size(); ++i) {
        const EntityID car = m_initialCars[i];
        // Cars destroyed during play are skipped here, not brought back.
        if (!car.IsValid() || !world->IsAlive(car)) continue;
        const glm::vec3& at = m_initialCarPositions[i];
        const glm::quat& turn = m_initialCarRotations[i];
        if (world->HasComponent<Transform>(car)) {
            Transform& t = world->GetComponent<Transform>(car);
            t.position = at;
            t.rotation = turn;
        }
        // The body has its own pose and speed. With only the Transform moved, physics would still
        // hold the car where it was left.
        if (m_context.physicsWorld && world->HasComponent<RigidBodyComponent>(car)) {
            const uint32_t body = world->GetComponent<RigidBodyComponent>(car).bodyId;
            if (body != kNoHandle32) {
                m_context.physicsWorld->SetBodyTransform(body, at, turn);
                m_context.physicsWorld->SetLinearVelocity(body, glm::vec3(0.0f));
            }
        }
        if (world->HasComponent<CarDamageComponent>(car)) {
            CarDamageComponent& damage = world->GetComponent<CarDamageComponent>(car);
            // All other damage fields return to their defaults, so the colour is carried across
            // the assignment.
            const glm::vec4 paint = damage.paintColor;
            damage = CarDamageComponent{};
            damage.paintColor = paint;
        }
    }

    ResetMissions();

    for (EntityID pickup : m_pickups)
        if (world->IsAlive(pickup) && world->HasComponent<PickupStateComponent>(pickup))
            world->GetComponent<PickupStateComponent>(pickup).respawnTimer = 0.0f;

    if (m_context.weather) {
        m_context.weather->ApplyPreset(rhi::WeatherKind::Clear);
        m_context.weather->timeOfDay.hours = 13.0f;
    }
    m_timeOfDay = 0.38f;

    ApplySettings();
    StopAllLoops();
    Log<"App">(LogLevel::Info, "PellmoorSlice: game reset to a fresh start");
}

}  // namespace zorv::game
