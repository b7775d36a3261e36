#pragma once
// Projects in the engine: the first project opened at the end of start-up
// (the packaged game's, or "--project"), opening and closing later ones, and
// the project's start-up commands.

#include <functional>
#include <memory>
#include <string>

#include "app/engine/EngineModule.h"
#include "app/interfaces/ProjectSession.h"
#include "game/GameModule.h"

namespace zorv::asset {
class PakArchive;
}

namespace zorv::platform {
class InputMappingContext;
}

namespace zorv::app {


class ProjectModule final : public EngineModule, public ProjectSession {
public:
    void Publish(ModulePublisher& publisher) override {
        publisher.Publish<ProjectSession>([this] { return this; });
    }
    // Mounts the game pak and opens the first project; a project that fails
    // to load leaves the engine running with an empty world.
    bool Start(Engine& engine) override;
    // The open project's start-up commands.
    void LoopStarts(Engine& engine) override;

    bool OpenProject(Engine& engine, const std::string& path) override;
    bool OpenProjectImpl(Engine& engine, const std::string& path);
    void RunProjectStartupCommands();
    // Applies the open project's settings to the running engine again (after
    // the editor changed them); loads no scene. Nothing without a project.
    void ReapplyProjectSettings(Engine& engine);
    // Shuts the running game module down, then closes the project (which saves it).
    void CloseProject(Engine& engine);
    bool SwitchProject(Engine& engine, const std::string& path) override;
    void SetSceneOpenedHook(std::function<void(const std::string& path)> opened) override { m_sceneOpened = std::move(opened); }
    bool ProjectFolderRefused() const override { return m_projectFolderRefused; }
    std::string GetOpenProjectName() const override;
    const std::string& GetGameModuleName() const override { return m_gameModuleName; }

    // The running game module's steps of the frame loop.
    void FixedStep(Engine& engine, double step) override;
    void InputStep(Engine& engine) override;
    void Frame(Engine& engine, double frameDelta) override;
    // Shuts the game module down while every service it was given is alive.
    StopStage GetStopStage() const override { return StopStage::EndOfRun; }
    bool StartsAfterInitialization() const override { return true; }
    void Stop(Engine& engine) override;

    // The "Project" input context while it is registered with the input system.
    const std::shared_ptr<platform::InputMappingContext>& GetInputContext() const { return m_inputContext; }

private:
    void ShutdownGameModule();

    std::shared_ptr<platform::InputMappingContext> m_inputContext;
    std::unique_ptr<game::IGameModule> m_gameModule;
    std::string m_gameModuleName;
    std::function<void(const std::string&)> m_sceneOpened;
    std::vector<DebugLine> m_moduleLines;
    bool m_projectFolderRefused = false;
};

}  // namespace zorv::app
