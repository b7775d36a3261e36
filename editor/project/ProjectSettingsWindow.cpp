/*
 * Edits the open project's settings as working copies in a modal window. Opening fills text
 * buffers and plain values from the project; the pages and the console words change those copies
 * alone, and Apply checks them, writes them into the project, saves it and then runs a callback
 * that tells the engine. The callback is set in Start, so applying before that reaches only the
 * project and its file. Text lives in growable zero-filled buffers, read back up to the first zero
 * byte. The window and the console table share the same rows, search text and helpers, so a
 * command and a click leave the same state.
 */
#include "editor/project/ProjectSettingsWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "asset/PackManifest.h"
#include "core/Log.h"
#include "core/NumberParse.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "platform/FileSystem.h"
#include "platform/InputBinding.h"
#include "editor/shell/widgets/ModalRequest.h"
#include "editor/project/BuildSettingsWindow.h"
#include "editor/project/ProjectCreation.h"
#include "project/ProjectManager.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using core::LogLevel;

namespace {
namespace fs = std::filesystem;

constexpr const char* kWindowTitle = "Project Settings##ProjectSettings";
// The position of a label is the number stored in the project's aaMethod, and sunShadows works the
// same way with the next list. Reordering either list would change the meaning of saved projects.
constexpr const char* kAntiAliasing[4] = {"Engine default (TAA + FXAA)", "FXAA only", "TAA only", "None"};
constexpr const char* kSunShadows[3] = {"Low (1 cascade)", "Medium (2 cascades)", "High (4 cascades, default)"};
// Positions here are choices, not frame rates: MobileFrameRateChoice and MobileTargetFpsOfChoice
// translate between the two, so a new entry needs a branch in both.
constexpr const char* kMobileFrameRate[3] = {"Device default (30; 60 on High-tier phones)", "30 fps", "60 fps"};
// The index is both the row of the collision matrix and the bit inside each row, so "Enemy" is row
// 2 and bit 2.
constexpr const char* kLayerNames[8] = {"Default", "Player", "Enemy", "Projectile", "Trigger", "Environment", "Ragdoll", "Vehicle"};

struct GeneralRow {
    const char* label;
    const char* id;
    size_t size;  // the field's room before any text grows it
};
// In GeneralField order.
constexpr GeneralRow kGeneralRows[6] = {
    {"Project Name:", "##ProjName", 128},
    {"Company Name:", "##CompanyName", 128},
    {"Display Name (empty = project name):", "##DisplayName", 128},
    {"Bundle ID (Android / iOS store id, e.g. com.studio.game):", "##BundleId", 128},
    {"Version:", "##Version", 64},
    {"Description:", "##Desc", 512},
};
// What follows "rendering" on the command line.
constexpr const char* kRenderingWords = "<aa 0-3> <shadows 0-2> <mobile fps 0-2>";
// Same order as GeneralField, because the "general" command casts the position of the word it
// found straight to that enum.
constexpr const char* kGeneralWords[6] = {"name", "company", "display", "bundle", "version", "description"};

// Room for typing kept free behind the text of a growing field.
constexpr size_t kFieldRoom = 256;

// Stops at the first zero byte, or at the buffer's end if there is none, so the spare room behind
// the text never reaches the project or a comparison.
std::string FromBuffer(const std::vector<char>& buffer) {
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

// Replaces the whole content and leaves zeros behind the text, which also terminate it: "1.0.0"
// gives 5 + 256 = 261 bytes. The text must not point into the same buffer, since assign overwrites
// or frees the old bytes before the copy. A zero byte inside the text would end it early when read
// back.
void CopyToBuffer(std::vector<char>& buffer, std::string_view text) {
    buffer.assign(text.size() + kFieldRoom, '\0');
    std::memcpy(buffer.data(), text.data(), text.size());
}

// Before a field is drawn: room for this frame's typing and paste on top of
// its text, so the field never cuts what the user enters.
char* MakeRoom(std::vector<char>& buffer, const ui::Gui& gui) {
    // With 100 bytes of text and 3 typed this frame the buffer needs 100 + 3 + 256 = 359 bytes.
    size_t need = strnlen(buffer.data(), buffer.size()) + gui.input.text.size() + kFieldRoom;
    // The clipboard is measured only on a frame with Ctrl+V, as a paste can be far longer than the
    // standing spare room.
    if (gui.input.ctrl && gui.input.keyPressed[ui::GuiKey::V] != 0) need += gui.GetClipboardText().size();
    // Grows but never shrinks here, and the new bytes are zero so the text stays terminated.
    // Growing may move the storage, so a pointer from an earlier frame must not be kept.
    if (buffer.size() < need) buffer.resize(need, '\0');
    return buffer.data();
}

// Clamped before narrowing, since a plain cast of a size above 32 bits would wrap to a small
// number.
uint32_t Capacity(const std::vector<char>& buffer) {
    return static_cast<uint32_t>(std::min<size_t>(buffer.size(), UINT32_MAX));
}

// Scene files of the project, relative to the working folder where they lie below it.
std::vector<std::string> FindProjectScenes(const std::string& root) {
    // Errors are taken as codes instead of exceptions: a folder that can't be opened gives an
    // empty list, and a walk that fails midway returns what it had found so far. An empty root
    // means the working folder.
    std::vector<std::string> scenes;
    std::error_code ec;
    const fs::path base = fs::current_path(ec);
    fs::recursive_directory_iterator it(root.empty() ? fs::path(".") : fs::path(root), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& path = it->path();
        const std::string extension = path.extension().string();
        // The comparison is case-sensitive and looks only at the name, not the content, so any
        // other .json file that passes the filters below is listed as well.
        if (extension != ".json" && extension != ".scene") continue;
        const std::string name = path.filename().string();
        // Leaves out companion files such as level1.sidecar.json, which share the .json extension
        // with scenes.
        if (name.size() > 8 && name.find(".sidecar.") != std::string::npos) continue;
        const std::string generic = path.generic_string();
        // The build test has no closing slash, so it also matches names that merely begin with it,
        // such as /build-android/. The other two match a whole folder name.
        if (generic.find("/Saved/") != std::string::npos || generic.find("/build") != std::string::npos ||
            generic.find("/Config/") != std::string::npos)
            continue;
        std::error_code relativeError;
        // With the working folder /work, /work/projects/A/s.json becomes projects/A/s.json. A file
        // outside it would start with "../", which the test for a leading dot catches, and the
        // path then stays as the walk gave it.
        const fs::path relative = fs::relative(path, base, relativeError);
        const std::string shown = relative.generic_string();
        scenes.push_back(relativeError || shown.empty() || shown.front() == '.' ? generic : shown);
    }
    // Directory order is unspecified, so sorting keeps the scene list the same from one load to
    // the next.
    std::sort(scenes.begin(), scenes.end());
    return scenes;
}
}  // namespace

// A case-sensitive substring test on the title and the keywords; an empty search lists each tab.
// The drawn tab bar and ListedTabs both use it, so the "search" reply names the tabs the window
// shows.
bool IsSettingsTabListed(const ProjectSettingsTab& tab, std::string_view search) {
    return search.empty() || tab.title.find(search) != std::string_view::npos ||
           tab.keywords.find(search) != std::string_view::npos;
}

// Gives one command per line that holds more than blanks. Leading spaces and tabs go, trailing
// ones stay. For "a\r\n  b" the pieces are "a", an empty one between the two line-end characters,
// and "  b"; the empty one is dropped and the result is "a", "b".
std::vector<std::string> SplitStartupCommands(std::string_view text) {
    std::vector<std::string> commands;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos) commands.emplace_back(line.substr(first));
        // Steps past the separator. On the last line end equals the text's size, so start ends up
        // one beyond it and the loop stops; that is why the loop may test with <= and still
        // finish.
        start = end + 1;
    }
    return commands;
}

// Turns a stored binding into its editable form; AllRows does the reverse. A field added to the
// binding has to be carried in both, or it is lost on the way through the window.
InputBindingRow ToInputBindingRow(const ProjectInputBinding& binding) {
    InputBindingRow row;
    CopyToBuffer(row.name, binding.name);
    row.axis = binding.axis;
    CopyToBuffer(row.source, binding.source);
    row.scale = binding.scale;
    return row;
}

namespace {
// Keeps half-filled rows, unlike BindingsOfRows, because the comparison with the saved state must
// see each edit, even one in a row that isn't complete yet.
std::vector<ProjectInputBinding> AllRows(const std::vector<InputBindingRow>& rows) {
    std::vector<ProjectInputBinding> bindings;
    for (const InputBindingRow& row : rows)
        bindings.push_back({FromBuffer(row.name), row.axis, FromBuffer(row.source), row.scale});
    return bindings;
}
}  // namespace

std::vector<ProjectInputBinding> BindingsOfRows(const std::vector<InputBindingRow>& rows) {
    std::vector<ProjectInputBinding> bindings = AllRows(rows);
    // A row needs both a name and a source to be applied. Dropped rows stay in the table, so the
    // user can finish them and apply again.
    std::erase_if(bindings, [](const ProjectInputBinding& b) { return b.name.empty() || b.source.empty(); });
    return bindings;
}

// Compares complete and half-filled rows alike, so adding a row counts as a change before it has a
// source.
bool ProjectSettingsWindow::BindingsModified() const { return AllRows(m_bindingRows) != m_savedBindings; }

void ProjectSettingsWindow::AddBindingRow() {
    InputBindingRow row;
    CopyToBuffer(row.name, "NewAction");
    m_bindingRows.push_back(std::move(row));
}

// Only the table changes; the project keeps its bindings until Apply.
void ProjectSettingsWindow::ResetBindingRows() {
    m_bindingRows.clear();
    for (const ProjectInputBinding& binding : DefaultInputBindings()) m_bindingRows.push_back(ToInputBindingRow(binding));
}

// A rate other than 30 or 60 maps to choice 0. A project holding 45 would therefore show the
// device default, and the next Apply would write 0 in its place.
int32_t MobileFrameRateChoice(int32_t mobileTargetFps) {
    return mobileTargetFps == 30 ? 1 : mobileTargetFps == 60 ? 2 : 0;
}

int32_t MobileTargetFpsOfChoice(int32_t choice) { return choice == 1 ? 30 : choice == 2 ? 60 : 0; }

ProjectSettingsWindow::ProjectSettingsWindow() {
    for (size_t i = 0; i < m_general.size(); ++i) m_general[i].assign(kGeneralRows[i].size, '\0');
    // Stands until a project is loaded; LoadFromProject then overwrites it with the project's own
    // version.
    SetGeneral(GeneralField::Version, "1.0.0");
}

std::vector<char>& ProjectSettingsWindow::GeneralBuffer(GeneralField field) {
    return m_general[static_cast<size_t>(field)];
}

std::string ProjectSettingsWindow::General(GeneralField field) const {
    return FromBuffer(m_general[static_cast<size_t>(field)]);
}

// CopyToBuffer sizes by the text alone, so a short description of 10 bytes would get 266 bytes;
// the check below lifts it back to the 512 the row asks for. The rows of 64 and 128 are already
// exceeded by the 256 spare bytes.
void ProjectSettingsWindow::SetGeneral(GeneralField field, std::string_view text) {
    std::vector<char>& buffer = GeneralBuffer(field);
    CopyToBuffer(buffer, text);
    if (buffer.size() < kGeneralRows[static_cast<size_t>(field)].size)
        buffer.resize(kGeneralRows[static_cast<size_t>(field)].size, '\0');
}

// A view into the field's own storage: typing or SetSearch changes what it shows, and it must not
// outlive the window.
std::string_view ProjectSettingsWindow::Search() const {
    return {m_search.data(), strnlen(m_search.data(), m_search.size())};
}

// Longer text is cut, not refused. Clearing first means the last byte stays zero and no tail of an
// older, longer search is left behind.
void ProjectSettingsWindow::SetSearch(std::string_view text) {
    m_search.fill('\0');
    // The field holds at most its size less one, as when typed.
    std::memcpy(m_search.data(), text.data(), std::min(text.size(), m_search.size() - 1));
}

std::vector<std::string_view> ProjectSettingsWindow::ListedTabs() const {
    std::vector<std::string_view> tabs;
    for (const ProjectSettingsTab& tab : kProjectSettingsTabs) {
        if (IsSettingsTabListed(tab, Search())) tabs.push_back(tab.title);
    }
    return tabs;
}

// Reloading throws away edits that were not applied, even when the window is already open. Only
// the flag is set here; the popup itself is requested by the next Draw.
void ProjectSettingsWindow::Open() {
    m_open = true;
    LoadFromProject();
}

void ProjectSettingsWindow::LoadFromProject() {
    ProjectManager& manager = ProjectManager::Get();
    // Without a project the fields keep what they had; Draw then shows a notice in place of the
    // pages, and most console words refuse.
    if (!manager.IsOpen()) return;
    const ProjectInfo& project = manager.GetProject();
    const ProjectSettings& s = project.settings;
    SetGeneral(GeneralField::ProjectName, project.name);
    SetGeneral(GeneralField::CompanyName, s.companyName);
    SetGeneral(GeneralField::DisplayName, s.displayName);
    SetGeneral(GeneralField::BundleId, s.bundleId);
    SetGeneral(GeneralField::Version, s.version);
    SetGeneral(GeneralField::Description, s.description);
    CopyToBuffer(m_gameModule, s.gameModule);
    CopyToBuffer(m_startupScene, s.startupScene);
    // Each command ends in a line break, the form SplitStartupCommands takes apart again in Apply.
    std::string commands;
    for (const std::string& command : s.startupCommands) commands += command + "\n";
    CopyToBuffer(m_startupCommands, commands);
    // The folder is searched on each load and not while drawing, so a scene file created while the
    // window is open appears only after it is opened again.
    m_scenes = FindProjectScenes(project.rootDir);
    m_bindingRows.clear();
    for (const InputBinding& binding : s.inputBindings) m_bindingRows.push_back(ToInputBindingRow(binding));
    // Taken from the same list as the rows, so a freshly loaded window counts as unmodified.
    m_savedBindings = s.inputBindings;
    m_gravity = s.gravity;
    m_solverIterations = s.solverIterations;
    m_collisionMatrix = s.collisionMatrix;
    m_rendering.antiAliasing = s.aaMethod;
    m_rendering.mobileFrameRate = MobileFrameRateChoice(s.mobileTargetFps);
    m_rendering.sunShadows = s.shadowQuality;
}

// All checks run before the first write to the project, so a refusal leaves it as it was. False
// can mean no project, a refusal or a failed save; only a refusal leaves m_refusal filled, which
// is how the "apply" command tells them apart.
bool ProjectSettingsWindow::Apply() {
    m_refusal.clear();
    ProjectManager& manager = ProjectManager::Get();
    if (!manager.IsOpen()) return false;
    ProjectInfo& project = manager.GetProject();
    const std::string projectName = General(GeneralField::ProjectName);
    const std::string companyName = General(GeneralField::CompanyName);
    const std::string displayName = General(GeneralField::DisplayName);
    const std::string bundleId = General(GeneralField::BundleId);
    const std::string version = General(GeneralField::Version);
    const std::string description = General(GeneralField::Description);
    const std::string gameModule = FromBuffer(m_gameModule);
    const std::string startupScene = FromBuffer(m_startupScene);
    const std::string startupCommands = FromBuffer(m_startupCommands);
    // The project file would hold replacement characters in place of such text.
    const std::pair<const char*, const std::string*> texts[] = {
        {"the project name", &projectName},
        {"the company name", &companyName},
        {"the display name", &displayName},
        {"the bundle id", &bundleId},
        {"the version", &version},
        {"the description", &description},
        {"the game module", &gameModule},
        {"the startup scene", &startupScene},
        {"the startup commands text", &startupCommands}};
    // A text that passes goes on to the next; any failed check falls through to the log line and
    // ends the whole Apply, so only the first problem is reported.
    for (const auto& [what, text] : texts) {
        // The name names the project's folders under Saved: a new one only as a new project may be
        // named; the name the project already has stays whatever it is.
        if (text == &projectName && !projectName.empty() && projectName != project.name &&
            !IsValidProjectName(projectName)) {
            m_refusal = "the project name: Project names use letters, digits, _ and -, and start with a letter";
        } else if (text->size() > platform::kMaxProjectFileBytes) {
            // Measures one text alone against the limit of the whole file; a total that grows too
            // large through several texts is not caught at this point.
            m_refusal = std::string(what) + " is longer than a project file may hold";
        } else if (!asset::IsValidUtf8(*text)) {
            m_refusal = std::string(what) + " is not valid UTF-8";
        } else {
            continue;
        }
        core::Log<"Editor">(LogLevel::Error, "Project settings not applied to {}: {}", project.projectFile, m_refusal);
        return false;
    }
    std::vector<InputBinding> bindings;
    // Each binding is a copy, so replacing a non-finite scale below changes what is stored and not
    // the row on screen.
    for (InputBinding binding : BindingsOfRows(m_bindingRows)) {
        if (!asset::IsValidUtf8(binding.name) || !asset::IsValidUtf8(binding.source)) {
            // The name is quoted only if it is valid UTF-8 itself. When the name is the broken
            // part, "?" stands in for it, so the message doesn't carry the bad bytes.
            m_refusal = "the input binding '" + (asset::IsValidUtf8(binding.name) ? binding.name : std::string("?")) +
                        "' is not valid UTF-8";
            core::Log<"Editor">(LogLevel::Error, "Project settings not applied to {}: {}", project.projectFile, m_refusal);
            return false;
        }
        // A number the file cannot hold would be written as null and refuse the whole file next time.
        if (!std::isfinite(binding.scale)) binding.scale = 1.0f;
        bindings.push_back(std::move(binding));
    }
    // Starts from the current settings, so any member this window doesn't edit keeps its value
    // instead of falling back to a default.
    ProjectSettings s = project.settings;
    s.inputBindings = std::move(bindings);
    // An empty name field keeps the old name. It passes the checks above for the same reason: it
    // means "unchanged".
    if (!projectName.empty()) project.name = projectName;
    s.companyName = companyName;
    s.displayName = displayName;
    s.bundleId = bundleId;
    s.version = version;
    s.description = description;
    s.gameModule = gameModule;
    s.startupScene = startupScene;
    // Blank lines vanish here, while the text field keeps them until the next load.
    s.startupCommands = SplitStartupCommands(startupCommands);
    s.gravity = m_gravity;
    s.solverIterations = m_solverIterations;
    s.collisionMatrix = m_collisionMatrix;
    s.aaMethod = m_rendering.antiAliasing;
    s.mobileTargetFps = MobileTargetFpsOfChoice(m_rendering.mobileFrameRate);
    s.shadowQuality = m_rendering.sunShadows;
    project.settings = std::move(s);
    // The project in memory already holds the new values at this point, and a failed save does not
    // take them back.
    const bool saved = manager.SaveProject();
    if (saved) {
        // Until a save succeeds the rows stay modified, so Apply can be tried again.
        m_savedBindings = AllRows(m_bindingRows);
        core::Log<"Editor">(LogLevel::Info, "Project settings saved to {}", project.projectFile);
    } else {
        core::Log<"Editor">(LogLevel::Error, "Project settings: could not save {}; the new values apply to this run only",
                            project.projectFile);
    }
    // Runs after a failed save too, because the project in memory has changed and the engine
    // should follow it for this run.
    if (m_onApplied) m_onApplied();
    return saved;
}

void ProjectSettingsWindow::Draw(EditorContext& context, ui::Gui& gui) {
    const uint8_t screen = UiMode();
    if (m_open && !m_screenShown) {
        // If the shell is already in this window's mode, 0 is remembered instead; otherwise
        // closing would restore the window's own mode and never leave it.
        m_previousMode = context.AssetEditors().uiMode == screen ? 0 : context.AssetEditors().uiMode;
        context.AssetEditors().uiMode = screen;
        m_screenShown = true;
    }
    Draw(gui);
    // Tested after the inner Draw, so a close in this frame gives the mode back in the same frame.
    // If something else has switched the mode meanwhile, that newer choice stays.
    if (!m_open && m_screenShown) {
        m_screenShown = false;
        if (context.AssetEditors().uiMode == screen) context.AssetEditors().uiMode = m_previousMode;
    }
}

void ProjectSettingsWindow::Draw(ui::Gui& gui) {
    if (!m_open) {
        // Closed from outside the window (a command): take its popup down too.
        if (m_popupShown && gui.BeginPopupModal(kWindowTitle)) {
            gui.CloseCurrentPopup();
            gui.EndPopup();
        }
        m_popupShown = false;
        return;
    }
    // When the request is no longer kept, the window counts as closed, so m_open can't stay set
    // without a popup behind it.
    if (!KeepModalRequested(gui, kWindowTitle, m_popupShown)) {
        m_open = false;
        return;
    }
    // A display 1920 wide gives 1840, held to 1040; one 1000 wide gives 920. Below 720 the lower
    // bound of 640 wins over the 80 units of margin. The height follows the same pattern.
    const float width = std::clamp(gui.displayWidth - 80.0f, 640.0f, 1040.0f);
    const float height = std::clamp(gui.displayHeight - 80.0f, 420.0f, 780.0f);
    gui.SetNextPopupSize({width, height});
    // Close requests from the popup and from the buttons are gathered in this local flag and
    // carried out at the end, so the rest of the frame is still drawn with its begin and end calls
    // paired.
    bool open = true;
    // The screen behind the window is dimmed darker than other modals.
    gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::ModalDim), {0.02f, 0.02f, 0.03f, 0.82f});
    // The popup shows from the frame after it was asked for.
    const bool shown = gui.BeginPopupModal(kWindowTitle, &open);
    // Popped before the result is looked at, so the colour stack is balanced on both paths and the
    // content doesn't inherit the colour.
    gui.PopStyleColor();
    if (!shown) {
        if (!open) m_open = m_popupShown = false;
        return;
    }
    m_popupShown = true;
    ProjectManager& manager = ProjectManager::Get();
    if (!manager.IsOpen()) {
        gui.Spacing();
        gui.TextWrapped("No project is open. Project settings belong to a project: open or create one with File > Open "
                        "Project... or File > New Project...");
        gui.Spacing();
        if (gui.SizedButton("Close", {90.0f, 26.0f})) open = false;
    } else {
        const ProjectInfo& project = manager.GetProject();
        const float windowWidth = gui.GetWindowWidth();
        gui.Text(project.name);
        gui.SameLine();
        // The file's path is cut short of the search field, however large the UI scale makes it.
        const float searchX = windowWidth - 470.0f;
        // The room between the end of the project name and the search field, less a gap on each
        // side. With the window 1040 wide searchX is 570; a name ending at 200 and a spacing of 8
        // leave 570 - 200 - 16 = 354. It reads the last item's rectangle, so no other item may be
        // drawn between the name and this line.
        const float pathRoom = searchX - (gui.lastItemRect.x + gui.lastItemRect.w - gui.GetWindowPos().x) - 2.0f * gui.style.sameLineSpacing;
        gui.TextDisabled(ui::ElideMiddle(gui, project.projectFile, 0, pathRoom));
        gui.SameLineAt(searchX);
        gui.SetNextItemWidth(220.0f);
        (void)gui.InputTextWithHint("##SettingsSearch", "Search settings...", m_search.data(),
                                    static_cast<uint32_t>(m_search.size()));
        gui.SameLineAt(windowWidth - 220.0f);
        // The result is dropped because Apply logs a refusal or a failed save itself. The window
        // stays open, so the values can be corrected and applied again.
        if (gui.SizedButton("Apply", {90.0f, 26.0f})) (void)Apply();
        gui.SameLine();
        if (gui.SizedButton("Close", {90.0f, 26.0f})) open = false;
        gui.Separator();
        // Taken after the field was drawn, so a letter typed in this frame already filters the
        // tabs below.
        const std::string_view search(m_search.data(), strnlen(m_search.data(), m_search.size()));
        if (gui.BeginTabBar("##SettingsTabs")) {
            for (const ProjectSettingsTab& tab : kProjectSettingsTabs) {
                // The filter comes first, so an unlisted tab is not submitted at all. Both cases
                // skip EndTabItem, which belongs only to a tab whose begin call returned true.
                if (!IsSettingsTabListed(tab, search) || !gui.BeginTabItem(tab.title)) continue;
                // Pages are picked by title, so renaming a tab in kProjectSettingsTabs without
                // changing this chain would leave its page empty.
                if (tab.title == "General") DrawGeneralPage(gui);
                else if (tab.title == "Maps & Modes") DrawMapsAndModesPage(gui);
                else if (tab.title == "Input") DrawInputBindingsPage(gui);
                else if (tab.title == "Physics") DrawPhysicsPage(gui);
                else if (tab.title == "Rendering") DrawRenderingPage(gui);
                else if (tab.title == "Packaging") DrawPackagingHelp(gui);
                gui.EndTabItem();
            }
            gui.EndTabBar();
        }
    }
    if (!open) {
        // The popup can be closed only from inside it, so this has to come before EndPopup.
        m_open = false;
        gui.CloseCurrentPopup();
    }
    gui.EndPopup();
    if (!m_open) m_popupShown = false;
}

// The buffers and kGeneralRows are walked with one index, which is why both must keep the order of
// GeneralField.
void ProjectSettingsWindow::DrawGeneralPage(ui::Gui& gui) {
    gui.Text("General");
    gui.Separator();
    for (size_t i = 0; i < m_general.size(); ++i) {
        gui.Text(kGeneralRows[i].label);
        gui.SetNextItemWidth(-1.0f);
        (void)gui.InputText(kGeneralRows[i].id, MakeRoom(m_general[i], gui), Capacity(m_general[i]));
    }
}

void ProjectSettingsWindow::DrawMapsAndModesPage(ui::Gui& gui) {
    gui.Text("Maps & Modes");
    gui.Separator();
    const float full = gui.GetAvailableRegion().x;
    gui.Text("Game Module (C++):");
    gui.SetNextItemWidth(full);
    (void)gui.InputTextWithHint("##GameModule", "(none) - script-only game: scene + Lua", MakeRoom(m_gameModule, gui),
                                Capacity(m_gameModule));
    gui.TextDisabled("Name a registered IGameModule, or leave empty: the game is then the");
    gui.TextDisabled("startup scene and the Lua scripts on its entities.");
    gui.Spacing();
    gui.Text("Startup Scene:");
    // Entry 0 is the prompt, so scene i sits at entry i + 1. The pointers refer to strings in
    // m_scenes, which must not change until the combo is drawn.
    std::vector<const char*> items{"(choose a scene file...)"};
    int32_t shown = 0;
    const std::string current = FromBuffer(m_startupScene);
    for (size_t i = 0; i < m_scenes.size(); ++i) {
        items.push_back(m_scenes[i].c_str());
        // A path typed by hand that matches no found scene leaves 0, so the combo shows the prompt
        // while the text field below keeps the path.
        if (m_scenes[i] == current) shown = static_cast<int32_t>(i + 1);
    }
    gui.SetNextItemWidth(full);
    // Picking the prompt changes nothing. A real choice is copied before the text field is drawn,
    // so both agree in the same frame.
    if (gui.Combo("##StartupSceneChoice", &shown, items.data(), static_cast<int32_t>(items.size())) && shown > 0)
        CopyToBuffer(m_startupScene, m_scenes[static_cast<size_t>(shown - 1)]);
    gui.SetNextItemWidth(full);
    (void)gui.InputTextWithHint("##StartupScene", "projects/MyGame/Scenes/level1.json", MakeRoom(m_startupScene, gui),
                                Capacity(m_startupScene));
    gui.TextDisabled("Loaded at boot by --game / packaged builds when there is no game module.");
    gui.Spacing();
    gui.Text("Startup Console Commands (one per line):");
    (void)gui.InputTextMultiline("##StartupCommands", MakeRoom(m_startupCommands, gui), Capacity(m_startupCommands),
                                 {full, 90.0f});
    gui.TextDisabled("Run before the first frame, e.g. r.ground.plane 0 / r.tonemap pbrneutral.");
}

void ProjectSettingsWindow::DrawInputBindingsPage(ui::Gui& gui) {
    gui.Text("Input Bindings");
    gui.Separator();
    gui.TextDisabled("Rows with the same name form one action or axis. Scripts read them with");
    gui.TextDisabled("zorv.isActionPressed(name) / zorv.getAxis(name). Sources: W, Space, LeftShift,");
    gui.TextDisabled("Mouse:Left, Pad:A, PadAxis:LeftY ... Axis scale -1 makes a key push negative.");
    gui.Spacing();
    // The row count stands for "none", as no row has that index.
    size_t removed = m_bindingRows.size();
    // Borders, alternating rows, widths shared out again each frame.
    if (gui.BeginTable("##InputBindings", 5, 19)) {
        gui.TableColumn("Name");
        gui.TableColumn("Kind", 1, 90.0f);
        gui.TableColumn("Source");
        gui.TableColumn("Scale", 1, 70.0f);
        gui.TableColumn("", 1, 30.0f);
        gui.TableHeaderRow();
        static constexpr const char* kKinds[2] = {"Action", "Axis"};
        for (size_t i = 0; i < m_bindingRows.size(); ++i) {
            InputBindingRow& row = m_bindingRows[i];
            // The fields of each row use the same ids, so the row number has to be part of them or
            // the rows would share one identity.
            gui.PushId(static_cast<int>(i));
            gui.TableNextRow();
            (void)gui.TableNextCell();
            gui.SetNextItemWidth(-1.0f);
            (void)gui.InputText("##name", MakeRoom(row.name, gui), Capacity(row.name));
            (void)gui.TableNextCell();
            // The combo needs an integer, while the row keeps a bool.
            int32_t kind = row.axis ? 1 : 0;
            gui.SetNextItemWidth(-1.0f);
            if (gui.Combo("##kind", &kind, kKinds, 2)) row.axis = kind == 1;
            (void)gui.TableNextCell();
            // Marked, not refused: an unknown source is written like any other.
            const bool known = platform::ParseInputBinding(FromBuffer(row.source)).has_value();
            // The answer from before the field was drawn is used for the pop as well; parsing
            // again after typing could give another result and leave the colour stack unbalanced.
            if (!known) gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), {1.0f, 0.4f, 0.4f, 1.0f});
            gui.SetNextItemWidth(-1.0f);
            (void)gui.InputText("##src", MakeRoom(row.source, gui), Capacity(row.source));
            if (!known) {
                gui.PopStyleColor();
                if (gui.IsItemHovered()) gui.SetTooltip("Unknown input source");
            }
            (void)gui.TableNextCell();
            if (row.axis) {
                gui.SetNextItemWidth(-1.0f);
                (void)gui.DragFloat("##scale", &row.scale, 0.05f, -10.0f, 10.0f);
            } else {
                // An action row hides its scale but keeps it: the number is still stored on Apply
                // and returns if the kind is switched back to Axis.
                gui.TextDisabled("-");
            }
            (void)gui.TableNextCell();
            // Only the index is noted, because the row reference and the loop still depend on the
            // list.
            if (gui.Button("X")) removed = i;
            gui.PopId();
        }
        gui.EndTable();
    }
    // After the table, so no row is drawn from a moved list.
    if (removed < m_bindingRows.size()) m_bindingRows.erase(m_bindingRows.begin() + static_cast<std::ptrdiff_t>(removed));
    gui.Spacing();
    // Both buttons act after the table has ended, so they may grow or replace the list freely; the
    // change is drawn in the next frame.
    if (gui.SizedButton("+ Add Binding", {120.0f, 24.0f})) AddBindingRow();
    gui.SameLine();
    if (gui.SizedButton("Reset to Defaults", {140.0f, 24.0f})) ResetBindingRows();
    if (m_bindingRows.empty())
        gui.TextDisabled("No bindings: a script-only game uses the defaults (WASD/arrows/pad move, Space jump, ...)");
}

void ProjectSettingsWindow::DrawPhysicsPage(ui::Gui& gui) {
    gui.Text("Physics");
    gui.Separator();
    (void)gui.DragFloat3("Gravity", m_gravity.data(), 0.1f, 0.0f, 0.0f);
    (void)gui.DragInt("Solver Iterations", &m_solverIterations, 1.0f, 1, 32);
    gui.Spacing();
    gui.Text("Collision Layers:");
    gui.Separator();
    // Nine columns: the layer name and one for each of the 8 layers. EndTable is skipped along
    // with the rest if the table is not shown.
    if (!gui.BeginTable("##CollisionMatrix", 9, 0x10)) return;
    gui.TableColumn("", 1, 120.0f);
    for (const char* name : kLayerNames) gui.TableColumn(name);
    gui.TableHeaderRow();
    for (int r = 0; r < 8; ++r) {
        gui.PushId(r);
        gui.TableNextRow();
        (void)gui.TableNextCell();
        gui.Text(kLayerNames[r]);
        for (int c = 0; c < 8; ++c) {
            (void)gui.TableNextCell();
            char id[32];
            std::snprintf(id, sizeof id, "##col%d_%d", r, c);
            // Row r is one byte and bit c says whether layers r and c collide. A row 1 of binary
            // 00000101 means Player meets Default and Enemy and nothing else.
            bool on = ((m_collisionMatrix[static_cast<size_t>(r)] >> c) & 1u) != 0;
            if (!gui.Checkbox(id, &on)) continue;
            // Both halves of the matrix, so it stays symmetric.
            const auto set = [&](int row, int bit) {
                uint8_t& cell = m_collisionMatrix[static_cast<size_t>(row)];
                // Unticking row 1, column 3 takes bit 3 from row 1 (0xFF becomes 0xF7) and bit 1
                // from row 3 (0xFF becomes 0xFD). On the diagonal both calls touch the same bit,
                // which does no harm. The casts are needed because bit operations widen to int.
                cell = on ? static_cast<uint8_t>(cell | (1u << bit)) : static_cast<uint8_t>(cell & ~(1u << bit));
            };
            set(r, c);
            set(c, r);
        }
        gui.PopId();
    }
    gui.EndTable();
}

void ProjectSettingsWindow::DrawRenderingPage(ui::Gui& gui) {
    gui.Text("Rendering");
    gui.Separator();
    // Read as unsigned, so a negative choice counts as above the bound.
    if (static_cast<uint32_t>(m_rendering.antiAliasing) > 3) m_rendering.antiAliasing = 0;
    (void)gui.Combo("Anti-Aliasing", &m_rendering.antiAliasing, kAntiAliasing, 4);
    // A value outside the list falls back to High, the entry marked as default, while the other
    // two combos fall back to entry 0. Each bound is one less than its label count and has to move
    // with it.
    if (static_cast<uint32_t>(m_rendering.sunShadows) > 2) m_rendering.sunShadows = 2;
    (void)gui.Combo("Sun Shadows", &m_rendering.sunShadows, kSunShadows, 3);
    if (static_cast<uint32_t>(m_rendering.mobileFrameRate) > 2) m_rendering.mobileFrameRate = 0;
    (void)gui.Combo("Mobile Frame Rate", &m_rendering.mobileFrameRate, kMobileFrameRate, 3);
    gui.TextDisabled("Phones: 60 looks smoother but runs hot - a hot phone drops to 30 by itself.");
    gui.TextDisabled("Applied when the project opens and on Apply. Per-scene tuning: Maps & Modes >");
    gui.TextDisabled("Startup Console Commands (r.* CVars), which run after these.");
}

namespace {
// Accepts 0 up to and including last, and leaves out untouched if the text is not such a number.
bool ParseChoice(const std::string& text, int32_t last, int32_t& out) {
    const std::optional<int32_t> value = core::ParseWhole<int32_t>(text, 0, last);
    if (value) out = *value;
    return value.has_value();
}
}  // namespace

std::vector<EditorMenuEntry> ProjectSettingsWindow::MenuEntries() {
    EditorMenuEntry file;
    file.menu = "File";
    file.slot = "settings";
    file.label = "Project Settings...";
    // Captures the window itself, so it must outlive the menu entries. The Edit entry below is a
    // copy and shares this action.
    file.action = [this](EditorContext& context) {
        Open();
        // Its search takes what is typed straight after the menu row (without a project it has none).
        if (ProjectManager::Get().IsOpen()) context.OpenForTyping(ui::TypingStart::SelectAll);
    };
    // Copied after the action is set, so only the menu, the slot and the separator differ.
    EditorMenuEntry edit = file;
    edit.menu = "Edit";
    edit.slot.clear();
    edit.separatorBefore = true;
    return {file, edit};
}

std::vector<EditorConsoleCommand> ProjectSettingsWindow::ConsoleCommands() {
    ConsoleVerbTable table = CommandTable();
    table.help =
        "Project Settings window: editor.projectsettings [search <text>|general <field> [text]|rendering <aa 0-3> "
        "<shadows 0-2> <mobile fps 0-2>|scenes|input [list|add|reset|remove <row>|set <row> <name|kind|source|scale> "
        "<value>]|apply|close].";
    // The table's actions and this open test hold the window by pointer, so the registered command
    // must not outlive it.
    return {ConsoleVerbCommand(std::move(table), {}, [this] { return IsOpen(); })};
}

// Runs the same table as the registered console command, without its help text.
std::string ProjectSettingsWindow::RunCommand(const std::vector<std::string>& args) {
    return RunConsoleVerbs(CommandTable(), args, IsOpen());
}

ConsoleVerbTable ProjectSettingsWindow::CommandTable() {
    using Call = ConsoleVerbCall;
    // Every word but close needs the window and an open project.
    const auto withProject = [](std::function<std::string(const Call&)> run) {
        // The project is looked up when the word runs, not when the table is built, since a
        // project can be opened or closed in between.
        return [run = std::move(run)](const Call& call) {
            return ProjectManager::Get().IsOpen() ? run(call) : std::string("no project is open");
        };
    };
    ConsoleVerbTable table;
    table.command = "editor.projectsettings";
    table.style = VerbUsageStyle::Bracketed;
    table.notOpen = "the Project Settings window is not open";
    // The bare command works without a project too, and like the menu it reloads the fields from
    // the project.
    table.bare = [this](const Call&) {
        Open();
        ProjectManager& projects = ProjectManager::Get();
        return projects.IsOpen() ? "opened " + projects.GetProject().projectFile : std::string("opened (no project is open)");
    };
    // Wrapped like the known words, so with no project open an unknown word gets that answer and
    // not the usage text.
    table.unknownReply = withProject([](const Call& call) { return call.usage; });
    table.verbs = {
        {"search", "<text>",
         withProject([this](const Call& call) {
             // The rest of the line, as typed into the field (the console splits at blanks).
             SetSearch(call.Rest());
             std::string listed;
             for (std::string_view tab : ListedTabs()) listed += (listed.empty() ? "" : ", ") + std::string(tab);
             return "search '" + std::string(Search()) + "': " + (listed.empty() ? std::string("no tabs") : listed);
         })},
        {"general", "<name|company|display|bundle|version|description> [text]",
         withProject([this](const Call& call) {
             const std::vector<std::string>& args = call.args;
             // args[0] is the word "general" itself and args[1] names the field. A missing name
             // takes the end position too, so it shares the usage reply with an unknown one.
             const auto word = args.size() >= 2 ? std::find(std::begin(kGeneralWords), std::end(kGeneralWords), args[1])
                                                : std::end(kGeneralWords);
             if (word == std::end(kGeneralWords)) return call.usage;
             const auto field = static_cast<GeneralField>(word - std::begin(kGeneralWords));
             // Without a text the field is only read.
             if (args.size() > 2) SetGeneral(field, call.Rest(2));
             return "general " + args[1] + ": '" + General(field) + "'";
         })},
        {"rendering", kRenderingWords,
         withProject([this](const Call& call) {
             const std::vector<std::string>& args = call.args;
             // The word and its three numbers make four.
             if (args.size() != 4) return call.usage;
             // Parsed into a local first, so all three change or none: "rendering 1 5 0" fails at
             // the shadows and leaves the anti-aliasing choice as it was.
             RenderingChoices chosen;
             if (!ParseChoice(args[1], 3, chosen.antiAliasing) || !ParseChoice(args[2], 2, chosen.sunShadows) ||
                 !ParseChoice(args[3], 2, chosen.mobileFrameRate))
                 return "usage: editor.projectsettings rendering " + std::string(kRenderingWords);
             Rendering() = chosen;
             return "rendering: aa " + args[1] + ", shadows " + args[2] + ", mobile fps " + args[3];
         })},
        {"scenes", "",
         withProject([this](const Call& call) {
             if (call.args.size() != 1) return call.usage;
             std::string listed;
             for (const std::string& scene : m_scenes) listed += (listed.empty() ? "" : ", ") + scene;
             return "scenes: " + (listed.empty() ? std::string("none") : listed);
         })},
        {"input", "...",
         withProject([this](const Call& call) {
             // Drops the leading "input", so "input remove 2" reaches the inner table as "remove
             // 2" and its actions find the row number at args[1].
             return RunConsoleVerbs(InputCommandTable(), std::vector<std::string>(call.args.begin() + 1, call.args.end()));
         })},
        {"apply", "",
         withProject([this](const Call&) {
             const bool saved = Apply();
             // Has to come before the saved test, because a refusal and a failed save both return
             // false, yet only the second has changed the project.
             if (!Refusal().empty()) return "not applied: " + Refusal();
             const std::string& file = ProjectManager::Get().GetProject().projectFile;
             return saved ? "applied and saved to " + file : "applied; could not save " + file;
         })},
        {"close", "",
         [this](const Call&) {
             Close();
             return std::string("closed");
         },
         true},
    };
    return table;
}

// The "input" words: the Input page's rows and buttons.
ConsoleVerbTable ProjectSettingsWindow::InputCommandTable() {
    using Call = ConsoleVerbCall;
    // remove and set: the row the second word names.
    const auto row = [this](const Call& call) -> InputBindingRow* {
        // Reads args[1] without a check, so each caller first makes sure there are at least two
        // words.
        const std::optional<size_t> index = core::ParseWhole<size_t>(call.args[1]);
        // Null for a text that is no number or for an index past the end. The pointer holds only
        // until the list of rows changes.
        return index && *index < m_bindingRows.size() ? &m_bindingRows[*index] : nullptr;
    };
    ConsoleVerbTable table;
    table.command = "editor.projectsettings input";
    table.style = VerbUsageStyle::Bracketed;
    table.bareWord = "list";
    table.verbs = {
        {"list", "",
         [this](const Call& call) {
             if (call.args.size() != 1) return call.usage;
             std::string reply =
                 "input: " + std::to_string(m_bindingRows.size()) + " rows" + (BindingsModified() ? " (modified)" : "");
             for (size_t i = 0; i < m_bindingRows.size(); ++i) {
                 const InputBindingRow& row = m_bindingRows[i];
                 const std::string source = FromBuffer(row.source);
                 reply += (i == 0 ? ": " : "; ") + std::to_string(i) + " " + FromBuffer(row.name) +
                          (row.axis ? " Axis '" : " Action '") + source + "'";
                 if (row.axis) {
                     char scale[32];
                     // %g drops needless zeros, so a scale of -1 reads " x-1" and one half reads "
                     // x0.5".
                     std::snprintf(scale, sizeof scale, " x%g", static_cast<double>(row.scale));
                     reply += scale;
                 }
                 // Uses the same test as the red marking on the Input page; such a row is
                 // reported, not rejected.
                 if (!platform::ParseInputBinding(source)) reply += " (unknown source)";
             }
             return reply;
         }},
        {"add", "",
         [this](const Call& call) {
             if (call.args.size() != 1) return call.usage;
             AddBindingRow();
             // The new row is the last one, so its index is the count less one.
             return "added row " + std::to_string(m_bindingRows.size() - 1) + " NewAction";
         }},
        {"reset", "",
         [this](const Call& call) {
             if (call.args.size() != 1) return call.usage;
             ResetBindingRows();
             return "reset to the " + std::to_string(m_bindingRows.size()) + " default rows";
         }},
        {"remove", "<row>",
         [this, row](const Call& call) {
             if (call.args.size() < 2) return call.usage;
             // The row is looked up before surplus words are checked, so "remove 9 x" with three
             // rows answers "no row 9" and not the usage text.
             InputBindingRow* removed = row(call);
             if (!removed) return "no row " + call.args[1];
             if (call.args.size() != 2) return call.usage;
             // The pointer's distance from the start of the vector gives the index back. The later
             // rows move down by one, so numbers from an earlier "list" no longer fit them.
             m_bindingRows.erase(m_bindingRows.begin() + (removed - m_bindingRows.data()));
             return "removed row " + call.args[1];
         }},
        {"set", "<row> name|source <text>",
         [row](const Call& call) {
             // Handles all four fields, including kind and scale, whose own table rows further
             // down carry no action.
             const std::vector<std::string>& args = call.args;
             if (args.size() < 2) return call.usage;
             InputBindingRow* edited = row(call);
             if (!edited) return "no row " + args[1];
             if (args.size() < 3) return call.usage;
             const std::string& field = args[2];
             const std::string text = call.Rest(3);
             if (field == "name" || field == "source") {
                 CopyToBuffer(field == "name" ? edited->name : edited->source, text);
             } else if (field == "kind" && (text == "action" || text == "axis")) {
                 edited->axis = text == "axis";
             } else if (field == "scale" && args.size() == 4) {
                 // The same limits as the drag field on the page. A number outside them, or text
                 // that is no number, leaves the row unchanged.
                 const std::optional<float> scale = core::ParseWhole<float>(text, -10.0f, 10.0f);
                 if (!scale) return call.usage;
                 edited->scale = *scale;
             } else {
                 return call.usage;
             }
             return "row " + args[1] + " " + field + " set";
         }},
        {"set", "<row> kind action|axis", {}},
        {"set", "<row> scale <-10..10>", {}},
    };
    return table;
}

// Applied settings reach the running engine at once, as when the project opens.
void ProjectSettingsWindow::Start(EditorContext& context) {
    // A pointer and not a reference to a local, since the callback below outlives this call; the
    // engine services must live as long as the callback can run.
    const EditorEngineServices* engine = &context.Engine();
    // A callback that is already set stays, so calling Start again, or setting one beforehand,
    // doesn't replace it. If the engine has no project service now, none is installed.
    if (!m_onApplied && engine->project) {
        // Checks the service again on each run, as it may have gone away since Start.
        m_onApplied = [engine] {
            if (engine->project) engine->project->SettingsApplied();
        };
    }
}

}  // namespace zorv::editor
