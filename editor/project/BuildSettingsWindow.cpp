/*
 * Turns button presses, menu entries and console commands into builds, and shows how they go.
 * Starting a build only raises buildRequested; the next Draw consumes the flag, builds the
 * settings from the window's fields and hands them to the pipeline together with the shared
 * progress model. From then on each Draw ticks the pipeline once and reports the result a single
 * time, guarded by m_reportPending. The screen itself takes part in the editor's shared uiMode,
 * which it must give back only while it still holds it.
 */
#include "editor/project/BuildSettingsWindow.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/Log.h"
#include "project/ProjectManager.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/widgets/FileDialog.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;

namespace {
constexpr const char* kTitle = "Build Settings";
// Compared as exact text with the output field, whose initial value is the same string. Typing
// "Build" without the slash therefore counts as a chosen directory, not as the default.
constexpr const char* kDefaultOutput = "Build/";

// The project folder's "Packs" when it is a real folder, not a link.
bool HasPacksFolder(const ProjectInfo& project) {
    std::error_code ec;
    const fs::path packs = fs::path(project.projectFile).parent_path() / "Packs";
    // symlink_status looks at the entry itself, so a link to a folder is reported as a link and
    // gives false. A missing folder gives false too, and passing ec keeps a file system error from
    // throwing.
    return fs::is_directory(fs::symlink_status(packs, ec));
}
}  // namespace

void DrawPackagingHelp(ui::Gui& gui) {
    gui.Text("Packaging");
    gui.Separator();
    gui.TextWrapped("Build > Build packages this project with the engine packager (the same as `ZorvEngine "
                    "--package=<project>`): the project's files go into a signed, LZ4-compressed .pak next to the renamed "
                    "executable, its runtime libraries, run.sh and the license texts.");
    gui.Spacing();
    gui.TextDisabled("Output: the Build Settings output directory; left at Build/, dist/<ProjectName> in the folder the "
                     "editor started in, or beside the project when that folder lies inside it.");
    gui.TextDisabled("Texture cooking: --cook-textures on the command line (BC7 + ASTC by default).");
}

BuildSettingsWindow::BuildSettingsWindow() = default;

BuildSettingsWindow::~BuildSettingsWindow() = default;

// Copies the fields as they stand, so call it at the moment a build starts. Four settings
// (projectPath, engineExecutable, exeName, runAfterBuild) are filled only with a project open;
// otherwise they keep the defaults of BuildSettings. The name field feeds productName in both
// cases.
BuildSettings BuildSettingsWindow::MakeSettings() const {
    BuildSettings settings;
    settings.outputDir = outputDir;
    settings.productName = exeName;
    settings.productVersion = version;
    settings.targetPlatform = static_cast<int32_t>(targetPlatform);
    settings.buildConfig = configuration;
    settings.compression = pakCompression;
    settings.packageFormat = packageFormat;
    // The checkbox speaks of leaving files out and the setting of keeping them, hence the
    // negation.
    settings.keepUnusedPacks = !leaveOutUnusedPacks;
    ProjectManager& manager = ProjectManager::Get();
    if (manager.IsOpen()) {
        settings.projectPath = manager.GetProject().projectFile;
        settings.engineExecutable = platform::GetExecutablePath();
        // Left at the default, the packager picks dist/<ProjectName> as on the command line.
        if (settings.outputDir == kDefaultOutput) settings.outputDir.clear();
        settings.exeName = exeName;
        settings.runAfterBuild = runAfterBuild;
    }
    return settings;
}

// The flag is cleared before starting, so one press gives one build. The pipeline receives the
// address of m_progress, which stays valid because the window cannot be copied and owns both
// objects.
void BuildSettingsWindow::StartRequestedBuild(EditorContext&) {
    buildRequested = false;
    m_pipeline.Start(MakeSettings(), &m_progress);
    m_reportPending = true;
}

void BuildSettingsWindow::TickBuild(EditorContext& context) {
    // The progress window's Cancel (or its close box) stops the build as Build > Cancel Build does.
    if (m_pipeline.IsRunning() && m_progress.cancelRequested) CancelBuild(context);
    // IsRunning is asked again after a possible cancel, so a pipeline that has just stopped is not
    // ticked. It is asked once more after the tick, so a build that ends in this tick falls
    // through and is reported in the same frame.
    if (m_pipeline.IsRunning()) {
        m_pipeline.Tick();
        if (m_pipeline.IsRunning()) {
            context.Toasts().SetStatusMessage("Building...");
            return;
        }
    }
    // The pipeline can stay finished for many frames; m_reportPending is what keeps the toast from
    // coming back on each of them. A build already finished when Start returns is reported here
    // without any tick.
    if (!m_reportPending || !m_pipeline.IsFinished()) return;
    m_reportPending = false;
    context.Toasts().SetStatusMessage(m_progress.status);
    context.Toasts().PushToast(m_progress.status, m_pipeline.stage == BuildStage::Done ? 1 : 3, 4.0f);
}

// Hands out a pointer to a member, so this window has to outlive every use of the report through
// the context.
void BuildSettingsWindow::Start(EditorContext& context) { context.SetBuildReport(&m_report); }

// The order matters. A request is served before the tick, so a build starts and gets its first
// tick in one frame, while a press made in DrawWindow waits for the next one. The progress and
// clean dialogs are drawn even with the screen closed, because builds also start from the menu and
// the console.
void BuildSettingsWindow::Draw(EditorContext& context, ui::Gui& gui) {
    if (buildRequested) StartRequestedBuild(context);
    TickBuild(context);
    DrawWindow(context, gui);
    // Applies to the next popup, so it has to stay directly before the progress window's Draw.
    gui.SetNextPopupSize({430.0f, 0.0f});
    m_progress.Draw(gui);
    m_clean.Draw(context, gui);
}

// Does not check that a build is running: the callers do, in TickBuild, in the menu entry's
// enabled test and in the console command. Clearing m_reportPending keeps TickBuild from following
// "Build cancelled" with the pipeline's own closing message.
void BuildSettingsWindow::CancelBuild(EditorContext& context) {
    m_pipeline.Cancel();
    m_reportPending = false;
    context.Toasts().SetStatusMessage("Build cancelled");
    context.Toasts().PushToast("Build cancelled", 2, 4.0f);
}

std::string BuildSettingsWindow::ProgressReport() const {
    const BuildProgress& p = m_progress;
    if (!p.open) return "no progress window";
    // The cast cuts off the fraction: 0.456 is shown as 45%.
    std::string text = p.title + ": " + std::to_string(static_cast<int>(p.progress * 100.0f)) + "%";
    if (!p.step.empty()) text += ", " + p.step;
    text += ", " + p.ElapsedText();
    text += p.finished ? (p.success ? ", finished: " : ", failed: ") + p.status : std::string(", running");
    // Warnings and errors are counted only in the report of a finished build, and only when there
    // are some.
    if (p.finished && (!p.warnings.empty() || !p.errors.empty()))
        text += ", " + std::to_string(p.warnings.size()) + " warning(s), " + std::to_string(p.errors.size()) + " error(s)";
    // done is tested first because success starts out true; a row still being built would
    // otherwise read as Done.
    for (const BuildProgress::SubBuild& row : p.subBuilds)
        text += ", " + row.name + " " + (!row.done ? std::string("...") : row.success ? std::string("Done") : std::string("Failed"));
    return text + ", " + std::to_string(p.log.size()) + " log line(s)";
}

// The on-screen hint, the menu entry and the console command all ask here, so they name the same
// folder. Without a project the helper gets an empty project file.
std::string BuildSettingsWindow::CleanFolder() const {
    ProjectManager& manager = ProjectManager::Get();
    return CleanBuildOutputFolder(outputDir, manager.IsOpen() ? manager.GetProject().projectFile : std::string());
}

// m_screenShown records that this window has taken uiMode, while open is only the wish to be
// shown. Comparing the two tells opening, closing and being displaced by another screen apart.
void BuildSettingsWindow::DrawWindow(EditorContext& context, ui::Gui& gui) {
    const uint8_t screen = UiMode();
    if (open && !m_screenShown) {
        // If the mode is already this screen's, 0 is stored instead, so that closing does not lead
        // straight back here.
        m_previousMode = context.AssetEditors().uiMode == screen ? 0 : context.AssetEditors().uiMode;
        context.AssetEditors().uiMode = screen;
        m_screenShown = true;
    } else if (open && context.AssetEditors().uiMode != screen) {
        // Another screen came to the front: the window steps back instead of drawing over it.
        open = m_screenShown = false;
        return;
    }
    if (open) DrawScreen(context, gui);
    // Tested after drawing because the Close button clears open inside DrawScreen; the mode is
    // then handed back in the same frame. The comparison below protects a screen that has taken
    // the front in the meantime.
    if (!open && m_screenShown) {
        m_screenShown = false;
        if (context.AssetEditors().uiMode == screen) context.AssetEditors().uiMode = m_previousMode;
    } else if (!open && context.AssetEditors().uiMode == screen) {
        // Nothing else draws this screen: the workspace comes back.
        context.AssetEditors().uiMode = static_cast<uint8_t>(EditorUiMode::Level);
    }
}

// Three stacked panels: a header strip, the scrolling fields and a 50-unit button bar. The content
// height is what remains between the other two, held at zero for a very small window.
void BuildSettingsWindow::DrawScreen(EditorContext& context, ui::Gui& gui) {
    const float w = gui.displayWidth, h = gui.displayHeight;
    ProjectManager& manager = ProjectManager::Get();
    const bool projectOpen = manager.IsOpen();

    const float header = HeaderStripHeight(gui);
    gui.Begin("##BuildHeader", {0.0f, 0.0f, w, header}, 1 | 2 | ui::Gui::kWindowKeepsWordsWhole);
    gui.Text(kTitle);
    gui.SameLineAt(HeaderButtonsX(gui, w, w - 70.0f, 0.0f, {{"Close", 60.0f}}));
    if (HeaderButton(gui, "Close", 60.0f, 24.0f)) open = false;
    gui.End();

    // Scrolls, so a small editor window still reaches every field.
    gui.Begin("##BuildContent", {0.0f, header, w, std::max(h - header - 50.0f, 0.0f)}, 1 | ui::Gui::kWindowScrolls);
    gui.Text("Target");
    gui.Separator();
    gui.Text(std::string("Linux x64, Vulkan - ") + BuildConfigurationName(configuration) + " (this editor's own binaries)");
    gui.TextDisabled("Other platforms and configurations: build the engine for them, then run");
    gui.TextDisabled("its ZorvEngine --package=<project> --out=<folder>.");
    gui.Spacing();

    // With a project open the format and compression choices are hidden, but their fields keep
    // their values and still pass through MakeSettings.
    if (projectOpen) {
        const ProjectInfo& project = manager.GetProject();
        gui.Text("Project");
        gui.Separator();
        gui.Text(project.name + "  (" + project.projectFile + ")");
        gui.TextWrapped("Packaged with the engine packager: the project's files in a signed, LZ4-compressed .pak, the "
                        "executable and its libraries, run.sh and the license texts.");
        // When the checkbox is hidden for lack of a Packs folder, the flag keeps its last value.
        if (HasPacksFolder(project)) {
            gui.Checkbox("Leave out asset-pack files the game does not use", &leaveOutUnusedPacks);
            gui.TextDisabled("Follows every path the project's scenes, prefabs and scripts name into Packs/;");
            gui.TextDisabled("anything it cannot rule out stays. The packs' credits are kept either way.");
        }
        gui.Spacing();
    } else {
        gui.Text("Content (no project open)");
        gui.Separator();
        gui.TextDisabled("Without a project the build copies ./Assets and the engine binaries.");
        const char* formats[] = {"Folder", "Pak"};
        // The list index is translated to and from PackageFormat, so the order of the names does
        // not depend on the enum's numbers. Any value other than Pak is shown as Folder.
        int32_t formatChoice = packageFormat == static_cast<int32_t>(PackageFormat::Pak) ? 1 : 0;
        if (gui.Combo("Package Format", &formatChoice, formats, 2))
            packageFormat = static_cast<int32_t>(formatChoice == 1 ? PackageFormat::Pak : PackageFormat::Folder);
        // The list below has two entries, so a higher value is brought back to the last one: 2
        // becomes 1, shown as LZ4.
        pakCompression = std::min(pakCompression, 1);
        if (packageFormat == static_cast<int32_t>(PackageFormat::Pak)) {
            const char* compressions[] = {"None", "LZ4"};
            // Here the index is stored directly, so the names must stay in the order of the
            // BuildCompression numbers.
            gui.Combo("Pak Compression", &pakCompression, compressions, 2);
        }
        gui.Spacing();
    }

    gui.Text("Output");
    gui.Separator();
    gui.Text("Output Directory:");
    gui.SetNextItemWidth(-100.0f);
    gui.InputText("##OutputDir", outputDir, sizeof(outputDir));
    gui.SameLine();
    if (gui.SizedButton("Browse##OutDir", {80.0f, 24.0f})) {
        // The chosen path arrives through a callback that captures this, so the window must still
        // exist when it runs.
        FileDialogRequest request;
        request.pickFolder = true;
        request.folder = ".";
        request.title = "Select Output Directory";
        (void)AskForPath(request, [this](const std::string& chosen) { CopyToFixedBuffer(outputDir, chosen); });
    }
    // Where the packager really puts it: dist/<ProjectName> in the folder the editor
    // started in, or beside the project when that folder lies inside it.
    if (projectOpen && std::strcmp(outputDir, kDefaultOutput) == 0)
        gui.TextDisabled("Left at Build/: the game goes to " + AbsoluteFolder(CleanFolder()) + ", never inside the project.");
    gui.Text("Executable Name:");
    gui.SetNextItemWidth(-1.0f);
    // The hint is display only. A field left empty stays empty in the settings; the project's name
    // is not copied into it.
    gui.InputTextWithHint("##ProdName", projectOpen ? manager.GetProject().name : std::string("Game"), exeName, sizeof(exeName));
    if (!projectOpen) {
        gui.Text("Version:");
        gui.SetNextItemWidth(-1.0f);
        gui.InputText("##ProdVersion", version, sizeof(version));
    }
    gui.End();

    gui.Begin("##BuildButtons", {0.0f, h - 50.0f, w, 50.0f}, 1 | 2);
    // A line start to place the buttons on: SameLineAt keeps the last item's row.
    gui.Dummy({1.0f, 0.0f});
    // The buttons take 120 + 140 = 260 units, which leaves 20 for the gap and the right margin. At
    // a width of 1280 the first one starts at 1000.
    gui.SameLineAt(w - 280.0f);
    if (gui.SizedButton("Build", {120.0f, 32.0f})) {
        buildRequested = true;
        // Reset explicitly, because an earlier Build and Run leaves the flag set.
        runAfterBuild = false;
        core::Log<"Editor">(LogLevel::Info, "Build started ({})", BuildConfigurationName(configuration));
    }
    gui.SameLine();
    if (gui.SizedButton("Build and Run", {140.0f, 32.0f})) {
        buildRequested = true;
        // Without a project there is nothing to run afterwards, so this button then does a plain
        // build.
        runAfterBuild = projectOpen;
        core::Log<"Editor">(LogLevel::Info, "Build and Run started");
    }
    gui.End();
}

// The callbacks capture this, so the entries must not be used after the window is gone. They touch
// the same flags as the buttons on the screen.
std::vector<EditorMenuEntry> BuildSettingsWindow::MenuEntries() {
    // After the shell's Build Navigation Mesh, Build Reflection Captures and Build All.
    EditorMenuEntry run;
    run.menu = "Build";
    run.label = "Build and Run";
    run.separatorBefore = true;
    run.disabledTooltip = "Open a project to package and run it";
    // This test is why the action below can set runAfterBuild without asking for a project again.
    run.enabled = [](EditorContext&) { return ProjectManager::Get().IsOpen(); };
    run.action = [this](EditorContext& context) {
        buildRequested = true;
        runAfterBuild = true;
        context.Toasts().SetStatusMessage("Build and Run started...");
    };

    EditorMenuEntry cancel;
    cancel.menu = "Build";
    cancel.label = "Cancel Build";
    cancel.separatorBefore = true;
    cancel.enabled = [this](EditorContext&) { return m_pipeline.IsRunning(); };
    cancel.action = [this](EditorContext& context) { CancelBuild(context); };

    EditorMenuEntry clean;
    clean.menu = "Build";
    clean.label = "Clean Build Output...";
    // The folder is worked out at the click, from the settings of that moment. Request only opens
    // the confirmation.
    clean.action = [this](EditorContext&) { m_clean.Request(CleanFolder()); };

    EditorMenuEntry settings;
    settings.menu = "Build";
    settings.label = "Build Settings...";
    settings.separatorBefore = true;
    settings.action = [this](EditorContext&) { open = true; };
    return {run, cancel, clean, settings};
}

// Each command answers with one line of text, and a command that cannot act says so instead of
// failing silently. Like the menu entries, the callbacks depend on the window staying alive.
std::vector<EditorConsoleCommand> BuildSettingsWindow::ConsoleCommands() {
    return {{"editor.build",
             "Build Settings' Build on the next frame: editor.build [run] (run: Build and Run, with a project open).",
             [this](EditorContext&, const std::vector<std::string>& args) {
                 buildRequested = true;
                 // Any first word other than "run", or a missing project, falls back to a plain
                 // build; the reply tells which was requested.
                 runAfterBuild = !args.empty() && args[0] == "run" && ProjectManager::Get().IsOpen();
                 return std::string(runAfterBuild ? "build and run requested" : "build requested");
             }},
            {"editor.build.cancel", "Build > Cancel Build: ends the running build and removes what it wrote.",
             [this](EditorContext& context, const std::vector<std::string>&) {
                 if (!m_pipeline.IsRunning()) return std::string("no build running");
                 CancelBuild(context);
                 return std::string("cancelled");
             }},
            {"editor.build.progress",
             "The build progress window: editor.build.progress shows what it holds; close and cancel press its "
             "Close and Cancel buttons.",
             [this](EditorContext&, const std::vector<std::string>& args) {
                 const std::string action = args.empty() ? std::string() : args[0];
                 if (action == "close") {
                     // A running build cannot be closed from here; it has to be cancelled or
                     // finish first.
                     if (!m_progress.open || !m_progress.finished) return std::string("no finished build to close");
                     m_progress.PressClose();
                     return std::string("closed");
                 }
                 if (action == "cancel") {
                     if (!m_progress.open || m_progress.finished) return std::string("nothing to cancel");
                     // Only raises the flag, which TickBuild reads on the next frame, whereas
                     // editor.build.cancel stops the pipeline at once.
                     m_progress.PressCancel();
                     return std::string("cancel requested");
                 }
                 return ProgressReport();
             }},
            {"editor.build.clean",
             "Build > Clean Build Output...: editor.build.clean opens the confirmation for the offered folder (or the "
             "folder given), editor.build.clean delete presses its Delete, editor.build.clean cancel closes it.",
             [this](EditorContext& context, const std::vector<std::string>& args) {
                 if (!args.empty() && args[0] == "delete") {
                     // Deleting needs an open confirmation that carries no refusal, so a separate
                     // command must have named the folder first.
                     if (!m_clean.IsOpen() || !m_clean.Refusal().empty()) return std::string("no deletion to confirm");
                     return m_clean.Delete(context);
                 }
                 if (!args.empty() && args[0] == "cancel") {
                     m_clean.Close();
                     return std::string("closed");
                 }
                 // A folder named at the console is the project's and stays inside it, as other console paths do.
                 const std::string folder = args.empty() ? CleanFolder() : ConsoleProjectPath(args[0]);
                 // Only a typed folder is held to the console's path rule. The offered one may
                 // rightly lie outside the project, such as a dist folder beside it.
                 if (!args.empty()) {
                     if (const std::string why = ConsolePathRefusal(folder); !why.empty()) return "refused: " + why;
                 }
                 m_clean.Request(folder);
                 // Request records why a folder is not acceptable; that reason becomes the reply
                 // in place of the question.
                 if (!m_clean.Refusal().empty()) return m_clean.Refusal();
                 const std::string symbols = m_clean.SymbolFolder();
                 return "confirm deleting " + AbsoluteFolder(m_clean.Folder()) + (symbols.empty() ? "" : " and " + symbols);
             }}};
}

}  // namespace zorv::editor
