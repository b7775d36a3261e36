#pragma once
// What other modules and the engine main ask of the open project: open or
// switch to a project file, the name of the project and of its game module,
// and the editor's hand-over of the scene a project opens with.

#include <functional>
#include <string>

namespace zorv::app {

class Engine;

class ProjectSession {
public:
    virtual ~ProjectSession() = default;

    // False, after one log line, when the project cannot run.
    virtual bool OpenProject(Engine& engine, const std::string& path) = 0;
    // The editor's open over an open project: that project is closed first, once
    // the new file reads; one that does not read leaves the open project as it is.
    virtual bool SwitchProject(Engine& engine, const std::string& path) = 0;
    // The editor's document takes the scene a project opened with (set by the
    // editor's start, cleared at its end); without it the scene is the engine's alone.
    virtual void SetSceneOpenedHook(std::function<void(const std::string& path)> opened) = 0;
    // Whether the --project given named a folder that stands for no one project
    // file: the program then ends with an error instead of running an empty world.
    virtual bool ProjectFolderRefused() const = 0;
    // The open project's name; empty when none is open.
    virtual std::string GetOpenProjectName() const = 0;
    // The running game module's name; empty when none runs.
    virtual const std::string& GetGameModuleName() const = 0;
};

}  // namespace zorv::app
