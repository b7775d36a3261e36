#pragma once
// The one owner of the open project: reads, writes, opens and closes the
// ".zorvproj" file and keeps the user's list of recently opened projects.
// Opening only loads data; the engine starts the project from it.
// Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/project/ProjectInputBinding.h"
#include "world/WorldStreamingSettings.h"

namespace zorv::editor {

using InputBinding = ProjectInputBinding;
using ProjectWorldStreamingSettings = app::WorldStreamingSettings;

struct ProjectVoiceSettings {
    bool enabled = false;
    std::string channels = "team+proximity";
    float proximityRadius = 25.0f;
    std::string pushToTalk = "V";
    std::string pushToTalkPad;
    std::string notice;
    std::string firstUseNotice;
};

struct ProjectSettings {
    std::string companyName;
    std::string displayName;
    std::string bundleId;
    std::string version = "1.0.0";
    std::string description;
    std::string gameModule;  // empty: the project runs no game module
    std::string startupScene;
    std::string icon;
    std::string appIcon;
    std::string orientation;
    int32_t mobileTargetFps = 0;
    bool encryption = true;
    std::vector<InputBinding> inputBindings;
    std::vector<std::string> startupCommands;
    ProjectVoiceSettings voice;
    std::array<float, 3> gravity{0.0f, -9.81f, 0.0f};
    int32_t solverIterations = 6;
    // Row i: bit mask of the layers layer i collides with; only Trigger (4) skips itself.
    std::array<uint8_t, 8> collisionMatrix{255, 255, 255, 255, 239, 255, 255, 255};
    int32_t aaMethod = 0;
    int32_t shadowQuality = 2;
    ProjectWorldStreamingSettings worldStreaming;
};

struct ProjectInfo {
    ProjectInfo();

    std::string name;
    std::string rootDir;      // folder of the project file, as the path gave it
    std::string projectFile;  // the path it was opened from
    std::string engineVersion;
    std::string lastOpenScene;
    std::vector<std::string> recentScenes;
    ProjectSettings settings;
};

class ProjectManager {
public:
    static constexpr size_t kMaxRecentProjects = 10;
    static constexpr size_t kMaxRecentScenes = 10;

    static ProjectManager& Get();

    bool IsOpen() const { return m_isOpen; }
    ProjectInfo& GetProject() { return m_current; }
    const std::vector<std::string>& GetRecentProjects() const { return m_recentProjects; }
    // The project root + "/Saved"; the relative "Saved" without a project.
    std::string GetSavedDirectory() const;

    // On failure nothing changes: a project that was open stays open.
    bool OpenProject(const std::string& path);
    // Saves and closes the open project; resets the project data in any case.
    void Close();
    bool SaveProject();
    // The editor opened or saved `scenePath`: it goes first in the project's
    // recent scenes (ten kept) and becomes its last open scene, relative to the
    // project folder when it lies inside it. True while the last open scene
    // differs from the project file's; nothing without an open project.
    bool NoteSceneUsed(const std::string& scenePath);

    // Drops the first entry equal to `path` and saves the list.
    void RemoveRecentProject(const std::string& path);
    void LoadRecentProjects();
    void SaveRecentProjects();

    // out must hold defaults. False, without a message, when the file cannot
    // be read; false with one error line when it is not a valid project.
    static bool ReadProjectFile(const std::string& path, ProjectInfo& out);
    // False when info.projectFile cannot be opened for writing.
    static bool WriteProjectFile(const ProjectInfo& info);

private:
    ProjectInfo m_current;
    bool m_isOpen = false;
    bool m_lastSceneUnsaved = false;
    std::vector<std::string> m_recentProjects;
};

// The open project's folder relative to the current directory with '/'
// separators, or absolute when it lies outside it; no trailing '/'; empty for
// the current directory itself and without an open project.
std::string GetProjectRootRelativePath();
// The same rule for any folder or file path.
std::string PathFromCurrentDirectory(const std::string& path);

}  // namespace zorv::editor
