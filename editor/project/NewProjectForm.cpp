#include "editor/project/NewProjectForm.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "editor/project/OptionHint.h"
#include "project/ProjectManager.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
std::string TargetFolder(const std::string& location, const std::string& name) {
    return location.empty() ? name : location + "/" + name;
}
}  // namespace

void NewProjectForm::SetSamples(std::vector<NewProjectSample> samples) {
    m_samples = std::move(samples);
    if (m_starter > static_cast<int32_t>(m_samples.size())) m_starter = 0;
}

void NewProjectForm::SetName(const std::string& name) { CopyToFixedBuffer(m_name, name); }

void NewProjectForm::SetLocation(const std::string& location) { CopyToFixedBuffer(m_location, location); }

int32_t NewProjectForm::SampleStarter(const std::string& name) const {
    for (size_t i = 0; i < m_samples.size(); ++i) {
        if (m_samples[i].name == name) return static_cast<int32_t>(i + 1);
    }
    return 0;
}

std::string NewProjectForm::TakeOpenRequest() { return std::exchange(m_openRequest, std::string()); }

void NewProjectForm::Draw(ui::Gui& gui, const FolderAsk& askFolder, std::string& status) {
    gui.Text("Project name");
    gui.SetNextItemWidth(420.0f);
    (void)gui.InputText("##ProjectName", m_name.data(), static_cast<uint32_t>(m_name.size()), ui::Gui::kInputOpensForTyping);
    gui.TextDisabled("Letters, digits, _ and -; starts with a letter.");
    gui.Spacing();
    gui.Text("Location");
    gui.SetNextItemWidth(gui.GetAvailableRegion().x - 130.0f);
    (void)gui.InputText("##ProjectLocation", m_location.data(), static_cast<uint32_t>(m_location.size()));
    gui.SameLine();
    if (gui.SizedButton("Browse", {110.0f, 24.0f}) && askFolder) {
        askFolder("Select Project Location", [this](const std::string& folder) {
            if (!folder.empty()) SetLocation(NormalizeProjectPath(folder));
        });
    }
    gui.TextDisabled("Creates " + TargetFolder(NormalizeProjectPath(FixedBufferText(m_location)), FixedBufferText(m_name)) + "/");
    gui.Spacing();
    gui.Text("Start from");
    if (gui.RadioButton("Blank", m_starter == 0)) m_starter = 0;
    DrawOptionHint(gui, "A starter scene (sun, ground, a cube), the default input bindings, and empty folders.");
    for (size_t i = 0; i < m_samples.size(); ++i) {
        // A sample with a game module is offered too: the copy names the same
        // module, which every program carries compiled in.
        const NewProjectSample& sample = m_samples[i];
        gui.PushId(static_cast<int>(i));
        const int32_t choice = static_cast<int32_t>(i + 1);
        if (gui.RadioButton("Copy of " + sample.name, m_starter == choice)) m_starter = choice;
        DrawOptionHint(gui, sample.description.empty() ? std::string_view("Script-only sample.") : sample.description);
        gui.PopId();
    }
    gui.Spacing();
    if (gui.SizedButton("Create Project", {180.0f, 32.0f})) Create(status);
}

void NewProjectForm::Create(std::string& status) {
    const std::string name = FixedBufferText(m_name);
    const std::string typed = FixedBufferText(m_location);
    const std::string target = TargetFolder(NormalizeProjectPath(typed), name);
    if (!IsValidProjectName(name)) {
        status = kProjectNameRule;
        return;
    }
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
        status = "A folder named " + target + " already exists";
        return;
    }
    if (m_starter > 0 && static_cast<size_t>(m_starter) <= m_samples.size()) {
        std::string error;
        const std::string file = ProjectManager::Get().CreateProjectFromSample(
            name, typed, m_samples[static_cast<size_t>(m_starter - 1)].folder, error);
        if (file.empty()) status = error;
        else m_openRequest = file;
        return;
    }
    if (ProjectManager::Get().CreateProject(name, typed)) m_openRequest = target + "/" + name + ".zorvproj";
    else status = "Could not create " + target + " (see the log)";
}

}  // namespace zorv::editor
