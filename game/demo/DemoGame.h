#pragma once
// The built-in demo game ("DemoGame"): a lit ground, a player with Fireball
// and Dash, chasing enemies, collectibles, falling boxes, a door and a guide
// with a dialogue. Everything it installs (systems, the damage subscription,
// the "Gameplay" input context) goes again in Shutdown.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "ai/CrowdSimulation.h"
#include "ai/NavMesh.h"
#include "core/FixedNameSet.h"
#include "game/GameModule.h"
#include "game/demo/DemoPresses.h"
#include "game/demo/DemoWeatherSchedule.h"
#include "gameplay/AbilityManager.h"
#include "gameplay/DamageSystem.h"
#include "gameplay/DialogueTree.h"
#include "world/EntityID.h"

namespace zorv::screens {
class HUDScreen;
}
namespace zorv::rhi {
class ParticleManager;
class DecalManager;
}
namespace zorv::editor {
class VisualScriptRuntime;
}

namespace zorv::game {

// Where the game puts the player at the start and on a respawn.
inline const glm::vec3 kPlayerStart{0.0f, 1.0f, 0.0f};

class DemoGame final : public IGameModule {
public:
    static constexpr int32_t kFireballId = 1;
    static constexpr int32_t kDashId = 2;
    static constexpr const char* kInputContextName = "Gameplay";

    ~DemoGame() override;
    bool Initialize(const GameContext& context) override;
    void Update(double step) override;
    void InputStep() override;
    void DrawHud() override;
    void OnSimulationTime(double totalSeconds) override;
    // The navigation mesh's wireframe, while the context's switch asks for it.
    void CollectDebugLines(std::vector<DebugLine>& lines) override;
    void Shutdown() override;

    float GetFireballCooldown() const { return m_abilities.GetCooldownRemaining(kFireballId); }
    float GetDashCooldown() const { return m_abilities.GetCooldownRemaining(kDashId); }
    float GetMana() const { return m_abilities.GetAttribute("Mana"); }

    EntityID GetPlayer() const { return m_player; }
    EntityID GetGuide() const { return m_guide; }
    uint32_t GetScore() const { return m_score; }
    double GetElapsed() const { return m_elapsed; }
    bool IsDialogueActive() const;
    const gameplay::DialogueRunner& GetDialogueRunner() const { return m_dialogueRunner; }
    gameplay::AbilityManager& GetAbilities() { return m_abilities; }
    // "Fireball: Ready | Dash: 2s": whole seconds rounded up.
    std::string BuildStatusText() const;
    // The names of the world systems this module added; empty after Shutdown.
    std::vector<std::string> GetInstalledSystems() const {
        return {m_systemNames.slots, m_systemNames.slots + m_systemNames.count};
    }

    // Quick save and load through the Saved folder; false after one ERR line.
    bool QuickSave();
    bool QuickLoad();

    // Used by the demo's world systems.
    ai::CrowdSimulation& Crowd() { return m_crowd; }
    const ai::NavMesh& NavigationMesh() const { return m_navMesh; }
    void AddScore(uint32_t points) { m_score += points; }
    // Events for the HUD, shown at the next DrawHud.
    void NoteFireballHit(EntityID enemy);
    void NotePlayerDamaged();
    // The damage rules: a hit lowers the player's health; at 0 the player dies and the game is over.
    void ApplyDamageEvent(const gameplay::DamageEvent& hit);
    // Alive in the world and not dead in the game.
    bool IsPlayerAlive() const;
    bool IsGameOver() const { return m_gameOver; }
    // The game-over card's buttons.
    void Respawn();

private:
    void SetupWorld(core::World& world, physics::PhysicsWorld& physicsWorld);
    void SetupInputBindings();
    void CreateGround(core::World& world);
    void CreatePlayer(core::World& world, physics::PhysicsWorld& physicsWorld);
    void CreatePhysicsBoxes(core::World& world, uint32_t count);
    void CreateEnemies(core::World& world, uint32_t count);
    void CreateCollectibles(core::World& world, uint32_t count);
    void CreateGuideNpc(core::World& world);
    void CreateScenery(core::World& world);
    void RegisterGameSystems(core::World& world);
    // Optional builders: each runs only when the context carries its service.
    void CreateParticleEmitters(core::World& world, rhi::ParticleManager& particles);
    void CreateDecals(rhi::DecalManager& decals);
    void CreateVisualScriptEntity(core::World& world, editor::VisualScriptRuntime& runtime);
    void CreateClothBanner();
    void CreateRope();
    void SetupAudioGraph();
    void RemoveExtras();
    void KillPlayer(core::World& world, const std::string& cause);
    void CheckPlayerFall(core::World& world);
    void ShowGameOver(const std::string& cause);
    // Takes the card down and lets go of its buttons (they call into this module).
    void CloseGameOver();
    void ReleaseGameOverCard();
    void ResetAbilities();
    void BuildDialogue();
    // After a quick load: the entities found again by name get the demo's own components back.
    void RebindLoadedWorld(core::World& world);

    void UpdateAbilities(core::World& world, double step);
    void UpdateDialogue(core::World& world);
    // Nothing over the HUD: no screens at all, or the HUD on top.
    bool HudInPlay() const;
    void SyncPlayerBody(core::World& world);
    void FillHud(core::World& world, screens::HUDScreen& hud);

    GameContext m_context;
    EntityID m_player{};
    EntityID m_guide{};
    uint32_t m_score = 0;
    double m_elapsed = 0.0;
    gameplay::AbilityManager m_abilities;
    gameplay::DialogueTree m_dialogue;
    gameplay::DialogueRunner m_dialogueRunner;
    ai::NavMesh m_navMesh;
    ai::CrowdSimulation m_crowd;
    DemoWeatherSchedule m_weather;

    // Per instance rather than shared statics: a second module must not see the first one's keys.
    DemoPresses m_presses;
    bool m_hudWasInPlay = true;  // at the last DrawHud
    uint64_t m_reportCounter = 0;
    double m_bobClock = 0.0;

    // What Shutdown removes from the world again.
    core::FixedNameSet m_systemNames;
    uint64_t m_damageSubscription = 0;
    bool m_inputContextAdded = false;
    int64_t m_cloth = -1;  // index in the context's cloth simulator, -1 none
    int64_t m_rope = -1;
    bool m_audioOutputSet = false;
    int32_t m_audioOutputBefore = -1;

    std::vector<EntityID> m_pendingHits;
    bool m_pendingDamageFlash = false;
    std::string m_pendingNotification;
    bool m_gameOver = false;
    bool m_gameOverShown = false;
    bool m_gameOverCardSet = false;

    friend struct DemoSystems;
};

}  // namespace zorv::game
