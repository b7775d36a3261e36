#include "editor/project/ProjectTools.h"

#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "editor/project/BuildSettingsWindow.h"
#include "editor/project/LiveCodingPanel.h"
#include "editor/project/NewProjectForm.h"
#include "editor/project/ProjectSettingsPanel.h"
#include "editor/project/SampleProjects.h"
#include "editor/project/UpdateChecker.h"
#include "editor/shell/EditorContext.h"
#include "editor/shell/EditorRegistry.h"

namespace zorv::editor {

namespace {
// "editor.sample <Name>": copies a shipped sample into "projects" as the launcher's Open does, then opens it.
std::string OpenSample(EditorContext& context, const std::vector<std::string>& args) {
    if (!context.World() || args.empty()) return "usage: editor.sample <Name>";
    for (const SampleProject& sample : FindSampleProjects("projects", context.SamplesFolder())) {
        if (sample.name != args[0]) continue;
        std::string message;
        const std::string project = PrepareSampleProject(sample, "projects", &message);
        if (project.empty()) {
            context.PushToast(message, 3, 4.0f);
            return "no sample " + args[0];
        }
        core::Log<"Editor">(core::LogLevel::Info, "Opening project: {}", project);
        context.RequestOpenProject(project);
        return "opening " + args[0];
    }
    return "no sample " + args[0];
}
}  // namespace

void RegisterProjectTools(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<LiveCodingPanel>());
    // The File menu lists New Project... before Project Settings....
    registry.AddWindow(std::make_unique<NewProjectForm>());
    registry.AddWindow(std::make_unique<ProjectSettingsPanel>());
    registry.AddWindow(std::make_unique<UpdateChecker>());
    registry.AddWindow(std::make_unique<BuildSettingsWindow>());
    registry.AddConsoleCommand({"editor.sample", "Open a sample project by name, as the launcher's Open does: editor.sample <Name>.",
                                OpenSample});
}

}  // namespace zorv::editor
