#pragma once
// Gameplay in the engine: the console's own sequence player (the cinematics
// service, started after the DLC overlay), the kill plane, the extended
// gameplay systems, the camera manager and the sequence runtime.

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "app/engine/EngineModule.h"
#include "app/interfaces/GameplayCameras.h"
#include "gameplay/FloatingNumberBuffer.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::gameplay {
class CameraManager;
class LevelSequence;
class SequencePlayer;
class SequenceRuntime;
}  // namespace zorv::gameplay

namespace zorv::app {

class GameplayModule final : public EngineModule, public GameplayCameras {
public:
    GameplayModule();
    ~GameplayModule() override;

    bool Start(Engine& engine) override;
    // Sequences hold entity names and camera cuts of the old scene.
    void SceneLoading(Engine& engine) override;
    // The played game's sequences are not the edited scene's.
    void PlayStateChanged(Engine& engine, bool playing) override;
    // save, load, saves, savedel; the seq.* commands.
    void RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) override;
    void FixedStep(Engine& engine, double step) override;
    void Frame(Engine& engine, double frameDelta) override;
    StopStage GetStopStage() const override { return StopStage::Simulation; }
    void Stop(Engine& engine) override;

    // The camera manager, the sequence runtime, the damage numbers and the cameras' interface.
    void Publish(ModulePublisher& publisher) override;
    // Absent before Start.
    gameplay::CameraManager* GetCameraManager() const { return m_cameras.get(); }
    gameplay::SequenceRuntime* GetSequenceRuntime() const { return m_sequences.get(); }
    // Damage numbers: one per hit of at least a whole point (smaller ones pool), risen and aged every frame.
    const gameplay::FloatingNumberBuffer& FloatingNumbers() const { return m_floatingNumbers; }
    // The console's player; it ticks only while it holds a sequence.
    gameplay::SequencePlayer* GetConsolePlayer() const { return m_consolePlayer.get(); }
    // Builds the demo cinematic anew and plays it, looping, on the console player;
    // the cube is reused while it lives. The reply of "seq.test".
    std::string PlayDemoCinematic(core::World& world);
    bool OverridesView() const override;
    void SetScriptCamera(const glm::vec3& position, const glm::vec3& target, float fovDegrees) override;
    void ReleaseScriptCamera() override;

private:
    void StartCameraManager();
    void StartSequences(Engine& engine);
    void OnSequenceCameraCut(EntityID entity);
    void FollowSequenceCamera(Engine& engine);

    std::unique_ptr<gameplay::CameraManager> m_cameras;
    gameplay::FloatingNumberBuffer m_floatingNumbers;
    uint64_t m_damageSubscription = 0;
    std::unique_ptr<gameplay::SequencePlayer> m_consolePlayer;
    std::unique_ptr<gameplay::SequenceRuntime> m_sequences;
    std::unique_ptr<gameplay::LevelSequence> m_demoSequence;  // what the console player plays after "seq.test"
    EntityID m_demoCube{};
    int64_t m_scriptCamera = -1;    // camera-manager index, -1 until the first SetScriptCamera
    int64_t m_sequenceCamera = -1;  // camera-manager index, -1 until the first cut
    EntityID m_sequenceCameraEntity{};
};

}  // namespace zorv::app
