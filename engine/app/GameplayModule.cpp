/*
 * Registers the gameplay systems with the world, connects the save system to the scene file
 * functions, and runs a camera manager beside two sequence players. Sequences advance in the fixed
 * step. There a camera cut picks an entity, and one shared camera slot copies that entity's pose
 * right after the tick. The cameras are updated once per frame instead, and the view is taken over
 * only while a camera above priority 0 is active. Stepping before Start does no harm, because the
 * players and the manager are tested for null first.
 */
#include "app/GameplayModule.h"

#include "app/AudioModule.h"
#include "app/Engine.h"
#include "core/EventBus.h"
#include "core/Log.h"
#include "gameplay/CameraManager.h"
#include "gameplay/DoorSystem.h"
#include "gameplay/InteractionSystem.h"
#include "gameplay/KnockbackSystem.h"
#include "gameplay/PickupVisualSystem.h"
#include "gameplay/ProjectileSystem.h"
#include "gameplay/SaveSystem.h"
#include "gameplay/SequenceEvent.h"
#include "gameplay/SequencePlayer.h"
#include "gameplay/SequenceRuntime.h"
#include "gameplay/StatusEffectSystem.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/SceneFile.h"
#include "world/World.h"

namespace zorv::app {

using core::LogLevel;

GameplayModule::GameplayModule() = default;
GameplayModule::~GameplayModule() = default;

// The engine must already have its world here, since the pointer is dereferenced at once.
bool GameplayModule::Start(Engine& engine) {
    core::World& world = *engine.GetWorld();
    world.AddSystem(gameplay::MakeProjectileSystem());
    world.AddSystem(gameplay::MakeInteractionSystem());
    world.AddSystem(gameplay::MakeDoorSystem());
    world.AddSystem(gameplay::MakePickupVisualSystem());
    world.AddSystem(gameplay::MakeStatusEffectSystem());
    world.AddSystem(gameplay::MakeKnockbackSystem());
    core::Log<"App">(LogLevel::Info,
                     "Extended gameplay systems registered (projectile, interaction, door, pickup, status, knockback)");

    gameplay::SaveSystem& saves = gameplay::SaveSystem::Get();
    saves.SetSaveDirectory(engine.GetSavedDirectory() + "/SaveGames");
    // The save system is a singleton reached through Get, so these callbacks capture nothing and
    // receive the world and path as arguments. They do not depend on the lifetime of this module.
    saves.SetBackends([](core::World& w, const std::string& path) { return core::SaveScene(w, path); },
                      [](core::World& w, const std::string& path) { return core::ClearAndLoadScene(w, path); });
    core::Log<"App">(LogLevel::Info, "Save system live: '{}' (JSON backend)", saves.GetSaveDirectory());

    StartCameraManager();
    StartSequences(engine);
    return true;
}

void GameplayModule::StartCameraManager() {
    m_cameras = std::make_unique<gameplay::CameraManager>();
    gameplay::CameraEntry editor;
    editor.name = "EditorCamera";
    // Priority 0 is the value OverridesView does not count, so this camera being active leaves the
    // engine's own view in charge.
    editor.priority = 0;
    (void)m_cameras->AddCamera(editor);
}

void GameplayModule::StartSequences(Engine& engine) {
    // The console's player only reports what its sequence asks for.
    m_consolePlayer = std::make_unique<gameplay::SequencePlayer>();
    m_consolePlayer->onEvent = [](const std::string& name, float time) {
        core::Log<"App">(LogLevel::Info, "Sequence event '{}' @ {:.2f}s", name, time);
    };
    m_consolePlayer->onAudioCue = [](const std::string& clip, float volume) {
        core::Log<"App">(LogLevel::Info, "Sequence audio cue '{}' (vol {:.2f})", clip, volume);
    };
    m_consolePlayer->onProperty = [](EntityID e, const std::string& property, float value) {
        core::Log<"App">(LogLevel::Debug, "Sequence property {}.{} = {:.3f}", e.Value(), property, value);
    };
    m_consolePlayer->onCameraCut = [](EntityID e) {
        core::Log<"App">(LogLevel::Info, "Sequence camera cut -> entity {}", e.Value());
    };
    core::Log<"App">(LogLevel::Info, "Cinematics live (SequencePlayer)");

    m_sequences = std::make_unique<gameplay::SequenceRuntime>();
    m_sequences->onEvent = [](const std::string& name, float time) {
        core::Log<"App">(LogLevel::Info, "Sequence event '{}' at {:.2f}s", name, time);
        // The published event carries its own copy of the name, next to the time at which the
        // sequence raised it.
        gameplay::SequenceEvent event;
        core::CopyText(event.name, name);
        event.time = time;
        core::EventBus::Instance().Publish(event);
    };
    // This callback keeps a reference to the engine and the next one keeps this module, so both
    // must outlive the sequence runtime.
    m_sequences->onAudioCue = [&engine](const std::string& clip, float volume) { engine.PlaySound(clip, volume); };
    m_sequences->onCameraCut = [this](EntityID e) { OnSequenceCameraCut(e); };
}

// A valid entity switches the sequence camera on, an invalid one switches it off. The entity is
// stored before anything else, so FollowSequenceCamera sees the new target in the same step.
void GameplayModule::OnSequenceCameraCut(EntityID entity) {
    m_sequenceCameraEntity = entity;
    if (!m_cameras) return;
    // A negative index means that no cut has happened yet. The slot is added once and reused, so a
    // sequence with twenty cuts still adds one camera.
    if (m_sequenceCamera < 0) {
        gameplay::CameraEntry camera;
        camera.name = "SequenceCamera";
        camera.priority = 110;
        // Added switched off; the lines below decide from the entity whether it becomes active.
        camera.active = false;
        m_sequenceCamera = m_cameras->AddCamera(camera);
    }
    if (gameplay::CameraEntry* camera = m_cameras->GetCamera(static_cast<uint32_t>(m_sequenceCamera)))
        camera->active = entity.IsValid();
}

// Copies the pose of the entity chosen by the last cut into the shared slot. If that entity has
// died or has no Transform, the camera keeps its last pose and stays as active as it was.
void GameplayModule::FollowSequenceCamera(Engine& engine) {
    if (!m_cameras || m_sequenceCamera < 0) return;
    gameplay::CameraEntry* camera = m_cameras->GetCamera(static_cast<uint32_t>(m_sequenceCamera));
    core::World* world = engine.GetWorld();
    if (!camera || !world || !world->IsAlive(m_sequenceCameraEntity) ||
        !world->HasComponent<Transform>(m_sequenceCameraEntity))
        return;
    const Transform& t = world->GetComponent<Transform>(m_sequenceCameraEntity);
    camera->position = t.position;
    camera->rotation = t.rotation;
    // An entity without a CameraComponent can still be followed; the field of view then stays at
    // its former value.
    if (world->HasComponent<CameraComponent>(m_sequenceCameraEntity))
        camera->fov = world->GetComponent<CameraComponent>(m_sequenceCameraEntity).fov;
}

void GameplayModule::FixedStep(Engine& engine, double step) {
    engine.ApplyKillZ();
    core::World* world = engine.GetWorld();
    if (!world) return;
    const float dt = static_cast<float>(step);
    if (m_consolePlayer && m_consolePlayer->sequence) m_consolePlayer->Tick(dt, *world);
    if (m_sequences) {
        // Tick can raise a camera cut, so following comes after it. In the reverse order a cut
        // would show the former entity's pose for one more step.
        m_sequences->Tick(*world, dt);
        FollowSequenceCamera(engine);
    }
}

void GameplayModule::Frame(Engine&, double frameDelta) {
    if (m_cameras) m_cameras->Update(static_cast<float>(frameDelta));
}

bool GameplayModule::OverridesView() const {
    if (!m_cameras) return false;
    const gameplay::CameraEntry* active = m_cameras->GetActiveCamera();
    // The sequence camera at 110 gives true and the editor camera at 0 gives false, as does having
    // no active camera.
    return active && active->priority > 0;
}

void GameplayModule::Stop(Engine&) {
    // Players point into the runtime's cache and at the world: they go first.
    if (m_sequences) m_sequences->StopAll();
    if (m_consolePlayer) m_consolePlayer->SetSequence(nullptr);
}

}  // namespace zorv::app
