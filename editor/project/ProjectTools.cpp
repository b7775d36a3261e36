/*
 * Hands the project tools to the editor's registry: three panels, the project browser, three
 * windows, two File menu entries and two console commands. The registry receives ownership of each
 * tool, while a raw pointer to the browser is kept back so that the console commands drive the
 * same browser the menu entries open. Both commands check their words first, then bring up the
 * matching browser page and call the browser directly. They run long after registration, so the
 * browser must live as long as they can be called.
 */
#include "editor/project/ProjectTools.h"

#include <memory>
#include <string>
#include <vector>

#include "editor/project/BuildSettingsWindow.h"
#include "editor/project/LiveCodingPanel.h"
#include "editor/project/MobilePreviewPanel.h"
#include "editor/project/ProjectBrowser.h"
#include "editor/project/ProjectSettingsWindow.h"
#include "editor/project/SourceControlPanel.h"
#include "editor/project/UpdateChecker.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorRegistry.h"

namespace zorv::editor {

namespace {
// The tab number picks the page the browser opens on: 1 for New Project and 0 for Open Project
// here, 2 for Samples in the console command below. It is captured by value because the action
// runs after this function has returned.
EditorMenuEntry BrowserEntry(const char* label, int tab) {
    EditorMenuEntry entry;
    entry.menu = "File";
    entry.slot = "project";
    entry.label = label;
    entry.action = [tab](EditorContext& context) { (void)context.OpenProjectBrowser(tab, false); };
    return entry;
}
}  // namespace

void RegisterProjectTools(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<LiveCodingPanel>(), {"Take Recorder", {WindowMenuSection::Scripting, "Verse", "Details"}});
    registry.RegisterPanel(std::make_unique<MobilePreviewPanel>(), {"Texture Streaming", {WindowMenuSection::Debug, "Texture Streaming", "Details"}});
    registry.RegisterPanel(std::make_unique<SourceControlPanel>(), {"Editor Utility Widget", {WindowMenuSection::Debug, "Editor Utility Widget", "Console"}});
    auto browser = std::make_unique<ProjectBrowser>();
    // Taken before the move, since browser is null afterwards. Both command lambdas copy this
    // pointer and own nothing.
    ProjectBrowser* samples = browser.get();
    registry.SetProjectBrowser(std::move(browser));
    // Under the File menu's Recent Projects, in this order.
    registry.AddMenuEntry(BrowserEntry("New Project...", 1));
    registry.AddMenuEntry(BrowserEntry("Open Project...", 0));
    registry.AddWindow(std::make_unique<ProjectSettingsWindow>());
    registry.AddWindow(std::make_unique<UpdateChecker>());
    registry.AddWindow(std::make_unique<BuildSettingsWindow>());
    // As the Samples page's Open: the browser opens the sample from the next frame.
    registry.AddConsoleCommand({"editor.sample", "Open a sample project by name, as the launcher's Open does: editor.sample <Name>.",
                                [samples](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                                    // Refused before the browser is opened, so a wrong call
                                    // changes nothing on screen. Only the first word is read: a
                                    // name with spaces has to arrive as one argument.
                                    if (!context.World() || args.empty()) return "usage: editor.sample <Name>";
                                    (void)context.OpenProjectBrowser(2, false);
                                    return samples->OpenSample(args[0]) ? "opening " + args[0] : "no sample " + args[0];
                                }});
    // As the New Project page's Create Project, with the entries typed in for it.
    registry.AddConsoleCommand(
        {"editor.newproject",
         "Create a project as the New Project page's Create Project does: editor.newproject <Name> [in <Folder>] [from <Sample>].",
         [samples](EditorContext& context, const std::vector<std::string>& args) -> std::string {
             const std::string usage = "usage: editor.newproject <Name> [in <Folder>] [from <Sample>]";
             if (!context.World() || args.empty()) return usage;
             std::string location, sample;
             // After the name come keyword and value pairs: "Demo in Work from Arena" has "in" at
             // i = 1 and "from" at i = 3. A keyword without a value, or an unknown one, answers
             // with the usage text before the browser opens; a repeated keyword keeps its last
             // value.
             for (size_t i = 1; i < args.size(); i += 2) {
                 if (i + 1 >= args.size()) return usage;
                 if (args[i] == "in") location = args[i + 1];
                 else if (args[i] == "from") sample = args[i + 1];
                 else return usage;
             }
             (void)context.OpenProjectBrowser(1, false);
             // An option left out is passed on as an empty string.
             return samples->CreateNewProject(args[0], location, sample);
         }});
}

}  // namespace zorv::editor
