#pragma once
// The Project Settings window: a working copy of the open project's settings
// in tabbed, searchable pages, written to the project and its file only on
// Apply. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "project/ProjectInputBinding.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/shell/registry/EditorWindow.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

struct ProjectSettingsTab {
    std::string_view title;
    std::string_view keywords;
};

inline constexpr std::array<ProjectSettingsTab, 6> kProjectSettingsTabs = {{
    {"General", "project name company version description icon"},
    {"Maps & Modes", "scene game mode pawn controller startup"},
    {"Input", "input action binding key mapping jump fire sprint"},
    {"Physics", "physics gravity solver collision layer matrix"},
    {"Rendering", "rendering anti-aliasing shadow quality aa fxaa taa msaa"},
    {"Packaging", "packaging build output directory content include"},
}};

// A tab is offered when the search is empty or occurs (case counts) in its title or keywords.
bool IsSettingsTabListed(const ProjectSettingsTab& tab, std::string_view search);

// Lines of the commands field: split at "\n" and "\r", leading blanks and
// tabs removed, empty lines dropped, trailing characters kept.
std::vector<std::string> SplitStartupCommands(std::string_view text);

// The Rendering page's choices: rows of its three option tables.
struct RenderingChoices {
    int32_t antiAliasing = 0;    // 0..3, the project's aaMethod
    int32_t mobileFrameRate = 0;  // 0 device default, 1 thirty, 2 sixty
    int32_t sunShadows = 2;       // 0..2, the project's shadowQuality
};

int32_t MobileFrameRateChoice(int32_t mobileTargetFps);
int32_t MobileTargetFpsOfChoice(int32_t choice);

// One row of the Input page: an action or axis name, its source, its scale.
// The text fields start at 64 and 48 bytes and grow with a longer text, as
// the other fields do, so nothing loaded is cut.
struct InputBindingRow {
    std::vector<char> name = std::vector<char>(64, '\0');
    bool axis = false;
    std::vector<char> source = std::vector<char>(48, '\0');
    float scale = 1.0f;
};

InputBindingRow ToInputBindingRow(const ProjectInputBinding& binding);
// The rows Apply writes: those with a name and a source, in order.
std::vector<ProjectInputBinding> BindingsOfRows(const std::vector<InputBindingRow>& rows);

// The General page's fields, in page order.
enum class GeneralField : uint8_t { ProjectName, CompanyName, DisplayName, BundleId, Version, Description };

class ProjectSettingsWindow : public EditorWindow {
public:
    ProjectSettingsWindow();

    // While the window is open the editor shows screen 5 (the workspace inert
    // behind it); closing hands back the screen it came from.
    void Draw(EditorContext& context, ui::Gui& gui) override;
    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::ProjectSettings); }
    // A modal box: the level stays drawn behind it.
    bool DrawsOverWorkspace() const override { return true; }
    void Start(EditorContext& context) override;
    // File > Project Settings... and Edit > Project Settings....
    std::vector<EditorMenuEntry> MenuEntries() override;
    // "editor.projectsettings [search <text>|general <field> [text]|rendering <aa> <shadows> <mobile>|input ...|apply|close]".
    std::vector<EditorConsoleCommand> ConsoleCommands() override;
    // What the console command does: its menu entry, search field, General
    // fields, Rendering combo boxes and Apply button.
    std::string RunCommand(const std::vector<std::string>& args);

    // Opens the window and fills the working copy from the open project.
    void Open();
    void Close() { m_open = false; }
    bool IsOpen() const { return m_open; }

    void Draw(ui::Gui& gui);
    void DrawGeneralPage(ui::Gui& gui);
    void DrawMapsAndModesPage(ui::Gui& gui);
    // The "Input" tab: the binding rows as an editable table.
    void DrawInputBindingsPage(ui::Gui& gui);
    void DrawPhysicsPage(ui::Gui& gui);
    void DrawRenderingPage(ui::Gui& gui);

    // Copies the working copy into the open project and saves its file; the
    // on-applied callback runs also after a failed save. False when nothing
    // was saved (no project, a value the file cannot store, a project name
    // a new project could not have, or the write failed).
    bool Apply();
    // Why the last Apply took nothing over; empty when it did.
    const std::string& Refusal() const { return m_refusal; }

    RenderingChoices& Rendering() { return m_rendering; }
    std::vector<InputBindingRow>& BindingRows() { return m_bindingRows; }
    // "+ Add Binding" and "Reset to Defaults".
    void AddBindingRow();
    void ResetBindingRows();
    // The rows differ from what the project held when loaded or last saved.
    bool BindingsModified() const;
    // The text of a General field's edit buffer; what the page's field shows.
    std::string General(GeneralField field) const;
    void SetGeneral(GeneralField field, std::string_view text);
    // The search field's text, as typed.
    std::string_view Search() const;
    void SetSearch(std::string_view text);
    // The tabs the search leaves, in tab order.
    std::vector<std::string_view> ListedTabs() const;

private:
    // The console command's words, and those after "input".
    ConsoleVerbTable CommandTable();
    ConsoleVerbTable InputCommandTable();
    void LoadFromProject();
    std::vector<char>& GeneralBuffer(GeneralField field);

    bool m_open = false;
    bool m_popupShown = false;  // the popup has been drawn since it was opened
    bool m_screenShown = false;  // the editor shows screen 5 for this window
    uint8_t m_previousMode = 0;  // the screen in front before it
    std::array<char, 128> m_search{};
    // The tab whose page was drawn last: a search that hides it brings the first tab it leaves forward.
    std::string_view m_shownTab;
    // The General page: project name, company, display name, bundle id, version, description.
    std::array<std::vector<char>, 6> m_general;
    // Text fields grow with their text, so nothing typed or loaded is cut.
    std::vector<char> m_gameModule = std::vector<char>(64, '\0');
    std::vector<char> m_startupScene = std::vector<char>(260, '\0');
    std::vector<char> m_startupCommands = std::vector<char>(1024, '\0');
    std::string m_refusal;
    std::vector<std::string> m_scenes;
    std::array<float, 3> m_gravity{0.0f, -9.81f, 0.0f};
    int32_t m_solverIterations = 6;
    std::array<uint8_t, 8> m_collisionMatrix{255, 255, 255, 255, 239, 255, 255, 255};
    std::vector<InputBindingRow> m_bindingRows;
    std::vector<ProjectInputBinding> m_savedBindings;  // the rows as loaded or last written
    RenderingChoices m_rendering;
    std::function<void()> m_onApplied;
};

}  // namespace zorv::editor
