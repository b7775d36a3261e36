// DemoGame's life in the engine: Initialize, the per-step play (abilities,
// dialogue, quick save and load), the HUD, the weather schedule and Shutdown.

#include "game/demo/DemoGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/EventBus.h"
#include "core/Log.h"
#include "game/demo/DemoComponents.h"
#include "game/demo/DemoEnemies.h"
#include "game/demo/DemoEntityParts.h"
#include "game/demo/DemoNavMeshLines.h"
#include "game/demo/DemoQuickSave.h"
#include "gameplay/ProjectileSystem.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;
using platform::KeyCode;

constexpr float kTalkReach = 3.0f;
// Counted in updates, not seconds.
constexpr uint64_t kReportEvery = 300;

// Asks only whether the entity exists; a player who died in the game still passes. IsPlayerAlive
// is the test that also looks at the life state.
bool Alive(const core::World& world, EntityID e) { return e.IsValid() && world.IsAlive(e); }

// Rounding up keeps a running cooldown from reading "0s": 1.2 gives "2s" and 0.1 gives "1s", and
// only zero or less gives "Ready".
void CooldownText(float remaining, char* out, size_t size) {
    if (remaining <= 0.0f)
        std::snprintf(out, size, "Ready");
    else
        std::snprintf(out, size, "%ds", static_cast<int>(std::ceil(remaining)));
}

}  // namespace

// Takes nothing out of the engine: that is Shutdown's work, which has to come first.
DemoGame::~DemoGame() = default;

bool DemoGame::Initialize(const GameContext& context) {
    // The world and the physics are the only services the game cannot do without; the builders
    // further down are skipped when theirs is missing.
    if (!context.world || !context.physicsWorld) {
        Log<"App">(LogLevel::Error, "DemoGame::Initialize: world/physicsWorld missing in context");
        return false;
    }
    m_context = context;
    // Before the enemies exist: their trees are built at the next step and name the task.
    RegisterEnemyTasks();
    SetupWorld(*context.world, *context.physicsWorld);
    // Has to follow SetupWorld but precede the first Update, which would otherwise act on old
    // presses.
    m_presses.Drop(platform::Input::Instance());  // what was pressed before the game is not its
    if (context.particles) CreateParticleEmitters(*context.world, *context.particles);
    if (context.visualScripts) CreateVisualScriptEntity(*context.world, *context.visualScripts);
    if (context.cloth) CreateClothBanner();
    if (context.ropes) CreateRope();
    if (context.decals) CreateDecals(*context.decals);
    if (context.audioGraph) SetupAudioGraph();
    return true;
}

void DemoGame::Shutdown() {
    core::World* world = m_context.world;
    // The world and the event bus outlive this module: nothing of it may be called afterwards.
    if (world)
        for (uint32_t i = 0; i < m_systemNames.count; ++i) world->RemoveSystem(m_systemNames.slots[i]);
    // Ids and flags are reset as soon as they are used, so a second call does not remove or
    // unsubscribe the same thing twice.
    m_systemNames = {};
    if (m_damageSubscription != 0) core::EventBus::Instance().Unsubscribe(m_damageSubscription);
    m_damageSubscription = 0;
    UnregisterEnemyTasks();
    if (m_inputContextAdded) platform::Input::Instance().RemoveMappingContext(kInputContextName);
    m_inputContextAdded = false;
    RemoveExtras();
    ReleaseGameOverCard();
    // Cleared last: releasing the game-over card just above still finds the screens through the
    // context. From here on Update returns at once, as it has no world.
    m_context = GameContext{};
}

// A runner that was never started has no tree, and one that ran to its end keeps the tree but is
// finished, so both are checked.
bool DemoGame::IsDialogueActive() const { return m_dialogueRunner.tree != nullptr && !m_dialogueRunner.finished; }

void DemoGame::Update(double step) {
    core::World* world = m_context.world;
    if (!world) return;
    // Each press acts once, at the first fixed step after the input step that took it.
    m_presses.Take(platform::Input::Instance(), HudInPlay());

    // The clock moves before the save keys are handled, so a quick save includes this step, while
    // a quick load replaces the value with the saved one.
    m_elapsed += step;
    UpdateAbilities(*world, step);
    UpdateDialogue(*world);
    if (m_presses.Pressed(DemoPresses::Press::QuickSave)) (void)QuickSave();
    if (m_presses.Pressed(DemoPresses::Press::QuickLoad)) (void)QuickLoad();

    // The handle is checked afresh because a quick load just above may have replaced the player or
    // found none.
    if (Alive(*world, m_player) && world->HasComponent<Transform>(m_player)) {
        if (++m_reportCounter % kReportEvery == 0) {
            const glm::vec3 p = world->GetComponent<Transform>(m_player).position;
            Log<"App">(LogLevel::Debug, "Player pos: ({:.1f}, {:.1f}, {:.1f}) Score: {} Time: {:.1f}s", p.x, p.y, p.z,
                       m_score, m_elapsed);
        }
    }
    CheckPlayerFall(*world);
    // Comes last so that the body gets the position left by the dash, or by a quick load, in this
    // same step.
    SyncPlayerBody(*world);
}

bool DemoGame::HudInPlay() const {
    const screens::Screen* top = m_context.screens ? m_context.screens->GetTopScreen() : nullptr;
    return !top || top->id == screens::kHudScreenId;
}

void DemoGame::UpdateAbilities(core::World& world, double step) {
    // While the player is dead the ability manager gets no time either, so nothing in it advances
    // until a respawn or a load.
    if (!IsPlayerAlive()) return;
    const platform::Input& input = platform::Input::Instance();
    m_abilities.Update(m_player, static_cast<float>(step));
    const bool hasTransform = world.HasComponent<Transform>(m_player);

    // The activation stands last in the condition because its success already commits the ability:
    // tried earlier, a player without a Transform would pay for a fireball that is never made.
    if (m_presses.Pressed(DemoPresses::Press::Fire) && hasTransform &&
        m_abilities.TryActivateAbility(kFireballId, m_player)) {
        // An instant ability: done once committed, so only its cooldown holds it back.
        m_abilities.EndAbility(kFireballId, m_player);
        Transform t;
        // The offset and the velocity below are in world axes and ignore the player's rotation:
        // from (0, 1, 0) the fireball starts at (0, 2, 2) and flies towards +z.
        t.position = world.GetComponent<Transform>(m_player).position + glm::vec3(0.0f, 1.0f, 2.0f);
        t.scale = glm::vec3(0.3f);
        ProjectileComponent projectile;
        projectile.type = static_cast<uint8_t>(gameplay::ProjectileType::Ballistic);
        projectile.velocity = glm::vec3(0.0f, 2.0f, 20.0f);
        projectile.gravity = -9.81f;
        projectile.homingTurnRate = 5.0f;
        projectile.damage = 25.0f;
        projectile.flags = 1;
        // At 20 units a second the fireball covers about 60 units along z in this time, so it runs
        // out well before the 200 unit limit.
        projectile.lifetime = 3.0f;
        projectile.maxDistance = 200.0f;
        projectile.instigator = m_player;
        projectile.alive = 1;
        const EntityID fireball = world.CreateEntity();
        world.AddComponent(fireball, t);
        world.AddComponent(fireball, projectile);
        world.AddComponent(fireball, MeshComponent{});
        MaterialParamsComponent look;
        look.baseColor = {1.0f, 0.4f, 0.1f, 1.0f};
        look.roughness = 0.5f;
        look.emissive = {2.0f, 0.8f, 0.2f};
        world.AddComponent(fireball, look);
        // In flight only: a quick save does not keep it.
        world.AddComponent(fireball, TransientComponent{});
    }

    // Reads the held key rather than a noted press, so keeping Shift down dashes again as soon as
    // the ability manager allows it.
    if (input.IsKeyDown(KeyCode::LeftShift) && hasTransform && m_abilities.TryActivateAbility(kDashId, m_player)) {
        m_abilities.EndAbility(kDashId, m_player);
        // Only the Transform jumps here; SyncPlayerBody carries the physics body along at the end
        // of the step.
        world.GetComponent<Transform>(m_player).position.z += 5.0f;
    }
}

void DemoGame::UpdateDialogue(core::World& world) {
    if (!IsPlayerAlive() || !Alive(world, m_guide) || !world.HasComponent<Transform>(m_player) ||
        !world.HasComponent<Transform>(m_guide))
        return;
    const float d =
        glm::distance(world.GetComponent<Transform>(m_player).position, world.GetComponent<Transform>(m_guide).position);
    // The reach counts for each Interact press, also in the middle of a dialogue: from 3 units
    // away the player can neither start nor advance it. The choices further down do not ask for
    // the distance.
    if (m_presses.Pressed(DemoPresses::Press::Interact) && d < kTalkReach) {
        if (!IsDialogueActive()) {
            m_dialogueRunner.Start(m_dialogue);
            Log<"App">(LogLevel::Info, "Dialogue started with Guide NPC");
        } else if (const gameplay::DialogueNode* node = m_dialogueRunner.GetCurrentNode(); node && node->choices.empty()) {
            // Reached only on a node without choices; one that offers some waits for a choice key,
            // and Interact does nothing there.
            m_dialogueRunner.Advance();
            if (!IsDialogueActive()) Log<"App">(LogLevel::Info, "Dialogue ended");
        }
    }
    // Asked again because the press above may just have started or ended the dialogue.
    if (!IsDialogueActive()) return;
    const gameplay::DialogueNode* node = m_dialogueRunner.GetCurrentNode();
    if (!node || node->choices.empty()) return;
    const int32_t choice = m_presses.Choice();
    // A negative value means no choice. With two choices on the node, 0 and 1 pass and 2 is
    // ignored; the second bound keeps to the choices that have a key.
    if (choice < 0 || static_cast<size_t>(choice) >= std::min<size_t>(node->choices.size(), DemoPresses::kChoiceCount))
        return;
    m_dialogueRunner.Choose(static_cast<uint32_t>(choice));
    if (!IsDialogueActive()) Log<"App">(LogLevel::Info, "Dialogue ended (goodbye)");
}

void DemoGame::SyncPlayerBody(core::World& world) {
    // Movement, dash and knockback move the Transform; the dynamic body follows it,
    // or the next physics step would put the player back.
    physics::PhysicsWorld* physicsWorld = m_context.physicsWorld;
    if (!physicsWorld || !Alive(world, m_player) || !world.HasComponent<RigidBodyComponent>(m_player) ||
        !world.HasComponent<Transform>(m_player))
        return;
    const uint32_t body = world.GetComponent<RigidBodyComponent>(m_player).bodyId;
    // The component can be there without a body behind it, and then there is nothing to move.
    if (body == kNoHandle32) return;
    const Transform& t = world.GetComponent<Transform>(m_player);
    physicsWorld->SetBodyTransform(body, t.position, t.rotation);
}

bool DemoGame::QuickSave() {
    core::World* world = m_context.world;
    if (!world) return false;
    // Collects what the module keeps outside the world's entities; the world itself goes to
    // WriteQuickSave beside it.
    DemoSaveState state;
    state.score = m_score;
    state.elapsed = m_elapsed;
    state.mana = GetMana();
    state.fireballCooldown = GetFireballCooldown();
    state.dashCooldown = GetDashCooldown();
    state.rainStarted = m_weather.RainStarted();
    state.stormStarted = m_weather.StormStarted();
    if (!WriteQuickSave(*world, QuickSavePath(m_context.savedDir), state)) {
        Log<"App">(LogLevel::Error, "Quick Save failed");
        return false;
    }
    Log<"App">(LogLevel::Info, "Quick Save: score={}, time={:.1f}s", m_score, m_elapsed);
    // Waits for the next DrawHud. There is room for one message, so a load in the same step
    // replaces this text.
    m_pendingNotification = "Game saved";
    return true;
}

bool DemoGame::QuickLoad() {
    core::World* world = m_context.world;
    if (!world) return false;
    const std::optional<DemoSaveState> state = ReadQuickSave(*world, QuickSavePath(m_context.savedDir));
    // On failure the module's own score, clock, handles and abilities are still as they were.
    if (!state) {
        Log<"App">(LogLevel::Error, "Quick Load failed (no save file?)");
        return false;
    }
    // Goes first, because until it has run m_player and m_guide still name entities from before
    // the load.
    RebindLoadedWorld(*world);
    CloseGameOver();  // the loaded player lives
    m_score = state->score;
    m_elapsed = state->elapsed;
    // The reset has to precede the saved mana and cooldowns, or it would wipe them out again.
    ResetAbilities();
    m_abilities.SetAttributeBase("Mana", state->mana);
    if (gameplay::Ability* a = m_abilities.FindAbility(kFireballId)) a->cooldownRemaining = state->fireballCooldown;
    if (gameplay::Ability* a = m_abilities.FindAbility(kDashId)) a->cooldownRemaining = state->dashCooldown;
    // The flags go back together with the clock, since OnSimulationTime asks the schedule what is
    // due by m_elapsed.
    m_weather.Restore(state->rainStarted, state->stormStarted);
    Log<"App">(LogLevel::Info, "Quick Load successful");
    m_pendingNotification = "Game loaded";
    return true;
}

void DemoGame::RebindLoadedWorld(core::World& world) {
    // The old entities are gone; their agents with them.
    m_crowd = ai::CrowdSimulation{};
    // Cleared before the search, so a save without a player or guide leaves an invalid handle and
    // not a stale one.
    m_player = EntityID{};
    m_guide = EntityID{};
    // A dialogue that was open when the load came is dropped, not resumed.
    m_dialogueRunner = gameplay::DialogueRunner{};
    m_pendingHits.clear();
    // The entities are gathered first and fitted out after the loop, because AttachDemoParts sets
    // components and the world should not change while Each walks it.
    std::vector<EntityID> named;
    world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
        named.push_back(e);
        // If two entities share the name, the first one met is kept.
        if (std::strcmp(n.name, "Player") == 0 && !m_player.IsValid()) m_player = e;
        if (std::strcmp(n.name, "Guide_NPC") == 0 && !m_guide.IsValid()) m_guide = e;
    });
    // Enemies join the crowd in here, so it relies on the fresh one made at the top.
    for (EntityID e : named) AttachDemoParts(world, e, *this);
}

std::string DemoGame::BuildStatusText() const {
    // The sizes leave room: two texts of at most 31 characters plus 19 fixed ones make 81, under
    // the 128 of the whole line.
    char fireball[32], dash[32], text[128];
    CooldownText(GetFireballCooldown(), fireball, sizeof(fireball));
    CooldownText(GetDashCooldown(), dash, sizeof(dash));
    std::snprintf(text, sizeof(text), "Fireball: %s | Dash: %s", fireball, dash);
    return text;
}

// Keeps the id only; the name is looked up when the HUD is drawn, and an enemy gone by then is
// listed as "an enemy".
void DemoGame::NoteFireballHit(EntityID enemy) { m_pendingHits.push_back(enemy); }

// A flag and not a count: several hits between two draws give one flash.
void DemoGame::NotePlayerDamaged() { m_pendingDamageFlash = true; }

void DemoGame::InputStep() {
    // After each input step: a frame without a fixed step still sees its
    // choice keys; a step that opened or closed a menu gives its presses to the menu.
    const bool inPlay = HudInPlay();
    if (inPlay && m_hudWasInPlay)
        m_presses.NoteKeys(platform::Input::Instance());
    else
        m_presses.Drop(platform::Input::Instance());
    // Kept for the next call, so the first step after a menu closes still drops its presses and
    // the one after that notes them again.
    m_hudWasInPlay = inPlay;
}

void DemoGame::DrawHud() {
    core::World* world = m_context.world;
    if (!m_context.screens || !world) {
        m_pendingHits.clear();
        m_pendingDamageFlash = false;
        m_pendingNotification.clear();
        return;
    }
    // The cast gives null for a missing screen and for one of another type. The HUD need not be on
    // top, so its values stay current under a menu.
    auto* hud = dynamic_cast<screens::HUDScreen*>(m_context.screens->GetScreen(screens::kHudScreenId));
    if (hud) FillHud(*world, *hud);
    // Without a HUD the events have nowhere to go; they must not pile up.
    m_pendingHits.clear();
    m_pendingDamageFlash = false;
    m_pendingNotification.clear();
}

void DemoGame::FillHud(core::World& world, screens::HUDScreen& hud) {
    if (Alive(world, m_player) && world.HasComponent<CharacterComponent>(m_player)) {
        const CharacterComponent& c = world.GetComponent<CharacterComponent>(m_player);
        // A maximum of zero shows an empty bar instead of dividing by it.
        hud.SetHealth(c.maxHealth > 0.0f ? c.health / c.maxHealth : 0.0f);
    }
    // The bar takes a fraction: 25 mana gives 0.5.
    hud.SetMana(GetMana() / 50.0f);
    hud.SetScore(static_cast<int32_t>(m_score));
    hud.SetStatusText(BuildStatusText());
    hud.SetObjective("Collect the golden orbs and talk to the Guide");

    if (!IsDialogueActive()) {
        // Empty values take down the text of a dialogue that has ended, as this runs on every
        // draw.
        hud.SetDialogue({}, {}, {});
    } else if (const gameplay::DialogueNode* node = m_dialogueRunner.GetCurrentNode()) {
        std::vector<std::string> choices;
        for (const gameplay::DialogueChoice& c : node->choices) choices.push_back(c.text);
        hud.SetDialogue(node->speaker, node->text, choices);
    }

    // The minimap follows the player and shows what is left to find and what hunts it.
    if (Alive(world, m_player) && world.HasComponent<Transform>(m_player)) {
        const glm::vec3 p = world.GetComponent<Transform>(m_player).position;
        // The map lies in the ground plane, so world z becomes its second axis and height is left
        // out. Without a player the last centre stays.
        hud.SetMinimapCenter(p.x, p.z);
    }
    // The markers are rebuilt on every draw, so an orb or enemy that is gone drops off the map
    // without further bookkeeping.
    hud.ClearMinimapMarkers();
    world.Each<Transform, EnemyTag>([&](EntityID, Transform& t, EnemyTag&) {
        hud.AddMinimapMarker(t.position.x, t.position.z, ui::Color{0.9f, 0.2f, 0.1f, 1.0f});
    });
    world.Each<Transform, CollectibleTag>([&](EntityID, Transform& t, CollectibleTag&) {
        hud.AddMinimapMarker(t.position.x, t.position.z, ui::Color{1.0f, 0.85f, 0.2f, 1.0f});
    });

    for (EntityID enemy : m_pendingHits) {
        std::string name = "an enemy";
        if (Alive(world, enemy) && world.HasComponent<NameComponent>(enemy))
            name = world.GetComponent<NameComponent>(enemy).name;
        hud.AddKillfeedEntry("Fireball hit " + name, ui::Color{1.0f, 0.5f, 0.1f, 1.0f});
    }
    m_pendingHits.clear();
    if (m_pendingDamageFlash) hud.StartScreenFlash(0.2f, ui::Color{0.8f, 0.0f, 0.0f, 0.35f});
    m_pendingDamageFlash = false;
    if (!m_pendingNotification.empty()) hud.ShowNotification(m_pendingNotification, 2.0f);
    m_pendingNotification.clear();
}

void DemoGame::OnSimulationTime(double) {
    // No weather system has landed: the schedule still runs on elapsed and says what it would blend to.
    if (!m_context.world) return;
    // Goes by the game's own clock and not the time passed in, so the schedule follows Update and
    // jumps with a quick load.
    for (const WeatherTransition& t : m_weather.TakeDue(m_elapsed))
        Log<"App">(LogLevel::Info, "Weather: transitioning to {}", t.name);
}

void DemoGame::CollectDebugLines(std::vector<DebugLine>& lines) {
    // The first test is for a switch that was never set, the second asks it. It is asked on every
    // call, so the wireframe can be turned on and off during play.
    if (!m_context.navMeshWireframe || !m_context.navMeshWireframe()) return;
    // Nearest the player first, as that is where the view is.
    glm::vec3 viewer(0.0f);
    // Without a player the origin serves as the viewpoint.
    if (m_context.world && Alive(*m_context.world, m_player) && m_context.world->HasComponent<Transform>(m_player))
        viewer = m_context.world->GetComponent<Transform>(m_player).position;
    AppendNavMeshWireframe(m_navMesh, viewer, kNavMeshWireframeLines, lines);
}

}  // namespace zorv::game
