#include "editor/world/MergeMeshesWindow.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/Log.h"
#include "core/PathDisplay.h"
#include "editor/project/ProjectManager.h"
#include "editor/shell/EditorContext.h"
#include "editor/shell/EntitySelection.h"
#include "editor/world/MergeMeshes.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;

namespace {

constexpr const char* kTitle = "Merge Meshes";
constexpr const char* kUsage = "usage: editor.tool merge [output path]";

bool EndsWithGltf(const std::string& path) {
    if (path.size() < 5) return false;
    std::string tail = path.substr(path.size() - 5);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".gltf";
}

bool HasParentElement(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

std::optional<std::string> Refuse(std::string* why, const std::string& text) {
    if (why) *why = text;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ResolveMergeOutputPath(const std::string& text, std::string* why) {
    const std::string root = GetProjectRootRelativePath();
    const std::string outside = "the output path leaves the project: " + text;
    if (text.empty() || text.find('\0') != std::string::npos) return Refuse(why, "no output path given");
    std::string path;
    if (text.front() == '/') {
        std::error_code ec;
        const fs::path base = fs::absolute(root.empty() ? fs::path(".") : fs::path(root), ec).lexically_normal();
        const fs::path wanted = fs::path(text).lexically_normal();
        if (ec || !core::IsPathInside(wanted.generic_string(), base.generic_string())) return Refuse(why, outside);
        path = wanted.generic_string();
    } else {
        if (HasParentElement(text)) return Refuse(why, outside);
        std::string cause;
        if (!platform::IsContainedRelativePath(text, &cause))
            return Refuse(why, "the output path is not a plain project path: " + text + " (" + cause + ")");
        path = root.empty() ? text : root + "/" + text;
    }
    // A link inside the project may still point out of it.
    if (!platform::StaysInsideFolder(root.empty() ? "." : root, path)) return Refuse(why, outside);
    if (!EndsWithGltf(path)) return Refuse(why, "the output path must name a .gltf file: " + text);
    return path;
}

EntityID MergeMeshesWindow::Run(EditorContext& context, const std::string& outputPath) {
    EntityID made;
    m_open = true;
    m_popupShown = false;
    core::World* world = context.World();
    if (!world) {
        m_progress.Begin(kTitle);
        m_progress.Finish(false, "No scene is open");
        return made;
    }
    MergeMeshes(context, m_progress, made, *world, outputPath);
    return made;
}

std::vector<EditorMenuEntry> MergeMeshesWindow::MenuEntries() {
    EditorMenuEntry merge;
    merge.menu = "Tools";
    merge.label = kTitle;
    merge.tooltip = "Combine the selected entities' meshes into one model";
    merge.enabled = [](EditorContext& context) { return context.Selection().Selected().size() > 1; };
    merge.action = [this](EditorContext& context) { (void)Run(context, {}); };
    return {merge};
}

std::vector<EditorConsoleCommand> MergeMeshesWindow::ConsoleCommands() {
    return {{"editor.tool", "Run a Tools menu operation on the selection: editor.tool merge [output path].",
             [this](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 if (args.empty() || args[0] != "merge") return kUsage;
                 std::string text;
                 for (size_t i = 1; i < args.size(); ++i) text += (i > 1 ? " " : "") + args[i];
                 std::string path;
                 if (!text.empty()) {
                     std::string why;
                     const std::optional<std::string> resolved = ResolveMergeOutputPath(text, &why);
                     if (!resolved) {
                         m_progress.Begin(kTitle);
                         m_progress.Finish(false, why);
                         m_open = true;
                         m_popupShown = false;
                         context.SetStatusMessage(why);
                         core::Log<"Editor">(LogLevel::Warning, "Merge Meshes: {}", why);
                         return "merge failed: " + why;
                     }
                     path = *resolved;
                 }
                 const EntityID made = Run(context, path);
                 return made.IsValid() ? std::string("merged") : "merge failed: " + m_progress.status;
             },
             "merge"}};
}

void MergeMeshesWindow::Draw(EditorContext&, ui::Gui& gui) {
    if (!m_open) return;
    if (!m_popupShown) {
        gui.OpenPopup(kTitle);
        m_popupShown = true;
    }
    gui.SetNextPopupSize({520.0f, 360.0f});
    bool keep = true;
    if (gui.BeginPopupModal(kTitle, &keep, 1)) {
        gui.ProgressBar(m_progress.progress, {gui.GetAvailableRegion().x, 18.0f}, m_progress.finished ? "Done" : "");
        gui.TextWrapped(m_progress.status);
        if (!m_progress.log.empty() || !m_progress.errors.empty()) {
            gui.BeginChild("##MergeReport", {gui.GetAvailableRegion().x, 220.0f}, true);
            for (const std::string& line : m_progress.log) gui.TextWrapped(line);
            for (const std::string& line : m_progress.errors) gui.TextDisabled(line);
            gui.EndChild();
        }
        if (gui.SizedButton("Close", {80.0f, 26.0f})) {
            m_open = false;
            gui.CloseCurrentPopup();
        }
        gui.EndPopup();
    }
    if (!keep) m_open = false;
}

}  // namespace zorv::editor
