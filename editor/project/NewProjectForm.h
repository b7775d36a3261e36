#pragma once
// The project browser's New Project page: names a new project, picks the
// folder it goes in and what it starts from (blank, or a copy of a sample),
// and creates it; the browser then opens the project
// file the form leaves as its open request. Its entries stay between openings.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

struct NewProjectSample {
    std::string name;
    std::string folder;
    std::string description;
    std::string gameModule;  // the compiled module its copy names too; empty for a script-only sample
};

class NewProjectForm {
public:
    // The browser's samples, in its order; a starter past the list goes back to blank.
    void SetSamples(std::vector<NewProjectSample> samples);
    // Draws the page in the current window. Browse asks `askFolder` for a
    // folder, which hands it to the callback it gets (now or later, or never
    // for a cancel); failures are written to `status`.
    using FolderAsk = std::function<void(const std::string& title, std::function<void(const std::string& folder)> use)>;
    void Draw(ui::Gui& gui, const FolderAsk& askFolder, std::string& status);
    // The project file to open once created; empty when none waits. Clears the request.
    std::string TakeOpenRequest();

    // 0 blank, i + 1 the sample at index i.
    int32_t Starter() const { return m_starter; }
    void SetStarter(int32_t starter) { m_starter = starter; }
    // The name field's text, cut to its 127 characters.
    void SetName(const std::string& name);
    // The location field's text, cut to its 511 characters.
    void SetLocation(const std::string& location);
    // What "Create Project" does: checks the entries, creates the project and
    // leaves its file as the open request; a failure goes to `status`.
    void Create(std::string& status);
    // The starter for the sample named `name`; 0 when there is none.
    int32_t SampleStarter(const std::string& name) const;

private:
    std::array<char, 128> m_name{};
    std::array<char, 512> m_location{};
    int32_t m_starter = 0;
    std::vector<NewProjectSample> m_samples;
    std::string m_openRequest;
};

}  // namespace zorv::editor
