#pragma once
// The project browser ("Project Browser##Launcher"): the editor's start window
// with the tabs Projects, New Project, Samples and Settings, over a darkened
// screen, moved and resized by the mouse. It never opens a project itself: a
// page leaves the chosen project file as the pending open, which the editor takes.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/project/NewProjectForm.h"
#include "editor/shell/registry/EditorProjectBrowser.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

struct SampleProjectEntry {
    std::string name;
    std::string folderPath;
    std::string projectFile;
    std::string description;
    std::string gameModule;
    bool moduleAvailable = false;  // no module, or one this editor has built in
    bool fromInstall = false;      // opening it copies it into the workspace first
};

// The project the editor reopens at start-up: empty while "showLauncherOnStartup"
// holds (or is not a boolean); else the newest recent project when it is a regular file.
std::string GetProjectToReopen();

// A recent entry's label: the file name without its last extension; a name
// whose only dot leads, and "." and "..", stay whole.
std::string RecentProjectLabel(const std::string& path);

class ProjectBrowser : public EditorProjectBrowser {
public:
    static constexpr float kMinWidth = 720.0f, kMinHeight = 420.0f;
    static constexpr float kFirstMaxWidth = 1120.0f, kFirstMaxHeight = 760.0f, kFirstMargin = 80.0f;
    static constexpr float kKeepVisible = 120.0f, kTitleBar = 30.0f;
    static constexpr float kGrabInside = 4.0f, kGrabOutside = 6.0f;
    enum DragBits : uint8_t { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8, kMove = 16 };

    void Start(EditorContext& context) override;
    void Open(int tab, bool startedWithoutProject) override;
    void Close() override;
    bool IsOpen() const override { return m_open; }
    void Draw(EditorContext& context, ui::Gui& gui) override;
    std::string TakePendingOpen() override;

    // True in the frame a request made by Open serves, for the tab it names.
    bool IsTabRequested(int tab) const { return m_tabRequestThisFrame && m_tab == tab; }
    // Places, moves and resizes the window from the display size and the mouse.
    void UpdatePlacement(ui::Gui& gui);
    // Rebuilds the sample list: the workspace's "projects" and the install's samples not named like them.
    void RefreshSamples();
    // Rescans and makes the sample named exactly `name` the pending open; false when none results.
    bool OpenSample(const std::string& name);
    // The New Project page with these entries and its Create Project pressed:
    // "creating <project file>" (opened from the next frame) or the page's message.
    // An empty sample name starts blank.
    std::string CreateNewProject(const std::string& name, const std::string& location, const std::string& sample);

    void DrawOpenTab(ui::Gui& gui);
    void DrawNewProjectTab(EditorContext& context, ui::Gui& gui);
    void DrawSamplesTab(ui::Gui& gui);
    void DrawSettingsPage(ui::Gui& gui);

    // Where the program's own samples are (empty outside an install layout).
    void SetInstallSamplesFolder(std::string folder) { m_installSamples = std::move(folder); }
    // Whether a game module is built into this editor; unset counts every module as missing.
    std::function<bool(const std::string&)> isGameModuleRegistered;

    struct Rect {
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    };
    const Rect& Placement() const { return m_rect; }
    bool IsPlaced() const { return m_placed; }
    uint8_t DragMode() const { return m_dragMode; }
    bool NoProject() const { return m_noProject; }
    bool ShowAtStartup() const { return m_showAtStartup; }
    bool AutoCheckUpdates() const { return m_autoCheckUpdates; }
    const std::string& Status() const { return m_status; }
    const std::string& ExternalEditor() const { return m_externalEditor; }
    const std::vector<SampleProjectEntry>& Samples() const { return m_samples; }
    NewProjectForm& NewProject() { return m_newProject; }

private:
    // The pending open for a sample entry: an install sample is copied into "projects" first.
    std::string SampleProjectToOpen(const SampleProjectEntry& entry);
    void SetPending(const std::string& path);

    bool m_open = false;
    bool m_noProject = false;
    int m_tab = 0;
    bool m_tabRequest = false;
    bool m_tabRequestThisFrame = false;
    int32_t m_newProjectDrawnFrame = -2;  // the UI frame that last drew the New Project page
    bool m_showAtStartup = true;
    bool m_autoCheckUpdates = true;
    std::string m_status;
    Rect m_rect;
    bool m_placed = false;
    uint8_t m_dragMode = 0;
    float m_pressX = 0.0f, m_pressY = 0.0f;
    Rect m_pressRect;
    std::string m_externalEditor;
    std::array<char, 256> m_externalEditorField{};
    std::array<char, 512> m_openPath{};
    std::string m_pendingPath;
    bool m_pendingOpen = false;
    std::vector<SampleProjectEntry> m_samples;
    std::string m_installSamples;
    NewProjectForm m_newProject;
};

}  // namespace zorv::editor
