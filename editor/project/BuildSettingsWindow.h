#pragma once
// Build > Build Settings...: a full-window screen with what a build produces
// and the buttons that start it, plus the Build menu's Build and Run, Cancel Build and Clean Build
// Output.... Owns the editor's one build pipeline and its progress model,
// where the shell's one-step builds report too; a Build press takes effect on
// the next frame, and the running build gets one tick per frame. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/project/BuildPipeline.h"
#include "editor/project/BuildProgress.h"
#include "editor/project/CleanBuildOutputDialog.h"
#include "editor/shell/registry/BuildReport.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/shell/registry/EditorWindow.h"

namespace zorv::editor {

// The Packaging page of Project Settings: how Build packages a project.
void DrawPackagingHelp(ui::Gui& gui);

class BuildSettingsWindow : public EditorWindow {
public:
    BuildSettingsWindow();
    ~BuildSettingsWindow() override;
    BuildSettingsWindow(const BuildSettingsWindow&) = delete;
    BuildSettingsWindow& operator=(const BuildSettingsWindow&) = delete;

    // Offers the progress window to the shell's one-step builds.
    void Start(EditorContext& context) override;
    // Starts a requested build, ticks a running one, then draws the window when open.
    void Draw(EditorContext& context, ui::Gui& gui) override;
    // Drawn in the workspace's place.
    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::BuildSettings); }
    std::vector<EditorMenuEntry> MenuEntries() override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The pipeline's settings from the window's fields and the open project, if any.
    BuildSettings MakeSettings() const;
    BuildPipeline& Pipeline() { return m_pipeline; }
    const BuildProgress& Progress() const { return m_progress; }
    BuildProgress& Progress() { return m_progress; }
    // What the progress window holds, in one line ("editor.build.progress").
    std::string ProgressReport() const;
    CleanBuildOutputDialog& CleanDialog() { return m_clean; }
    // Build > Clean Build Output...: the folder it offers for the current settings.
    std::string CleanFolder() const;

    bool open = false;
    bool buildRequested = false;
    bool runAfterBuild = false;
    bool leaveOutUnusedPacks = false;
    uint32_t targetPlatform = 0;
    int32_t configuration = static_cast<int32_t>(BuildConfiguration::Development);
    int32_t pakCompression = static_cast<int32_t>(BuildCompression::LZ4);
    int32_t packageFormat = static_cast<int32_t>(PackageFormat::Pak);
    char outputDir[512] = "Build/";
    char exeName[128] = "";
    char version[64] = "1.0.0";

private:
    // The progress model, for the shell's builds while no packaging build holds it.
    class OneStepReport final : public BuildReport {
    public:
        explicit OneStepReport(BuildSettingsWindow& owner) : m_owner(owner) {}
        void Begin(const std::string& title) override { m_owner.m_progress.Begin(title); }
        void SetProgress(float fraction) override { m_owner.m_progress.SetProgress(fraction); }
        void AddLogLine(const std::string& text) override { m_owner.m_progress.AddLogLine(text); }
        void AddDetail(const std::string& text) override { m_owner.m_progress.AddDetail(text); }
        void AddSubBuild(const std::string& name) override { m_owner.m_progress.AddSubBuild(name); }
        void FinishSubBuild(std::size_t index, bool success) override { m_owner.m_progress.FinishSubBuild(index, success); }
        void Finish(bool success, const std::string& status) override { m_owner.m_progress.Finish(success, status); }
        bool Busy() const override { return m_owner.m_pipeline.IsRunning(); }

    private:
        BuildSettingsWindow& m_owner;
    };

    void StartRequestedBuild(EditorContext& context);
    void TickBuild(EditorContext& context);
    void CancelBuild(EditorContext& context);
    // Takes the front while open and hands it back when closed.
    void DrawWindow(EditorContext& context, ui::Gui& gui);
    void DrawScreen(EditorContext& context, ui::Gui& gui);

    BuildPipeline m_pipeline;
    BuildProgress m_progress;
    CleanBuildOutputDialog m_clean;
    OneStepReport m_report{*this};
    bool m_screenShown = false;
    uint8_t m_previousMode = 0;
    bool m_reportPending = false;
};

}  // namespace zorv::editor
