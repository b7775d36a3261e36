#pragma once
// Projects in the engine: the first project opened at the end of start-up
// (the packaged game's, or "--project"), opening and closing later ones, and
// the project's start-up commands.

#include <functional>
#include <memory>
#include <string>

#include "app/engine/EngineModule.h"
#include "game/GameModule.h"

namespace zorv::asset {
class PakArchive;
}

namespace zorv::platform {
class InputMappingContext;
}

namespace zorv::app {


class ProjectModule final : public EngineModule {
public:
    // Mounts the game pak and opens the first project; a project that fails
    // to load leaves the engine running with an empty world.
    bool Start(Engine& engine) override;
    // The open project's start-up commands.
    void LoopStarts(Engine& engine) override;

    // False, after one log line, when the project cannot run.
    bool OpenProject(Engine& engine, const std::string& path);
    bool OpenProjectImpl(Engine& engine, const std::string& path);
    void RunProjectStartupCommands();
    // Applies the open project's settings to the running engine again (after
    // the editor changed them); loads no scene. Nothing without a project.
    void ReapplyProjectSettings(Engine& engine);
    // Shuts the running game module down, then closes the project (which saves it).
    void CloseProject(Engine& engine);
    // The editor's open over an open project: that project is closed first, once
    // the new file reads; one that does not read leaves the open project as it is.
    bool SwitchProject(Engine& engine, const std::string& path);

    // The editor's document takes the scene a project opened with (set by the
    // editor's start, cleared at its end); without it the scene is the engine's alone.
    void SetSceneOpenedHook(std::function<void(const std::string& path)> opened) { m_sceneOpened = std::move(opened); }

    // Whether the --project given named a folder that stands for no one project
    // file: the program then ends with an error instead of running an empty world.
    bool ProjectFolderRefused() const { return m_projectFolderRefused; }

    // The open project's name; empty when none is open.
    std::string GetOpenProjectName() const;
    // The running game module's name; empty when none runs.
    const std::string& GetGameModuleName() const { return m_gameModuleName; }

    // The running game module's steps of the frame loop.
    void FixedStep(Engine& engine, double step) override;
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
