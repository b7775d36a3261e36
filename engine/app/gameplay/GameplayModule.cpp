/*
 * Runs the gameplay services: it adds the gameplay systems to the world, plays sequences, owns the
 * camera manager and collects hit numbers. Start builds the sequence players, then the cameras,
 * and last subscribes to damage events. FixedStep advances both players and copies the entity a
 * sequence cut to into a camera entry, while Frame updates cameras and hit numbers with the
 * frame's own time. The editor, script and sequence cameras share one manager with priorities 0,
 * 100 and 110. Stop ends the subscription and clears the players before the demo sequence is
 * freed.
 */
#include "app/gameplay/GameplayModule.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "app/content/AssetFileChanges.h"
#include "app/demo/DemoCinematic.h"
#include "app/engine/Engine.h"
#include "app/gameplay/GameplayCommands.h"
#include "app/engine/ModuleRegistry.h"
#include "core/EventBus.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/Profiler.h"
#include "gameplay/CameraManager.h"
#include "gameplay/DamageSystem.h"
#include "gameplay/DoorSystem.h"
#include "gameplay/InteractionSystem.h"
#include "gameplay/LevelSequence.h"
#include "gameplay/KnockbackSystem.h"
#include "gameplay/PickupVisualSystem.h"
#include "gameplay/ProjectileSystem.h"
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

// Constructor and destructor are defined here, where the types held by the unique_ptr members are
// complete; deleting those objects needs the full types.
GameplayModule::GameplayModule() = default;
GameplayModule::~GameplayModule() = default;

void GameplayModule::Publish(ModulePublisher& publisher) {
    // A lookup is published instead of a pointer, because the cameras and the runtime are created
    // only in Start; until then the lookup yields null.
    publisher.Publish<gameplay::CameraManager>([this] { return m_cameras.get(); });
    publisher.Publish<gameplay::SequenceRuntime>([this] { return m_sequences.get(); });
    publisher.Publish<gameplay::FloatingNumberBuffer>([this] { return &m_floatingNumbers; });
    publisher.Publish<GameplayCameras>([this] { return this; });
}

void GameplayModule::RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) {
    if (block == CommandBlock::Saves) commands.Take([&engine] { RegisterSaveCommands(engine); });
    else if (block == CommandBlock::Sequences) commands.Take([&engine] { RegisterSequenceCommands(engine); });
}

bool GameplayModule::Start(Engine& engine) {
    // The cinematic player is the last of the data and persistence services; the
    // gameplay systems and cameras after it belong with the simulation's.
    StartSequences(engine);
    // Dereferenced without a check, so the engine must have its world before this module starts.
    core::World& world = *engine.GetWorld();
    world.AddSystem(gameplay::MakeProjectileSystem());
    world.AddSystem(gameplay::MakeInteractionSystem());
    world.AddSystem(gameplay::MakeDoorSystem());
    world.AddSystem(gameplay::MakePickupVisualSystem());
    world.AddSystem(gameplay::MakeStatusEffectSystem());
    world.AddSystem(gameplay::MakeKnockbackSystem());
    core::Log<"App">(LogLevel::Info,
                     "Extended gameplay systems registered (projectile, interaction, door, pickup, status, knockback)");

    StartCameraManager();
    // A hit that takes at least the target's remaining health shows emphasised.
    m_damageSubscription = core::EventBus::Instance().Subscribe<gameplay::DamageEvent>(
        [this, &engine](const gameplay::DamageEvent& hit) {
            // Fetched for each hit instead of being captured. Without a world, or for a target
            // that is gone or has no CharacterComponent, the hit is still passed on, just not as
            // lethal.
            const core::World* w = engine.GetWorld();
            bool lethal = false;
            if (w && w->IsAlive(hit.target) && w->HasComponent<CharacterComponent>(hit.target)) {
                const float health = w->GetComponent<CharacterComponent>(hit.target).health;
                // Hits queued behind the lethal one in the same dispatch land on a dead target: nothing to show.
                if (health <= 0.0f) return;
                // At 30 remaining health a hit of 30 is lethal and one of 29 is not.
                lethal = hit.amount >= health;
            }
            if (const std::optional<float> shown =
                    m_floatingNumbers.AddHit(hit.target, hit.point, hit.amount, hit.type, lethal))
                core::Log<"Gameplay">(LogLevel::Debug, "Hit number {:.0f} on entity {}{}", *shown, hit.target.Value(),
                                      lethal ? " (lethal)" : "");
        });
    return true;
}

// The editor camera gets priority 0, which OverridesView takes to mean that nothing overrides the
// view.
void GameplayModule::StartCameraManager() {
    m_cameras = std::make_unique<gameplay::CameraManager>();
    gameplay::CameraEntry editor;
    editor.name = "EditorCamera";
    editor.priority = 0;
    (void)m_cameras->AddCamera(editor);
}

void GameplayModule::StartSequences(Engine& engine) {
    // The console's player only reports what its sequence asks for.
    m_consolePlayer = std::make_unique<gameplay::SequencePlayer>();
    m_consolePlayer->onEvent = [](const std::string& name, float time) {
        core::Log<"App">(LogLevel::Info, "Sequence event '{}' @ {:.2f}s", core::LoggedName(name), time);
    };
    m_consolePlayer->onAudioCue = [](const std::string& clip, float volume) {
        core::Log<"App">(LogLevel::Info, "Sequence audio cue '{}' (vol {:.2f})", core::LoggedName(clip), volume);
    };
    m_consolePlayer->onProperty = [](EntityID e, const std::string& property, float value) {
        core::Log<"App">(LogLevel::Debug, "Sequence property {}.{} = {:.3f}", e.Value(), property, value);
    };
    m_consolePlayer->onCameraCut = [](EntityID e) {
        core::Log<"App">(LogLevel::Info, "Sequence camera cut -> entity {}", e.Value());
    };
    core::Log<"App">(LogLevel::Info, "Cinematics live (SequencePlayer)");

    m_sequences = std::make_unique<gameplay::SequenceRuntime>();
    // Unlike the console player, the runtime acts on what its sequences ask for: events go out on
    // the event bus, audio cues play, and camera cuts switch the sequence camera.
    m_sequences->onEvent = [](const std::string& name, float time) {
        core::Log<"App">(LogLevel::Info, "Sequence event '{}' at {:.2f}s", core::LoggedName(name), time);
        gameplay::SequenceEvent event;
        // The event gets its own copy of the name, so it does not depend on the callback's string.
        core::CopyText(event.name, name);
        event.time = time;
        core::EventBus::Instance().Publish(event);
    };
    // The callback holds a reference to the engine, which must therefore outlive the runtime.
    m_sequences->onAudioCue = [&engine](const std::string& clip, float volume) { engine.PlaySound(clip, volume); };
    m_sequences->onCameraCut = [this](EntityID e) { OnSequenceCameraCut(e); };
}

std::string GameplayModule::PlayDemoCinematic(core::World& world) {
    if (!m_consolePlayer) return "no world / sequence player";
    // The previous cube is passed in and the result kept, so that a repeated seq.test can refer to
    // the same entity.
    m_demoCube = EnsureDemoCube(world, m_demoCube);
    // The player moves to the new sequence before the old one is freed.
    auto next = std::make_unique<gameplay::LevelSequence>(MakeDemoCinematic());
    m_consolePlayer->SetSequence(next.get());
    m_demoSequence = std::move(next);
    // The demo repeats until it is paused or stopped.
    m_consolePlayer->loop = true;
    m_consolePlayer->playing = true;
    return "seq.test: playing 3s demo (CineCube slides 0->6 on X, 'midpoint' event @1.5s)";
}

void GameplayModule::OnSequenceCameraCut(EntityID entity) {
    // Remembered before the camera manager is checked; FollowSequenceCamera reads the entity on
    // every fixed step.
    m_sequenceCameraEntity = entity;
    if (!m_cameras) return;
    // A negative index means no entry exists yet. The first cut adds one and later cuts reuse it,
    // so cuts do not pile up cameras.
    if (m_sequenceCamera < 0) {
        gameplay::CameraEntry camera;
        camera.name = "SequenceCamera";
        // Above the script camera's 100, so the sequence camera ranks higher when both are active.
        camera.priority = 110;
        camera.active = false;
        m_sequenceCamera = m_cameras->AddCamera(camera);
    }
    // A cut to an invalid entity switches the sequence camera off, which is how a sequence gives
    // the view back.
    if (gameplay::CameraEntry* camera = m_cameras->GetCamera(static_cast<uint32_t>(m_sequenceCamera)))
        camera->active = entity.IsValid();
}

void GameplayModule::FollowSequenceCamera(Engine& engine) {
    if (!m_cameras || m_sequenceCamera < 0) return;
    gameplay::CameraEntry* camera = m_cameras->GetCamera(static_cast<uint32_t>(m_sequenceCamera));
    core::World* world = engine.GetWorld();
    // The entity may have been destroyed since the cut. The camera entry then keeps its last
    // position and rotation.
    if (!camera || !world || !world->IsAlive(m_sequenceCameraEntity) ||
        !world->HasComponent<Transform>(m_sequenceCameraEntity))
        return;
    const Transform& t = world->GetComponent<Transform>(m_sequenceCameraEntity);
    camera->position = t.position;
    camera->rotation = t.rotation;
    // An entity without a CameraComponent can still be cut to; the entry then keeps the field of
    // view it had.
    if (world->HasComponent<CameraComponent>(m_sequenceCameraEntity))
        camera->fov = world->GetComponent<CameraComponent>(m_sequenceCameraEntity).fov;
}

void GameplayModule::FixedStep(Engine& engine, double step) {
    core::World* world = engine.GetWorld();
    if (!world) return;
    const float dt = static_cast<float>(step);
    // The console player exists from Start on, but has something to play only once seq.test has
    // set a sequence.
    if (m_consolePlayer && m_consolePlayer->sequence) {
        core::ScopedZone zone("SequencePlayer::Tick");
        m_consolePlayer->Tick(dt, *world);
    }
    if (m_sequences) {
        core::ScopedZone zone("SequenceRuntime::Tick");
        m_sequences->Tick(*world, dt);
        // Runs after the tick, so the camera picks up cuts and movement from this very step
        // instead of trailing one step behind.
        FollowSequenceCamera(engine);
    }
}

void GameplayModule::Frame(Engine&, double frameDelta) {
    // Cameras and hit numbers use the frame's time, not the fixed step, so they also move in
    // frames that run no step.
    if (m_cameras) m_cameras->Update(static_cast<float>(frameDelta));
    m_floatingNumbers.Update(static_cast<float>(frameDelta));
}

void GameplayModule::SetScriptCamera(const glm::vec3& position, const glm::vec3& target, float fovDegrees) {
    if (!m_cameras) return;
    // A NaN or infinite point would poison the view for every later frame.
    const auto finite = [](const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    // A rejected call returns before anything is changed, so an earlier script view stays as it
    // was.
    if (!finite(position) || !finite(target)) return;
    // The entry is added on first use and its index kept; later calls move the same camera.
    if (m_scriptCamera < 0) {
        gameplay::CameraEntry camera;
        camera.name = "ScriptCamera";
        camera.priority = 100;
        m_scriptCamera = m_cameras->AddCamera(camera);
    }
    gameplay::CameraEntry* camera = m_cameras->GetCamera(static_cast<uint32_t>(m_scriptCamera));
    if (!camera) return;
    glm::vec3 forward = target - position;
    // Points closer together than 0.0001 give no usable direction, and the view then looks along
    // +Z. From (0,0,0) to (0,0,5) the length is 5 and forward is (0,0,1).
    const float length = glm::length(forward);
    // Points too far apart for a float difference have no usable direction either.
    forward = length >= 0.0001f && std::isfinite(length) ? forward / length : glm::vec3(0.0f, 0.0f, 1.0f);
    // Within about 2.6 degrees of straight up or down, forward is nearly parallel to the Y axis
    // and the cross product below would shrink towards zero, so Z serves as the up hint instead.
    const glm::vec3 up = std::fabs(forward.y) > 0.999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    // Left-handed look rotation: z along the view, x = up x forward.
    glm::vec3 right = glm::cross(up, forward);
    // Normalises right, with a floor that keeps the division finite. At the 0.999 threshold the
    // squared length is still about 0.002, well above the floor.
    right *= 1.0f / std::sqrt(std::max(glm::dot(right, right), 0.00001f));
    // Both inputs are perpendicular and of unit length, so the result needs no normalising of its
    // own.
    const glm::vec3 trueUp = glm::cross(forward, right);
    camera->active = true;
    camera->position = position;
    // The three axes are the matrix columns. For forward (0,0,1), right is (1,0,0) and up is
    // (0,1,0), which gives the identity rotation.
    camera->rotation = glm::quat_cast(glm::mat3(right, trueUp, forward));
    // NaN has to be caught first, because clamp would let it through. 200 becomes 150 and 5
    // becomes 10.
    camera->fov = std::isnan(fovDegrees) ? 60.0f : std::clamp(fovDegrees, 10.0f, 150.0f);
}

void GameplayModule::ReleaseScriptCamera() {
    if (!m_cameras || m_scriptCamera < 0) return;
    // The entry and its index stay, so the next SetScriptCamera only has to switch the camera on
    // again.
    if (gameplay::CameraEntry* camera = m_cameras->GetCamera(static_cast<uint32_t>(m_scriptCamera)))
        camera->active = false;
}

bool GameplayModule::OverridesView() const {
    if (!m_cameras) return false;
    const gameplay::CameraEntry* active = m_cameras->GetActiveCamera();
    // The editor camera's priority of 0 does not count as an override; an active script or
    // sequence camera does.
    return active && active->priority > 0;
}

void GameplayModule::Stop(Engine&) {
    // The handler captures this module and the engine, so it must be gone before either is
    // destroyed. An id of 0 means there is no subscription, and resetting it lets a second Stop
    // skip this step.
    if (m_damageSubscription != 0) core::EventBus::Instance().Unsubscribe(m_damageSubscription);
    m_damageSubscription = 0;
    m_floatingNumbers.Clear();
    // Players point into the runtime's cache and at the world: they go first.
    if (m_sequences) m_sequences->StopAll();
    // The console player was given a raw pointer to the demo sequence, so it is cleared before the
    // reset below frees that object.
    if (m_consolePlayer) m_consolePlayer->SetSequence(nullptr);
    m_demoSequence.reset();
}

namespace {

// Read again on its next playback.
bool ReloadSequence(Engine& engine, const std::string& path, AssetChangeSource) {
    GameplayModule* gameplay = engine.Find<GameplayModule>();
    // False tells the caller that nothing was reloaded, because the module or its runtime does not
    // exist yet.
    if (!gameplay || !gameplay->GetSequenceRuntime()) return false;
    gameplay->GetSequenceRuntime()->InvalidateSequence(path);
    return true;
}
constexpr std::string_view kSequenceKinds[] = {"Level Sequence"};
const RegisteredAssetReload kSequenceReload({.name = "Sequence", .kinds = kSequenceKinds, .reload = &ReloadSequence});

const RegisteredModule<GameplayModule> kRegisteredGameplayModule("Gameplay", {});
}  // namespace

// Running sequences refer to entities of the scene that is being replaced, so the runtime stops
// them first. The console player is not touched here.
void GameplayModule::SceneLoading(Engine&) {
    if (m_sequences) m_sequences->StopAll();
}

void GameplayModule::PlayStateChanged(Engine&, bool playing) {
    // Only leaving play mode stops the runtime's sequences; entering it changes nothing here.
    if (!playing && m_sequences) m_sequences->StopAll();
}

}  // namespace zorv::app
