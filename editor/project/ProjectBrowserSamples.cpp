// The project browser's Samples page: the sample list, its scan and opening a sample.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "editor/project/ProjectBrowser.h"
#include "editor/project/SampleProjects.h"
#include "platform/Shell.h"
#include "ui/Gui.h"

namespace zorv::editor {

// Fills m_samples and the New Project form's starters in one pass and in the same order. The two
// lists must stay parallel, because the Samples page passes a row's index plus one as the form's
// starter number.
void ProjectBrowser::RefreshSamples() {
    m_samples.clear();
    std::vector<NewProjectSample> starters;
    for (const SampleProject& sample : FindSampleProjects("projects", m_installSamples)) {
        // A sample whose file cannot be read is still listed, as script-only without a description.
        const SampleProjectPeek info = PeekSampleProject(sample.projectFile);
        SampleProjectEntry entry;
        entry.name = sample.name;
        entry.folderPath = sample.sourceFolder;
        entry.projectFile = sample.projectFile;
        entry.description = info.description;
        entry.gameModule = info.gameModule;
        // The order of the tests matters: an entry without a module counts as available, and an
        // unset isGameModuleRegistered is caught before the call, since calling an empty
        // std::function throws.
        entry.moduleAvailable =
            entry.gameModule.empty() || (isGameModuleRegistered && isGameModuleRegistered(entry.gameModule));
        entry.fromInstall = sample.copyFirst;
        // The starter takes its copies before the entry is moved into m_samples on the next line;
        // after the move the entry's strings can no longer be relied on.
        starters.push_back({entry.name, entry.folderPath, entry.description, entry.gameModule});
        m_samples.push_back(std::move(entry));
    }
    m_newProject.SetSamples(std::move(starters));
}

// Returns an empty path on failure and leaves the reason in m_status; on success the status keeps
// its earlier text.
std::string ProjectBrowser::SampleProjectToOpen(const SampleProjectEntry& entry) {
    const SampleProject sample{entry.name, entry.folderPath, entry.projectFile, entry.fromInstall};
    std::string message;
    const std::string path = PrepareSampleProject(sample, "projects", &message);
    if (path.empty()) m_status = message;
    return path;
}

// Rescans first, so a sample added since the last scan is found. The first entry with the exact
// name decides the result, and a failed preparation reaches SetPending as an empty path.
bool ProjectBrowser::OpenSample(const std::string& name) {
    RefreshSamples();
    for (const SampleProjectEntry& entry : m_samples) {
        if (entry.name != name) continue;
        SetPending(SampleProjectToOpen(entry));
        return m_pendingOpen;
    }
    return false;
}

// Draws the list as the last scan left it; nothing here rescans, so the entry references and row
// indices hold for the whole loop.
void ProjectBrowser::DrawSamplesTab(ui::Gui& gui) {
    gui.Text("Sample projects");
    gui.TextDisabled("The games in projects/. Open one to explore it; to change one, create a copy in New Project.");
    gui.Spacing();
    // Returns before BeginChild, so the child region needs no matching EndChild on this path.
    if (m_samples.empty()) {
        gui.TextDisabled("No samples found (projects/ under the folder the editor works in).");
        return;
    }
    // The list takes the height that is left, but at least 40: with 25 left it still asks for 40.
    gui.BeginChild("SampleList", {0.0f, std::max(gui.GetAvailableRegion().y, 40.0f)});
    for (size_t i = 0; i < m_samples.size(); ++i) {
        const SampleProjectEntry& entry = m_samples[i];
        // Each row has the same three button labels, so the row index on the id stack keeps their
        // ids apart.
        gui.PushId(static_cast<int>(i));
        gui.Separator();
        gui.Text(entry.name);
        if (!entry.description.empty()) gui.TextWrapped(entry.description);
        // The empty module must be tested first, because moduleAvailable is also true for a sample
        // that has no module.
        if (entry.gameModule.empty()) {
            gui.TextDisabled("Script-only: scenes and Lua. Opens and plays in the editor.");
        } else if (entry.moduleAvailable) {
            gui.TextDisabled("C++ game module '" + entry.gameModule + "', built into this editor: opens and plays here.");
        } else {
            gui.TextDisabled(
                "C++ game with its own executable: build and run it with the zorv tool (see its README). Here it opens its data only.");
        }
        if (gui.SizedButton("Open", {110.0f, 24.0f})) SetPending(SampleProjectToOpen(entry));
        gui.SameLine();
        // For the row at index 2 named Arena this selects starter 3, proposes the name MyArena and
        // requests tab 1, the New Project page. Nothing is copied on disk by this click.
        if (gui.SizedButton("Copy as New Project", {200.0f, 24.0f})) {
            m_newProject.SetStarter(static_cast<int32_t>(i + 1));
            m_newProject.SetName("My" + entry.name);
            m_tab = 1;
            m_tabRequest = true;
        }
        gui.SameLine();
        if (gui.SizedButton("Show Folder", {130.0f, 24.0f})) {
            std::error_code ec;
            const std::string folder = std::filesystem::absolute(entry.folderPath, ec).generic_string();
            // An absolute Linux path brings its own leading slash.
            const std::string address = "file:///" + (folder.starts_with('/') ? folder.substr(1) : folder);
            // A failed absolute path skips the shell call, since ec is tested first.
            if (ec || !platform::ShellOpen(address)) m_status = "Could not open " + folder;
        }
        gui.PopId();
    }
    gui.EndChild();
}

}  // namespace zorv::editor
