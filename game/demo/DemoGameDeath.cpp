// What damage does to the player: health falls, at 0 the player dies and the
// game is over (the game-over card when the program shows screens), and the
// card's buttons respawn, load the quick save or quit.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/Log.h"
#include "game/demo/DemoComponents.h"
#include "game/demo/DemoGame.h"
#include "physics/PhysicsWorld.h"
#include "screens/GameOverScreen.h"
#include "screens/ScreenManager.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {

using core::Log;
using core::LogLevel;

namespace {

// Health is reported each time it falls past a multiple of this, not every step.
constexpr float kHealthReportStep = 10.0f;
// Well below the ground (its top is at 0): only a fall gets the player there.
constexpr float kFallDeathHeight = -20.0f;
constexpr const char* kNoSaveTip = "There is no save to load yet: F5 saves while you play.";

std::string NameOf(const core::World& world, EntityID e) {
    if (e.IsValid() && world.IsAlive(e) && world.HasComponent<NameComponent>(e))
        return world.GetComponent<NameComponent>(e).name;
    return "unknown";
}

screens::GameOverScreen* GameOverCard(screens::ScreenManager* screens) {
    return screens ? dynamic_cast<screens::GameOverScreen*>(screens->GetScreen(screens::kGameOverScreenId)) : nullptr;
}

}  // namespace

bool DemoGame::IsPlayerAlive() const {
    const core::World* world = m_context.world;
    if (!world || !m_player.IsValid() || !world->IsAlive(m_player)) return false;
    return !world->HasComponent<LifeStateComponent>(m_player) || world->GetComponent<LifeStateComponent>(m_player).alive;
}

void DemoGame::ApplyDamageEvent(const gameplay::DamageEvent& hit) {
    core::World* world = m_context.world;
    // Enemies' health is lowered by the fireball impact itself; only the player's is kept here.
    if (!world || hit.target != m_player || !IsPlayerAlive() || !world->HasComponent<CharacterComponent>(m_player))
        return;
    // Negative or non-finite amounts neither heal nor poison the health.
    if (!(hit.amount > 0.0f) || !std::isfinite(hit.amount)) return;
    CharacterComponent& character = world->GetComponent<CharacterComponent>(m_player);
    const float before = character.health;
    character.health = std::max(0.0f, before - hit.amount);
    m_abilities.SetAttributeBase("Health", character.health);
    if (std::floor(character.health / kHealthReportStep) < std::floor(before / kHealthReportStep))
        Log<"App">(LogLevel::Info, "Player health: {:.1f}/{:.0f} (hit by {})", character.health, character.maxHealth,
                   NameOf(*world, hit.source));
    if (character.health <= 0.0f) KillPlayer(*world, "killed by " + NameOf(*world, hit.source));
}

void DemoGame::CheckPlayerFall(core::World& world) {
    // Knockback can push the player over the ground's edge; nothing would ever stop the fall.
    if (IsPlayerAlive() && world.HasComponent<Transform>(m_player) &&
        world.GetComponent<Transform>(m_player).position.y < kFallDeathHeight)
        KillPlayer(world, "fell off the world");
}

void DemoGame::KillPlayer(core::World& world, const std::string& cause) {
    if (world.HasComponent<LifeStateComponent>(m_player))
        world.GetComponent<LifeStateComponent>(m_player).alive = false;
    else
        world.AddComponent(m_player, LifeStateComponent{false, 0.0f});
    m_gameOver = true;
    Log<"App">(LogLevel::Info, "Player died ({})", cause);
    Log<"App">(LogLevel::Info, "Game over: score={}, time={:.1f}s", m_score, m_elapsed);
    std::string card = cause;
    if (!card.empty()) card[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(card[0])));
    ShowGameOver(card);
}

void DemoGame::ShowGameOver(const std::string& cause) {
    screens::GameOverScreen* card = GameOverCard(m_context.screens);
    if (!card) return;  // headless: the log lines are the game over
    m_gameOverCardSet = true;
    card->cause = cause;
    card->tip = "Enemies hurt only at close range: keep moving, Dash with Shift.";
    card->onRespawn = [this] { Respawn(); };
    card->onLoadLastSave = [this] {
        if (QuickLoad()) {
            CloseGameOver();
            return;
        }
        Log<"App">(LogLevel::Info, "Game over card: {}", kNoSaveTip);
        if (screens::GameOverScreen* shown = GameOverCard(m_context.screens)) shown->SetTip(kNoSaveTip);
    };
    card->onQuitToMenu = [this] {
        if (m_context.allowQuit && m_context.requestQuit) m_context.requestQuit();
    };
    if (!m_context.screens->IsOnStack(screens::kGameOverScreenId)) m_context.screens->PushScreen(screens::kGameOverScreenId);
    m_gameOverShown = true;
}

void DemoGame::CloseGameOver() {
    m_gameOver = false;
    if (!m_gameOverShown) return;
    m_gameOverShown = false;
    screens::GameOverScreen* card = GameOverCard(m_context.screens);
    if (!card) return;
    // The buttons stay set (one of them may be running this); Shutdown lets go of them. Only our card: a screen opened over it stays where it is.
    if (m_context.screens->GetTopScreen() == card) m_context.screens->PopScreen();
}

void DemoGame::ReleaseGameOverCard() {
    CloseGameOver();
    if (!m_gameOverCardSet) return;
    m_gameOverCardSet = false;
    // They call into this module, which is about to go; the texts are this game's.
    if (screens::GameOverScreen* card = GameOverCard(m_context.screens)) {
        card->onRespawn = nullptr;
        card->onLoadLastSave = nullptr;
        card->onQuitToMenu = nullptr;
        card->cause.clear();
        card->tip.clear();
    }
}

void DemoGame::Respawn() {
    core::World* world = m_context.world;
    if (!world || !m_player.IsValid() || !world->IsAlive(m_player)) return;
    if (world->HasComponent<CharacterComponent>(m_player)) {
        CharacterComponent& character = world->GetComponent<CharacterComponent>(m_player);
        character.health = character.maxHealth;
        m_abilities.SetAttributeBase("Health", character.health);
    }
    if (world->HasComponent<LifeStateComponent>(m_player)) world->GetComponent<LifeStateComponent>(m_player).alive = true;
    // Where the game starts the player, and all that fell with it: a body keeping
    // its fall speed would be below the world again within a few steps.
    if (world->HasComponent<Transform>(m_player)) {
        Transform& t = world->GetComponent<Transform>(m_player);
        t.position = kPlayerStart;
        t.rotation = Transform{}.rotation;
    }
    if (world->HasComponent<PlayerControllerComponent>(m_player)) {
        PlayerControllerComponent& controller = world->GetComponent<PlayerControllerComponent>(m_player);
        controller.grounded = false;
        controller.sprinting = false;
        controller.verticalVelocity = 0.0f;
        controller.coyoteTime = 0.0f;
    }
    if (physics::PhysicsWorld* physicsWorld = m_context.physicsWorld;
        physicsWorld && world->HasComponent<RigidBodyComponent>(m_player) && world->HasComponent<Transform>(m_player)) {
        const uint32_t body = world->GetComponent<RigidBodyComponent>(m_player).bodyId;
        if (body != kNoHandle32) {
            const Transform& t = world->GetComponent<Transform>(m_player);
            physicsWorld->SetBodyTransform(body, t.position, t.rotation);
            physicsWorld->SetLinearVelocity(body, glm::vec3(0.0f));
        }
    }
    CloseGameOver();
    Log<"App">(LogLevel::Info, "Player respawned");
}

}  // namespace zorv::game
