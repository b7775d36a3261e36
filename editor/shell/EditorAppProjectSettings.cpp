// EditorApp: the project windows' entry points: the New Project form, and the
// Project Settings window's console command, which does what its menu entry,
// combo boxes and Apply button do.

#include <string>
#include <vector>

#include "core/NumberParse.h"
#include "editor/shell/EditorApp.h"
#include "editor/project/ProjectManager.h"

namespace zorv::editor {

namespace {
// Accepts whole numbers from 0 to `last` inclusive: with last 2, "2" is taken, while "3" and "-1"
// return false and leave `out` as it was.
bool ParseChoice(const std::string& text, int32_t last, int32_t& out) {
    const std::optional<int32_t> value = core::ParseWhole<int32_t>(text, 0, last);
    if (value) out = *value;
    return value.has_value();
}
}  // namespace

void EditorApp::OpenNewProjectForm() { m_newProject.Open(FindNewProjectSamples("projects", m_host.samplesFolder)); }

std::string EditorApp::RunProjectSettingsCommand(const std::vector<std::string>& args) {
    ProjectManager& projects = ProjectManager::Get();
    if (args.empty()) {
        OpenProjectSettings();
        return projects.IsOpen() ? "opened " + projects.GetProject().projectFile : std::string("opened (no project is open)");
    }
    const std::string& verb = args[0];
    // Handled before the checks below, so closing gives no error when the window or the project is
    // not open.
    if (verb == "close") {
        m_projectSettings.Close();
        return "closed";
    }
    if (!m_projectSettings.IsOpen()) return "the Project Settings window is not open";
    if (!projects.IsOpen()) return "no project is open";
    if (verb == "rendering" && args.size() == 4) {
        // Filled in a local first: if the third number is bad, the window keeps all its earlier
        // choices instead of a mixture.
        RenderingChoices chosen;
        if (!ParseChoice(args[1], 3, chosen.antiAliasing) || !ParseChoice(args[2], 2, chosen.sunShadows) ||
            !ParseChoice(args[3], 2, chosen.mobileFrameRate))
            return "usage: editor.projectsettings rendering <aa 0-3> <shadows 0-2> <mobile fps 0-2>";
        // Sets the window's pending choices; the "apply" verb is what applies them to the project
        // and saves.
        m_projectSettings.Rendering() = chosen;
        return "rendering: aa " + args[1] + ", shadows " + args[2] + ", mobile fps " + args[3];
    }
    if (verb == "apply") {
        const bool saved = m_projectSettings.Apply();
        // The refusal is looked at before `saved`, because a false result alone does not tell a
        // refused change from one that was applied but could not be written.
        if (!m_projectSettings.Refusal().empty()) return "not applied: " + m_projectSettings.Refusal();
        return saved ? "applied and saved to " + projects.GetProject().projectFile
                     : "applied; could not save " + projects.GetProject().projectFile;
    }
    return "usage: editor.projectsettings [rendering <aa 0-3> <shadows 0-2> <mobile fps 0-2>|apply|close]";
}

}  // namespace zorv::editor
