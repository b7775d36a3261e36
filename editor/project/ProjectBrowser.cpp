#include "editor/project/ProjectBrowser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/PathDisplay.h"
#include "core/BuildInfo.h"
#include "core/Log.h"
#include "project/ProjectManager.h"
#include "editor/project/SampleProjects.h"
#include "editor/project/UpdatePreferences.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/settings/EditorPrefsFile.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "editor/shell/widgets/FileDialog.h"
#include "platform/MouseCursor.h"
#include "platform/Shell.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace fs = std::filesystem;

namespace {
constexpr ui::Color kStatusColor{1.0f, 0.75f, 0.35f, 1.0f};

// Anything but "not found" counts as missing too: such a path is never opened.
bool PathExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec) && !ec;
}

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec) && !ec;
}

// The local calendar date of a file's last write, or empty when it cannot be read.
std::string LastSavedText(const std::string& path) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(path, ec);
    if (ec) return {};
    const auto system = std::chrono::file_clock::to_sys(written);
    const std::time_t t = std::chrono::system_clock::to_time_t(system);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    char text[48];
    std::snprintf(text, sizeof(text), "Last saved %04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

platform::MouseCursor CursorFor(uint8_t mode) {
    using C = platform::MouseCursor;
    const bool left = mode & ProjectBrowser::kLeft, right = mode & ProjectBrowser::kRight;
    const bool top = mode & ProjectBrowser::kTop, bottom = mode & ProjectBrowser::kBottom;
    if (mode == 0 || mode == ProjectBrowser::kMove) return C::Arrow;
    if ((left && top) || (right && bottom)) return C::ResizeNWSE;
    if ((right && top) || (left && bottom)) return C::ResizeNESW;
    if (left || right) return C::ResizeEW;
    return C::ResizeNS;
}
}  // namespace

std::string GetProjectToReopen() {
    if (ReadShowLauncherOnStartup()) return {};
    const std::vector<std::string>& recent = ProjectManager::Get().GetRecentProjects();
    if (recent.empty() || !IsRegularFile(recent.front())) return {};
    return recent.front();
}

std::string RecentProjectLabel(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    const size_t dot = name.rfind('.');
    if (name == "." || name == ".." || dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

void ProjectBrowser::Start(EditorContext& context) {
    if (m_installSamples.empty()) SetInstallSamplesFolder(context.SamplesFolder());
    const EditorEngineServices* engine = &context.Engine();
    if (!isGameModuleRegistered && engine->project) {
        isGameModuleRegistered = [engine](const std::string& name) {
            return engine->project && engine->project->IsGameModuleRegistered(name);
        };
    }
}

void ProjectBrowser::Open(int tab, bool startedWithoutProject) {
    m_open = true;
    m_noProject = startedWithoutProject;
    m_tab = tab;
    m_tabRequest = true;
    m_status.clear();
    m_showAtStartup = ReadShowLauncherOnStartup();
    m_autoCheckUpdates = update::IsAutoCheckEnabled();
    const nlohmann::json prefs = LoadEditorPrefs();
    if (const auto rect = prefs.find("launcherRect"); !m_placed && rect != prefs.end() && rect->is_array() && rect->size() == 4 &&
                                                      std::all_of(rect->begin(), rect->end(), [](const auto& v) { return v.is_number(); })) {
        m_rect = {(*rect)[0].get<float>(), (*rect)[1].get<float>(), (*rect)[2].get<float>(), (*rect)[3].get<float>()};
        m_placed = true;
    }
    if (const auto editor = prefs.find("externalEditor"); editor != prefs.end() && editor->is_string()) {
        m_externalEditor = editor->get<std::string>().substr(0, m_externalEditorField.size() - 1);
        CopyToFixedBuffer(m_externalEditorField, m_externalEditor);
    }
    RefreshSamples();
}

void ProjectBrowser::Close() {
    m_open = false;
    m_dragMode = 0;
    platform::SetMouseCursor(platform::MouseCursor::Arrow);
}

std::string ProjectBrowser::TakePendingOpen() {
    if (!m_pendingOpen) return {};
    m_pendingOpen = false;
    return std::exchange(m_pendingPath, std::string());
}

void ProjectBrowser::SetPending(const std::string& path) {
    m_pendingPath = path;
    m_pendingOpen = !path.empty();
}

void ProjectBrowser::UpdatePlacement(ui::Gui& gui) {
    const float W = gui.displayWidth, H = gui.displayHeight;
    const float mx = gui.input.mouseX, my = gui.input.mouseY;
    Rect& r = m_rect;
    if (!m_placed) {
        r.w = std::min(std::max(W - kFirstMargin, kMinWidth), kFirstMaxWidth);
        r.h = std::min(std::max(H - kFirstMargin, kMinHeight), kFirstMaxHeight);
        r.x = std::floor((W - r.w) / 2.0f);
        r.y = std::floor((H - r.h) / 2.0f);
        m_placed = true;
    }
    if (m_dragMode != 0) {
        if (gui.input.mouseDown[0]) {
            const float dx = mx - m_pressX, dy = my - m_pressY;
            const Rect& p = m_pressRect;
            if (m_dragMode == kMove) {
                r.x = p.x + dx;
                r.y = p.y + dy;
            } else {
                if (m_dragMode & kRight) r.w = std::max(p.w + dx, kMinWidth);
                if (m_dragMode & kBottom) r.h = std::max(p.h + dy, kMinHeight);
                if (m_dragMode & kLeft) {
                    r.w = std::max(p.w - dx, kMinWidth);
                    r.x = p.x + p.w - r.w;
                }
                if (m_dragMode & kTop) {
                    r.h = std::max(p.h - dy, kMinHeight);
                    r.y = p.y + p.h - r.h;
                }
            }
        } else {
            m_dragMode = 0;
            // The window keeps its place for this run anyway.
            (void)EditEditorPrefs([&r](nlohmann::json& prefs) { prefs["launcherRect"] = {r.x, r.y, r.w, r.h}; });
        }
    }
    r.w = std::min(r.w, std::max(W, kMinWidth));
    r.h = std::min(r.h, std::max(H, kMinHeight));
    r.x = std::floor(std::clamp(r.x, kKeepVisible - r.w, std::max(W - kKeepVisible, 0.0f)));
    r.y = std::floor(std::clamp(r.y, 0.0f, std::max(H - kTitleBar, 0.0f)));

    uint8_t hover = 0;
    if (m_dragMode == 0 && gui.activeId == 0 && mx >= r.x - kGrabOutside && mx <= r.x + r.w + kGrabOutside &&
        my >= r.y - kGrabOutside && my <= r.y + r.h + kGrabOutside) {
        if (mx <= r.x + kGrabInside) hover = kLeft;
        else if (mx >= r.x + r.w - kGrabInside) hover = kRight;
        if (my <= r.y + kGrabInside) hover |= kTop;
        else if (my >= r.y + r.h - kGrabInside) hover |= kBottom;
        if (hover == 0 && my < r.y + kTitleBar && mx > r.x && mx < r.x + r.w) hover = kMove;
        if (gui.input.mousePressed[0] && hover != 0) {
            m_dragMode = hover;
            m_pressX = mx;
            m_pressY = my;
            m_pressRect = r;
        }
    }
    platform::SetMouseCursor(CursorFor(m_dragMode != 0 ? m_dragMode : hover));
}

void ProjectBrowser::Draw(EditorContext& context, ui::Gui& gui) {
    if (!m_open) return;
    m_tabRequestThisFrame = m_tabRequest;
    m_tabRequest = false;
    const ui::Rect screen{0.0f, 0.0f, gui.displayWidth, gui.displayHeight};
    gui.drawList.PushClipRectOverride(screen);
    gui.drawList.FillRect(screen, {0.02f, 0.02f, 0.03f, 0.82f});
    gui.drawList.PopClipRect();
    UpdatePlacement(gui);
    const Rect r = m_rect;
    gui.Begin("Project Browser##Launcher", {r.x, r.y, r.w, r.h});
    gui.Text("ZorvEngine");
    gui.SameLine();
    gui.TextDisabled(std::string("Version ") + core::BuildInfo::GetVersion());
    gui.SameLine(r.w - 450.0f);
    if (gui.Checkbox("Show at startup", &m_showAtStartup)) {
        const bool show = m_showAtStartup;
        if (!EditEditorPrefs([show](nlohmann::json& prefs) { prefs["showLauncherOnStartup"] = show; }))
            m_status = "Could not save the startup preference";
    }
    gui.SameLine(r.w - 260.0f);
    if (gui.SizedButton(m_noProject ? "Continue without a project" : "Back to Editor", {236.0f, 26.0f})) Close();
    gui.Separator();
    if (!m_status.empty()) gui.TextColored(kStatusColor, m_status);
    gui.Spacing();
    if (gui.BeginTabBar("##LauncherTabs")) {
        static constexpr const char* kTabs[] = {"Projects", "New Project", "Samples", "Settings"};
        for (int tab = 0; tab < 4; ++tab) {
            if (!gui.BeginTabItem(kTabs[tab], nullptr, IsTabRequested(tab) ? 1 : 0)) continue;
            // The page shown before a request is still open in the request's frame: only the requested one draws.
            if (!m_tabRequestThisFrame || tab == m_tab) {
                switch (tab) {
                    case 0: DrawOpenTab(gui); break;
                    case 1: DrawNewProjectTab(context, gui); break;
                    case 2: DrawSamplesTab(gui); break;
                    default: DrawSettingsPage(gui); break;
                }
            }
            gui.EndTabItem();
        }
        gui.EndTabBar();
    }
    gui.End();
    const ui::Color grip = gui.StyleColorOf(ui::StyleColor::TextDisabled);
    const float cx = r.x + r.w - 3.0f, cy = r.y + r.h - 3.0f;
    for (float t : {4.0f, 8.0f, 12.0f}) gui.drawList.DrawLine({cx - t, cy}, {cx, cy - t}, grip, 1.0f);
}

void ProjectBrowser::DrawOpenTab(ui::Gui& gui) {
    gui.Text("Open a project");
    gui.SetNextItemWidth(gui.GetAvailableRegion().x - 260.0f);
    (void)gui.InputTextWithHint("##OpenPath", "Path to a .zorvproj file...", m_openPath.data(),
                                static_cast<uint32_t>(m_openPath.size()));
    gui.SameLine();
    if (gui.SizedButton("Browse...", {110.0f, 24.0f})) {
        const PathAsked asked = AskForPath({false, {{"ZorvEngine Project", "*.zorvproj"}, {"All Files", "*.*"}}, ".", "Open Project", {}},
                                           [this](const std::string& chosen) { CopyToFixedBuffer(m_openPath, chosen); });
        // Without a dialog or the editor's prompt the field is the way in.
        if (asked == PathAsked::NoWayIn) m_status = "No file dialog could be shown: type the project file's path and press Open";
    }
    gui.SameLine();
    if (gui.SizedButton("Open", {110.0f, 24.0f})) {
        const std::string path = FixedBufferText(m_openPath);
        if (path.empty()) {
            m_status = "Type or browse to a .zorvproj file first";
        } else if (PathExists(path)) {
            SetPending(path);
            m_openPath[0] = '\0';
        } else {
            m_status = "No such file: " + path;
        }
    }
    gui.Spacing();
    gui.Separator();
    gui.Text("Recent projects");
    const std::vector<std::string> recent = ProjectManager::Get().GetRecentProjects();
    if (recent.empty()) {
        gui.TextDisabled("No recent projects yet: create one in New Project, or open a sample.");
        return;
    }
    gui.BeginChild("RecentList", {0.0f, std::max(gui.GetAvailableRegion().y, 40.0f)});
    for (size_t i = 0; i < recent.size(); ++i) {
        const std::string& path = recent[i];
        const bool exists = PathExists(path);
        gui.PushId(static_cast<int>(i));
        gui.BeginGroup();
        if (gui.Selectable(RecentProjectLabel(path) + (exists ? "" : "  (missing)"), false)) {
            if (exists) SetPending(path);
            else m_status = "That project is no longer at " + core::MakeCwdRelativePath(path);
        }
        // Kept absolute; shown in the short form when it lies below the working folder.
        gui.TextDisabled(core::MakeCwdRelativePath(path));
        if (!exists && gui.SizedButton("Remove from list", {160.0f, 22.0f})) {
            ProjectManager::Get().RemoveRecentProject(path);
            gui.EndGroup();
            gui.PopId();
            gui.EndChild();
            return;
        }
        if (exists) {
            if (const std::string saved = LastSavedText(path); !saved.empty()) gui.TextDisabled(saved);
        }
        gui.Separator();
        gui.EndGroup();
        gui.PopId();
    }
    gui.EndChild();
}

void ProjectBrowser::DrawNewProjectTab(EditorContext& context, ui::Gui& gui) {
    // Shown by a tab, a menu or a sample's Copy: its name field takes what is typed next.
    if (std::exchange(m_newProjectDrawnFrame, gui.frameCount) != gui.frameCount - 1) gui.OpenForTyping(ui::TypingStart::SelectAll);
    m_newProject.Draw(
        gui,
        [](const std::string& title, std::function<void(const std::string&)> use) {
            FileDialogRequest request;
            request.pickFolder = true;
            request.folder = ".";
            request.title = title;
            (void)AskForPath(request, std::move(use));
        },
        m_status);
    // Only a new request replaces the pending open: one left by a command stays.
    if (std::string file = m_newProject.TakeOpenRequest(); !file.empty()) SetPending(file);
}

std::string ProjectBrowser::CreateNewProject(const std::string& name, const std::string& location, const std::string& sample) {
    int32_t starter = 0;
    if (!sample.empty()) {
        RefreshSamples();
        starter = m_newProject.SampleStarter(sample);
        if (starter == 0) return "no sample " + sample;
    }
    m_newProject.SetName(name);
    m_newProject.SetLocation(location);
    m_newProject.SetStarter(starter);
    m_tab = 1;
    m_tabRequest = true;
    m_status.clear();
    m_newProject.Create(m_status);
    SetPending(m_newProject.TakeOpenRequest());
    return m_pendingOpen ? "creating " + m_pendingPath : m_status;
}

void ProjectBrowser::DrawSettingsPage(ui::Gui& gui) {
    gui.Text("Editor settings");
    gui.TextDisabled("External text editor (opens scripts from the text viewer):");
    (void)gui.InputText("##ExtEditor", m_externalEditorField.data(), static_cast<uint32_t>(m_externalEditorField.size()));
    (void)gui.Checkbox("Show this launcher when the editor starts without a project", &m_showAtStartup);
    (void)gui.Checkbox("Check for updates automatically (a minute after start-up, then daily)", &m_autoCheckUpdates);
    if (gui.SizedButton("Save Settings", {150.0f, 26.0f})) {
        m_externalEditor = FixedBufferText(m_externalEditorField);
        const bool saved = EditEditorPrefs([this](nlohmann::json& prefs) {
                               prefs["externalEditor"] = m_externalEditor;
                               prefs["showLauncherOnStartup"] = m_showAtStartup;
                           }) &&
                           // The update check reads its choice from its own section of the same file.
                           update::SetAutoCheck(m_autoCheckUpdates);
        m_status = saved ? "Settings saved" : "Could not save the settings";
        if (saved) core::Log<"Editor">(core::LogLevel::Info, "Editor preferences saved");
    }
}

}  // namespace zorv::editor
