#pragma once
// File > New Project...: names a new project, picks the folder it goes in and
// what it starts from (blank, or a copy of a script-only sample), and creates
// it; the editor then opens the project file it leaves as its open request.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editor/shell/EditorWindow.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

struct NewProjectSample {
    std::string name;
    std::string folder;
    std::string description;
    std::string gameModule;  // samples with one are not offered as starters
};

// The sample projects with the description and game module their project files give.
std::vector<NewProjectSample> FindNewProjectSamples(const std::string& projectsFolder, const std::string& shippedFolder);

class NewProjectForm : public EditorWindow {
public:
    // Opens the created project through the context.
    void Draw(EditorContext& context, ui::Gui& gui) override;
    // File > New Project..., over the samples found beside the program.
    std::vector<EditorMenuEntry> MenuEntries() override;

    // Shows the form with these samples; clears the status text.
    void Open(std::vector<NewProjectSample> samples);
    bool IsOpen() const { return m_open; }
    // `pickFolder` answers Browse (an empty answer is a cancel).
    void Draw(ui::Gui& gui, const std::function<std::string(const std::string& title)>& pickFolder);
    // The project file to open once created; empty when none waits. Clears the request.
    std::string TakeOpenRequest();
    const std::string& StatusText() const { return m_status; }

private:
    void Create();

    bool m_open = false;
    bool m_popupShown = false;  // the popup has been drawn since it was opened
    std::array<char, 128> m_name{};
    std::array<char, 512> m_location{};
    std::string m_status;
    int32_t m_starter = 0;  // 0 blank, i + 1 the sample at index i
    std::vector<NewProjectSample> m_samples;
    std::string m_openRequest;
};

}  // namespace zorv::editor
