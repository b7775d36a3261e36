#pragma once
// The one owner of the open project: reads, writes, opens and closes the
// ".zorvproj" file and keeps the user's list of recently opened projects.
// Opening only loads data; the engine starts the project from it.
// Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "project/ProjectInputBinding.h"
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
    // Read from disk: both in normal form (core::MakeUserPath), never empty;
    // from a pak: as its entry names them.
    std::string rootDir;      // folder of the project file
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
    // The standard folders: joined to the open project's root with "/", or the
    // bare names (relative to the working folder) while none is open.
    std::string GetAssetsDir() const { return Folder("Assets"); }
    std::string GetConfigDir() const { return Folder("Config"); }
    std::string GetSavedDirectory() const { return Folder("Saved"); }
    std::string GetScenesDir() const { return Folder("Scenes"); }

    // `path` is a project file or a folder ProjectFileInFolder finds one in; the
    // recent projects keep its normal form. On failure nothing changes: a
    // project that was open stays open.
    bool OpenProject(const std::string& path);
    // Saves and closes the open project; resets the project data in any case.
    void Close();
    // False, with one error line naming the file and the cause, when no project
    // is open or the file could not be replaced; the data in memory stays as it
    // was, so a later save can still write it.
    bool SaveProject();
    // `scenePath` goes first in the project's recent scenes (ten kept, no two
    // equal) and becomes the last open scene. Not written until the next save.
    void AddRecentScene(const std::string& scenePath);
    // The editor opened (`save` false) or saved `scenePath`: it goes first in
    // the project's recent scenes (ten kept) and becomes its last open scene,
    // relative to the project folder when it lies inside it. After a save the
    // project file is rewritten when its last scene differs, so saving one
    // scene again does not touch it. False only when that write failed (logged);
    // nothing without an open project.
    bool RememberScene(const std::string& scenePath, bool save);
    // Passes the start-up scene, the last open scene and every recent scene
    // through `map` (an asset moved); the file gets them at the next save.
    void RemapScenePaths(const std::function<std::string(const std::string&)>& map);

    // Whether this program keeps the editor's list of recent projects. A
    // packaged game does not: it reads nothing of the list and writes nothing
    // to it, so a game never names its pak's paths there.
    void KeepRecentProjects(bool keep) { m_keepsRecentProjects = keep; }

    // Drops every entry equal to `path` and saves the list.
    void RemoveRecentProject(const std::string& path);
    // A list file that does not read whole (not JSON, not a list of paths) leaves
    // the list in memory as it is and is moved aside with a warning.
    void LoadRecentProjects();
    void SaveRecentProjects();

    // out must hold defaults. False, without a message, when the file cannot
    // be read; false with one error line when it is not a valid project.
    static bool ReadProjectFile(const std::string& path, ProjectInfo& out);
    // Serialises info whole, then replaces info.projectFile through a temporary
    // file and a rename; false (the old file untouched) when it cannot.
    static bool WriteProjectFile(const ProjectInfo& info);

    // Creation lives with the editor's project tools (ProjectCreation.cpp): the
    // runtime, which links only the reading half, never makes projects.
    // The standard folder tree under root; false only when root itself cannot be made.
    bool CreateProjectFolders(const std::string& root);
    // A blank project `name` under parentDir (starter scene, default bindings),
    // then opened and put first in the recent projects. The caller has checked
    // the name and that the folder is new. False after an error line.
    bool CreateProject(const std::string& name, const std::string& parentDir);
    // The project file of a copy of the sample folder named `name` under
    // parentDir; empty with `error` set on failure. Paths into the sample are
    // rewritten to the copy; build output, Saved and version-control folders are
    // left out. The copy is not opened.
    std::string CreateProjectFromSample(const std::string& name, const std::string& parentDir, const std::string& sampleFolder,
                                        std::string& error);

private:
    // Puts the project first in the recent list, once, in the form the list keeps, and saves the list.
    void RememberRecentProject(const std::string& projectFile);
    // An open project in the working folder itself has an empty root: never "/name".
    std::string Folder(const char* name) const {
        return m_isOpen && !m_current.rootDir.empty() ? m_current.rootDir + "/" + name : std::string(name);
    }

    ProjectInfo m_current;
    bool m_isOpen = false;
    bool m_lastSceneUnsaved = false;
    std::vector<std::string> m_recentProjects;
    // The list's file did not read and could not be moved aside: it is not saved over.
    bool m_recentProjectsHeldBack = false;
    bool m_keepsRecentProjects = true;
};

// 1 to 64 bytes: an ASCII letter, then ASCII letters, digits, '_' or '-'.
bool IsValidProjectName(const std::string& name);
// The message callers show when IsValidProjectName refuses a name.
inline constexpr const char* kProjectNameRule = "Project names use letters, digits, _ and -, and start with a letter";
// A folder relative to the working folder when inside it ('/' separators, no
// trailing '/', the working folder itself empty); else absolute.
std::string NormalizeProjectPath(const std::string& path);

// The project file a folder stands for: "<folder>.zorvproj" in it, else the
// one project file it holds. Empty when it holds none or several, with what
// it holds ("no project file", "2 project files: A.zorvproj, B.zorvproj") in `found`.
std::string ProjectFileInFolder(const std::string& folder, std::string* found = nullptr);

// The open project's folder relative to the current directory with '/'
// separators, or absolute when it lies outside it; no trailing '/'; empty for
// the current directory itself and without an open project.
std::string GetProjectRootRelativePath();
// NormalizeProjectPath under the name its older callers know.
inline std::string PathFromCurrentDirectory(const std::string& path) { return NormalizeProjectPath(path); }
// Where a search of the project's files starts: the open project's folder, else "Assets".
std::string GetProjectScanRoot();

}  // namespace zorv::editor
