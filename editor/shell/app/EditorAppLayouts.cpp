// EditorApp: named dock layouts saved beside the editor's own layout file
// ("Layouts" folder) and loaded from there or from any file.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/Log.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/app/RetiredPanelNames.h"
#include "editor/shell/settings/EditorPreferences.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {

using core::LogLevel;

namespace {
constexpr std::string_view kLayoutSuffix = ".layout.json";
// 1 << 20 is 1048576 bytes, the most that LoadLayout lets a layout file hold.
constexpr uint64_t kMaxLayoutBytes = 1u << 20;
}  // namespace

// The full suffix is tested first, because it also ends in ".json". "wide" and "wide.json" both
// become "wide.layout.json", and a name that already has the suffix is kept.
std::string EditorApp::LayoutFileName(std::string path) {
    if (path.ends_with(kLayoutSuffix)) return path;
    if (path.ends_with(".json")) path.resize(path.size() - 5);
    return path + std::string(kLayoutSuffix);
}

std::vector<std::string> EditorApp::SavedLayouts() {
    std::vector<std::string> layouts;
    std::error_code ec;
    // A missing folder sets ec and gives an empty list. Each increment writes ec anew, so an entry
    // whose type cannot be read is skipped without ending the walk.
    for (std::filesystem::directory_iterator it(GetLayoutsFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && name.ends_with(kLayoutSuffix)) layouts.push_back(it->path().string());
    }
    std::sort(layouts.begin(), layouts.end());
    return layouts;
}

// Returns false, with a log line and a toast, when the folder or the file cannot be written.
// EnsureDockLayout runs before SaveLayout so that there is a layout to write.
bool EditorApp::SaveLayoutAs(const std::string& chosen) {
    const std::string path = LayoutFileName(chosen);
    EnsureDockLayout();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent folder, so the folder step is skipped. If creating the folder
    // fails, no write is tried.
    if ((!folder.empty() && !platform::CreateDirectories(folder)) || !platform::WriteFileAtomic(path, m_settings.dock.SaveLayout())) {
        core::Log<"Editor">(LogLevel::Error, "Dock layout not written to {}", path);
        m_toasts.PushToast("Could not write " + path, 3, 4.0f);
        return false;
    }
    m_toasts.SetStatusMessage("Layout saved: " + path);
    m_toasts.PushToast("Layout saved", 1, 4.0f);
    return true;
}

// With quiet set, toasts and the status message are held back, but log lines are still written. On
// a false return the layout in use has not been changed.
bool EditorApp::LoadLayout(const std::string& path, bool quiet, std::string* cause) {
    std::string refusal;
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxLayoutBytes, &refusal);
    if (!text) {
        // For a file that simply is not there, cause is left untouched, so a caller can tell that
        // from a file that was refused or could not be read.
        if (cause && (!refusal.empty() || platform::PathExists(path)))
            *cause = refusal.empty() ? std::string("it cannot be read") : refusal;
        // A missing file is the first run's normal case; a refused one is worth a line.
        if (!refusal.empty()) core::Log<"Editor">(LogLevel::Warning, "Dock layout {} refused: {}", path, refusal);
        if (!quiet) m_toasts.PushToast((refusal.empty() ? "Layout not found: " : "Not a layout file: ") + path, 3, 4.0f);
        return false;
    }
    // Parsed and trimmed in a scratch tree first: a bad file leaves the layout in use alone.
    ui::DockSpace parsed;
    std::string why = "not a dock layout";
    std::vector<std::string> skipped;
    const bool read = parsed.LoadLayout(*text, &why, &skipped) && parsed.root;
    std::vector<std::string> dropped;
    bool anyKnown = false;
    if (read) {
        for (const auto& [name, leaf] : parsed.panelLeaves) {
            // One known window is enough to accept the layout. Unknown names are only collected
            // here and removed once the real dock has been loaded.
            if (m_registry.HasDockWindow(name)) anyKnown = true;
            else dropped.push_back(name);
        }
    }
    if (!read || !anyKnown) {
        if (read) core::Log<"Editor">(LogLevel::Warning, "Dock layout {} refused: it docks no window this editor has", path);
        else core::Log<"Editor">(LogLevel::Warning, "Dock layout {} refused: not a dock layout", path);
        if (cause) *cause = read ? "it docks no window this editor has" : why;
        if (!quiet) m_toasts.PushToast("Not a layout file: " + path, 3, 4.0f);
        return false;
    }
    (void)m_settings.dock.LoadLayout(*text);
    // Skipped values do not refuse the file; they are joined with "; " into one warning.
    if (!skipped.empty()) {
        std::string list;
        for (const std::string& value : skipped) list += (list.empty() ? "" : "; ") + value;
        core::Log<"Editor">(LogLevel::Warning, "Dock layout {}: {}; {} left at {} default, the rest is read", path, list,
                            skipped.size() == 1 ? "that value is" : "those values are", skipped.size() == 1 ? "its" : "their");
    }
    // Retired windows first, in their fixed order, then any other name no window has.
    for (std::string_view name : RetiredPanelNames) {
        if (m_settings.dock.HasPanel(name)) m_settings.dock.RemovePanel(name);
    }
    // Sorting makes the removal order independent of the order in which panelLeaves is walked.
    std::sort(dropped.begin(), dropped.end());
    for (const std::string& name : dropped) {
        // A name in dropped may also be a retired one that the loop above has already removed,
        // hence the second HasPanel test.
        if (m_settings.dock.HasPanel(name)) m_settings.dock.RemovePanel(name);
    }
    if (!dropped.empty()) core::Log<"Editor">(LogLevel::Info, "Dock layout {}: left out {} window(s) this editor does not have", path, dropped.size());
    if (!quiet) m_toasts.SetStatusMessage("Layout loaded: " + path);
    return true;
}

}  // namespace zorv::editor
